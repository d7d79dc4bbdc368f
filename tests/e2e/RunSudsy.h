#pragma once
// Runs the real sudsy executable and collects its exit status, standard output and error.
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;
    std::string out, err;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own for one test, removed when it goes.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) : path(std::filesystem::temp_directory_path() / ("sudsy_e2e_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// The shell command of one run, its output going to stdout.txt and stderr.txt in `work`. Every
// run keeps its data inside `work`: its own --data-dir unless the test names one, and a data home
// of its own, so no test ever reads or writes the player's real data folder. The cache home is
// `work` too unless `cacheHome` names a folder that runs share (the cached pictures are checked
// on every read, so sharing them costs nothing but the first drawing).
inline std::string SudsyCommand(const std::vector<std::string>& args, const std::filesystem::path& work,
                                const std::filesystem::path& cacheHome = {}) {
    const auto out = work / "stdout.txt", err = work / "stderr.txt";
    std::vector<std::string> all;
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) all = {"--data-dir", (work / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    // Windowed runs use SDL's off-screen video driver; without EGL it draws into a plain
    // framebuffer (its EGL path leaks inside the GL driver, which the sanitizer build reports).
    std::string cmd = "cd " + Quote(work.string()) +
                      " && XDG_DATA_HOME=" + Quote((work / "xdg-data").string()) +
                      " XDG_CACHE_HOME=" + Quote((cacheHome.empty() ? work / "xdg-cache" : cacheHome).string()) +
                      " SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=/nonexistent SDL_AUDIODRIVER=dummy " +
                      Quote(SUDSY_EXECUTABLE);
    for (const auto& a : all) cmd += " " + Quote(a);
    return cmd + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
}

inline RunResult Collect(int raw, const std::filesystem::path& work) {
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(work / "stdout.txt");
    r.err = Slurp(work / "stderr.txt");
    return r;
}

inline RunResult RunSudsy(const std::vector<std::string>& args, const std::filesystem::path& work) {
    return Collect(std::system(SudsyCommand(args, work).c_str()), work);
}

// Status of a run that could not be held to file permissions (see below).
inline constexpr int kCannotDropOverride = 125;

// As RunSudsy, but held to file permissions even when the tests run as root (who may write any
// file), so that a read-only file is read-only to the game too.
inline RunResult RunSudsyHeldToPermissions(const std::vector<std::string>& args, const std::filesystem::path& work) {
    const std::string cmd = SudsyCommand(args, work);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            // Out of the bounding set too, or the exec of a root program would grant it again.
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            const unsigned bit = CAP_DAC_OVERRIDE;
            if (::prctl(PR_CAPBSET_DROP, bit, 0, 0, 0) != 0 || ::syscall(SYS_capget, &header, data) != 0)
                ::_exit(kCannotDropOverride);
            for (auto* set : {&data[bit / 32].effective, &data[bit / 32].permitted, &data[bit / 32].inheritable})
                *set &= ~(1u << (bit % 32));
            if (::syscall(SYS_capset, &header, data) != 0) ::_exit(kCannotDropOverride);
        }
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int raw = 0;
    if (child < 0 || ::waitpid(child, &raw, 0) != child) return {};
    return Collect(raw, work);
}

// Error lines a run writes at that level by design (the ad clients' announcements and the cat
// an ad would earn), as the terminal shows them. The summary's "errors" leaves them out.
inline int ByDesignErrors(const std::string& err) {
    static const char* const kByDesign[] = {"[error] AdCat ", "[error] New & LoadAd ", "[error] NewTop & LoadBanner Ad:  ",
                                            "[error] Interstitial adUnitId: "};
    int count = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        for (const char* prefix : kByDesign) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

}  // namespace e2e
