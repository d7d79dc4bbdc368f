/*
 * Picks the content folder from an explicit choice or, failing that, from where the executable
 * lies, which Linux tells through /proc/self/exe.
 */
#include "engine/assets/ContentRoot.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

fs::path FindContentRoot(const fs::path& override) {
    if (!override.empty()) return override;
    // Like `override`, this is returned without checking that the folder exists. An empty variable
    // counts as not set.
    if (const char* env = std::getenv("SUDSY_CONTENT"); env && *env) return fs::path(env);
    const fs::path exeDir = ExecutableFolder();
    std::error_code ec;
    const fs::path beside = exeDir / "content";
    if (fs::is_directory(beside, ec)) return beside;
    const fs::path installed = (exeDir / ".." / "share" / "sudsy" / "content").lexically_normal();
    if (fs::is_directory(installed, ec)) return installed;
    return beside;
}

}  // namespace engine
