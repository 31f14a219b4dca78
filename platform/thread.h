#pragma once
// Worker threads: started at normal priority with the default stack size and never joined;
// they end when their function returns or when the process ends.
namespace platform {

using ThreadFunction = void (*)(void* parameter);

// Starts `function(parameter)` on a new thread; false when no thread could be made. On
// Linux the thread carries `name` (at most 15 bytes), as debuggers and /proc show it.
bool StartThread(ThreadFunction function, void* parameter, const char* name);

}  // namespace platform
