#pragma once
// Files the user names for the game to write (--log, --audio-out, --screenshot) are written only
// when they are a regular file or a new name in a folder that exists. A symbolic link is not
// followed, a FIFO or device is never opened, and no folder is made: anything else is refused.
// The reasons given do not repeat the path; the caller's message names it.
#include <filesystem>
#include <string>

namespace engine {

// Empty when `path` may be written; else why not, such as "it is a symbolic link, ...".
std::string CheckOutputFile(const std::filesystem::path& path);

// Opens `path` for writing from its start (emptied), under the same rule, without following a
// link or waiting on a FIFO even if one appears after the check. The descriptor is the
// caller's to close; -1 with the reason in `error` when the file cannot be opened.
int OpenOutputFile(const std::filesystem::path& path, std::string& error);

}  // namespace engine
