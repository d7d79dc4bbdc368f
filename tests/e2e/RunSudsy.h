#pragma once
// Runs the real sudsy executable and collects its exit status, standard output and error.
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

// Every run keeps its data inside `work`: its own --data-dir unless the test names one, and a
// data home of its own, so no test ever reads or writes the player's real data folder.
inline RunResult RunSudsy(const std::vector<std::string>& args, const std::filesystem::path& work) {
    const auto out = work / "stdout.txt", err = work / "stderr.txt";
    std::vector<std::string> all;
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) all = {"--data-dir", (work / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    // Windowed runs use SDL's off-screen video driver; without EGL it draws into a plain
    // framebuffer (its EGL path leaks inside the GL driver, which the sanitizer build reports).
    std::string cmd = "cd " + Quote(work.string()) +
                      " && XDG_DATA_HOME=" + Quote((work / "xdg-data").string()) +
                      " SDL_VIDEODRIVER=offscreen SDL_VIDEO_EGL_DRIVER=/nonexistent SDL_AUDIODRIVER=dummy " +
                      Quote(SUDSY_EXECUTABLE);
    for (const auto& a : all) cmd += " " + Quote(a);
    cmd += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int raw = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

}  // namespace e2e
