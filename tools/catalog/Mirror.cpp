/*
 * Walks the source tree, copies the wanted files whose size or modification time differs from
 * their counterpart in the root, and collects the relative paths it met. The list the previous run
 * left in the root is then read, and a path it names that the walk did not meet is deleted. The
 * new list is written last, since it overwrites the one just read.
 */
#include "Mirror.h"

#include "engine/assets/Catalog.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace catalogtool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kListFile = ".mirrored";

bool Hidden(const fs::path& relative) {
    for (const auto& part : relative)
        if (part.native().starts_with('.')) return true;
    return false;
}

bool Same(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::exists(b, ec)) return false;
    return fs::file_size(a, ec) == fs::file_size(b, ec) && fs::last_write_time(a, ec) == fs::last_write_time(b, ec);
}

}  // namespace

MirrorResult Mirror(const fs::path& source, const fs::path& root, const std::vector<std::string>& skip) {
    MirrorResult result;
    std::set<std::string> now;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path relative = it->path().lexically_relative(source);
        const std::string rel = relative.generic_string();
        if (Hidden(relative) || std::find(skip.begin(), skip.end(), rel) != skip.end()) continue;
        // Noted before the copy is tried, so a file that is unchanged or fails to copy does not
        // have its earlier copy removed below.
        now.insert(rel);
        const fs::path target = root / relative;
        if (Same(it->path(), target)) continue;
        fs::create_directories(target.parent_path(), ec);
        // A code of its own: the loop stops once ec is set, and one failed copy must not end the
        // walk.
        std::error_code copyError;
        fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            result.problems.push_back(rel + ": cannot copy (" + copyError.message() + ")");
            continue;
        }
        // Without the source's time on the copy, Same would find a difference on the next run and
        // copy again.
        fs::last_write_time(target, fs::last_write_time(it->path(), ec), ec);
        ++result.copied;
    }
    if (ec) result.problems.push_back(source.generic_string() + ": cannot list (" + ec.message() + ")");

    std::ifstream previous(root / kListFile);
    for (std::string line; std::getline(previous, line);) {
        if (line.empty() || now.count(line) || !engine::IsPlainRelativePath(line)) continue;
        if (fs::remove(root / line, ec)) ++result.removed;
    }
    std::ofstream list(root / kListFile, std::ios::trunc);
    for (const auto& rel : now) list << rel << '\n';
    return result;
}

}  // namespace catalogtool
