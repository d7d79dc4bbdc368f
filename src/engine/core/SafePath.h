#pragma once
// Paths that come from data files (addresses, atlas sources, font faces) must stay below the
// folder they are relative to.
#include <string_view>

namespace engine {

// A relative path of plain names separated by "/": no "..", ".", empty parts, backslashes,
// drive letters, schemes or NUL bytes.
bool IsPlainRelativePath(std::string_view path);

}  // namespace engine
