#pragma once
// Replacing a file so that it holds either its old bytes or all of the new ones, whatever
// happens meanwhile (a crash, a full disk, a power cut): the new bytes go to a temporary file in
// the same folder, which is flushed to the disk, renamed over the target, and the folder is
// flushed so the rename itself is kept. A failure leaves the target as it was, removes the
// temporary file and says what went wrong, naming the file.
//
// The temporary file is "<target><tempSuffix>"; one left by a crash is simply written over by
// the next replace of the same target.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/device/ReadResult.h"

namespace engine {

struct FileWriteResult {
    std::string error;   // empty on success; else what went wrong, naming the target
    std::string reason;  // the same without the target's name, for callers whose message names it
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                    std::string_view tempSuffix = ".tmp");

// For writers that insist on a path of their own (an image or sound encoder): `fill` writes the
// whole file at the temporary path it is given and closes it, giving an empty text or what
// went wrong. The rest is as WriteFileAtomically.
using TempFileFiller = std::function<std::string(const std::filesystem::path& temp)>;
FileWriteResult ReplaceFileWith(const std::filesystem::path& target, const TempFileFiller& fill,
                                std::string_view tempSuffix = ".tmp");

// The whole file: Absent when there is no such file, Failed (with the reason) when there is one
// or something in the way but it cannot be read.
ReadResult<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
