#pragma once
// The web-browser control's document mode. Hosted in a program, the control renders in
// IE7 mode unless the program is named in the per-user feature-control keys; these set it to
// the newest mode the installed engine has, with GPU rendering.

namespace browser::win32 {

// The FEATURE_BROWSER_EMULATION value for an engine whose major version is `major`: the
// standards mode of that version (pages can still ask for another with their DOCTYPE or
// an X-UA-Compatible header); 0, leave the default, for versions before 8.
unsigned long EmulationValueFor(int major);

// Writes, for the running executable's file name, FEATURE_BROWSER_EMULATION (from the
// engine's version in the registry) and FEATURE_GPU_RENDERING = 1 under
// HKEY_CURRENT_USER. Must run before the process creates its first control; failures
// leave the control's default.
void UseNewestDocumentMode();

}  // namespace browser::win32
