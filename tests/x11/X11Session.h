#pragma once
// What a real-window test needs: child processes that are stopped by their own pid, a private
// Xvfb server, xdotool input and ImageMagick screenshots of the X screen. Programs are started
// directly (posix_spawn), never through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace x11test {

// A folder of this test's own under the temporary directory, emptied at start, removed at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("sudsy_x11_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

using namespace std::chrono_literals;

// The full path of a program on PATH, or empty.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const auto candidate = std::filesystem::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// A process of ours. Dropping it stops it: SIGTERM, then SIGKILL after a grace period.
class Child {
public:
    Child() = default;
    Child(Child&& o) noexcept : pid_(o.pid_), status_(o.status_) { o.pid_ = -1; }
    Child& operator=(Child&& o) noexcept {
        if (this != &o) {
            Stop();
            pid_ = o.pid_;
            status_ = o.status_;
            o.pid_ = -1;
        }
        return *this;
    }
    ~Child() { Stop(); }

    // `env` entries ("NAME=value") are added to this process's environment. Standard output
    // goes to `outFd` when given (else /dev/null), standard error to `errFile` when given.
    static Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                       int outFd = -1, const std::string& errFile = {}) {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
        for (const auto& e : env) {
            const std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
            envStrings.push_back(e);
        }
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (outFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        }
        if (!errFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Child c;
        if (posix_spawn(&c.pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) c.pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        return c;
    }

    bool Started() const { return pid_ > 0 || status_; }
    pid_t Pid() const { return pid_; }
    // True while it runs; collects its exit status once it has ended.
    bool Running() {
        if (pid_ <= 0) return false;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            pid_ = -1;
            return false;
        }
        return true;
    }
    // Waits up to `limit` for the end; the exit status, or nullopt while it still runs.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
        if (Running()) return std::nullopt;
        return status_;
    }
    void Stop() {
        if (!Running()) return;
        ::kill(pid_, SIGTERM);
        if (Wait(2000ms)) return;
        ::kill(pid_, SIGKILL);
        Wait(2000ms);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a program to its end and gives its standard output ("" when it fails to start).
inline std::string Capture(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                           int* exitStatus = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    Child c = Child::Spawn(argv, env, fds[1]);
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    const auto status = c.Wait(10000ms);
    if (exitStatus) *exitStatus = status.value_or(-1);
    return out;
}

// A private X server on a free display number, stopped when dropped.
class Xvfb {
public:
    // Empty display when Xvfb is not installed or did not start.
    Xvfb(int width, int height) {
        const std::string program = FindProgram("Xvfb");
        if (program.empty()) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        // -displayfd: the server picks a free display and writes its number to that descriptor.
        server_ = Child::Spawn({program, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                               {}, -1);
        ::close(fds[1]);
        std::string number;
        char buffer[32];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
            number.append(buffer, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        ::close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty()) display_ = ":" + number;
    }
    static bool Installed() { return !FindProgram("Xvfb").empty(); }
    const std::string& Display() const { return display_; }
    std::string Env() const { return "DISPLAY=" + display_; }

private:
    Child server_;
    std::string display_;
};

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// xdotool on one display.
class XDo {
public:
    explicit XDo(std::string displayEnv) : env_{std::move(displayEnv)}, program_(FindProgram("xdotool")) {}
    bool Available() const { return !program_.empty(); }

    // The first window whose title matches, waiting for it up to `limit`; empty when none came.
    std::string FindWindow(const std::string& title, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            std::string out = Run({"search", "--onlyvisible", "--name", std::string("^").append(title).append("$")});
            if (const size_t nl = out.find('\n'); nl != std::string::npos && nl > 0) return out.substr(0, nl);
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return {};
    }
    WindowGeometry Geometry(const std::string& window) {
        WindowGeometry g;
        std::stringstream lines(Run({"getwindowgeometry", "--shell", window}));
        for (std::string line; std::getline(lines, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X") g.x = value;
            if (key == "Y") g.y = value;
            if (key == "WIDTH") g.width = value;
            if (key == "HEIGHT") g.height = value;
        }
        return g;
    }
    // A left click at a point of the X screen. One xdotool call, so the move and the click go
    // through the same connection in order ("mousemove --sync" to where the pointer already is
    // waits for a motion that never comes).
    void ClickAt(int x, int y) { Run({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }
    // A key press and release through the XTEST extension, into the focused window (events
    // sent to a window directly are marked synthetic, and SDL ignores those).
    void Key(const std::string& window, const std::string& key) {
        Run({"windowfocus", "--sync", window});
        Run({"key", key});
    }
    std::string Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv{program_};
        argv.insert(argv.end(), args.begin(), args.end());
        return Capture(argv, env_);
    }

private:
    std::vector<std::string> env_;
    std::string program_;
};

// Closing the window as a person does with the window manager's close button: the manager's
// WM_DELETE_WINDOW request to the window (not xdotool's windowclose or windowkill, which destroy
// it or kill its client). False when the display could not be opened or the window does not
// take that request. Built only where Xlib is found (kHaveXlib).
#ifdef SUDSY_HAVE_XLIB
inline constexpr bool kHaveXlib = true;
bool AskWindowToClose(const std::string& displayName, const std::string& window);
#else
inline constexpr bool kHaveXlib = false;
inline bool AskWindowToClose(const std::string&, const std::string&) { return false; }
#endif

// A PNG of the whole X screen through ImageMagick's import; false when it failed.
inline bool ScreenshotRoot(const std::string& displayEnv, const std::filesystem::path& file) {
    const std::string import = FindProgram("import");
    if (import.empty()) return false;
    int status = -1;
    Capture({import, "-window", "root", file.string()}, {displayEnv}, &status);
    return status == 0 && std::filesystem::exists(file);
}

// A pixel's colour, from 0 to 255 a channel (-1 when it could not be read).
struct Rgb {
    int r = -1, g = -1, b = -1;
    bool Green() const { return g > r + 40 && g > b + 15; }  // the confirming buttons' pill
    bool Teal() const { return b > r + 40 && g > r + 20 && b < 200; }  // the play screen's backing
};

// The colour of one pixel of a PNG, through ImageMagick.
inline Rgb PixelAt(const std::filesystem::path& file, int x, int y) {
    const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
    Rgb c;
    const std::string out = Capture({FindProgram("convert"), file.string(), "-format",
                                     "%[fx:int(255*" + at + ".r)] %[fx:int(255*" + at + ".g)] %[fx:int(255*" + at + ".b)]",
                                     "info:"});
    std::sscanf(out.c_str(), "%d %d %d", &c.r, &c.g, &c.b);
    return c;
}

}  // namespace x11test
