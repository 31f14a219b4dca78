#pragma once
// The small files the update reads and writes whole: the version file's first line, a
// signature, its own records (a refused release, a new version's trial).
#include <cstddef>
#include <optional>
#include <string>

namespace update {

// The first `maxBytes` bytes of the file at `path` (all of it when it is shorter); nothing
// when it cannot be opened or read.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t maxBytes);

// Replaces the file at `path` with `text`: written beside it and renamed into place, so
// that a reader never sees half of it. False (and nothing left beside it) on failure.
bool WriteFileReplacing(const std::string& path, const std::string& text);

}  // namespace update
