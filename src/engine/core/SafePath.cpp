/*
 * Accepts a path only if it is relative, uses forward slashes and has no empty, "." or ".." parts;
 * the check is on the text alone and does not touch the file system.
 */
#include "engine/core/SafePath.h"

namespace engine {

bool IsPlainRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    if (path.find(':') != std::string_view::npos) return false;  // drives and schemes
    size_t start = 0;
    // `<=` lets a trailing slash be seen: for "a/" the start reaches the size, the last part is
    // empty and the path is refused.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace engine
