#pragma once
// The small "key=value" records the update keeps in files (a refused release, a new
// version's trial): one line each, read back key by key.
#include <functional>
#include <string>
#include <string_view>

namespace update {

// `value` with control characters made blanks, so that a value never starts another line.
std::string RecordValue(std::string_view value);

// Calls `take` with the key and value of each "key=value" line of `text` (lines without
// "=" are passed over).
void ForEachRecordLine(std::string_view text, const std::function<void(std::string_view, std::string_view)>& take);

}  // namespace update
