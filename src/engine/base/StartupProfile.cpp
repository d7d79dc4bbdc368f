/*
 * Collects start-up timings in two shared stores under one lock: a timeline of marked points and a
 * table of seconds and counts by category. Scope objects time a block and feed the table through
 * Add, linked into a stack per thread so that nested time is taken out of the outer block.
 * Collection happens only between Enable and Finish; Report formats what was gathered and leaves
 * it in place.
 */
#include "engine/base/StartupProfile.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include <fmt/format.h>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Set during static initialisation, and the zero point of every Now(). The steady clock never runs
// backwards, so differences stay valid when the system time is changed.
const Clock::time_point g_origin = Clock::now();
std::atomic<bool> g_on{false};
std::mutex g_lock;

struct Work {
    double seconds = 0;
    int count = 0;
};
struct Point {
    double at;
    std::string what;
};
std::vector<Point> g_timeline;
// std::less<> lets find take a string_view; a std::string is built only when a category is first
// seen.
std::map<std::string, Work, std::less<>> g_work;

// The innermost open scope of this thread, so scopes on different threads never become each
// other's parent.
thread_local StartupProfile::Scope* t_top = nullptr;

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

void StartupProfile::Enable() { g_on.store(true, std::memory_order_relaxed); }
bool StartupProfile::Enabled() { return g_on.load(std::memory_order_relaxed); }
void StartupProfile::Finish() { g_on.store(false, std::memory_order_relaxed); }

double StartupProfile::Now() { return std::chrono::duration<double>(Clock::now() - g_origin).count(); }

double StartupProfile::Monotonic() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void StartupProfile::Mark(std::string_view what) {
    if (!Enabled()) return;
    // Taken before the lock, so waiting for another thread does not shift the point.
    const double at = Now();
    std::lock_guard lock(g_lock);
    g_timeline.push_back({at, std::string(what)});
}

void StartupProfile::Add(std::string_view category, double seconds) {
    if (!Enabled()) return;
    std::lock_guard lock(g_lock);
    auto it = g_work.find(category);
    if (it == g_work.end()) it = g_work.emplace(std::string(category), Work{}).first;
    it->second.seconds += seconds;
    ++it->second.count;
}

StartupProfile::Scope::Scope(std::string_view category) {
    if (!Enabled()) return;
    // Decided once, at construction: a scope opened while the profile is off stays out of the
    // stack, even if the profile is enabled before it ends.
    on_ = true;
    category_ = category;
    parent_ = t_top;
    t_top = this;
    start_ = Now();
}

StartupProfile::Scope::~Scope() {
    if (!on_) return;
    const double total = Now() - start_;
    t_top = parent_;
    // The parent gets the full time, not the net one, so it also covers deeper scopes. If A lasts
    // 5 s and holds B of 3 s, which holds C of 1 s, then C adds 1, B adds 3 - 1 = 2 and A adds 5 -
    // 3 = 2, together 5. Scopes must end in reverse order of opening.
    if (parent_) parent_->inner_ += total;
    Add(category_, std::max(0.0, total - inner_));
}

std::vector<std::string> StartupProfile::Report() {
    std::vector<std::string> lines;
    std::lock_guard lock(g_lock);
    lines.push_back(fmt::format("Start-up profile: the main thread's timeline, seconds since the program started (at {:.4f} s on the monotonic clock)",
                                std::chrono::duration<double>(g_origin.time_since_epoch()).count()));
    for (const Point& p : g_timeline) lines.push_back(fmt::format("  {:8.4f}  {}", p.at, p.what));
    lines.push_back("Start-up profile: work by kind, seconds summed over every thread (times done)");
    std::vector<std::pair<std::string, Work>> work(g_work.begin(), g_work.end());
    // The map yields names in alphabetical order, and the stable sort keeps that order between
    // equal times.
    std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    // The many small pieces (a short clip, a small template) as one line.
    constexpr double kSmall = 0.0005;
    Work small;
    for (const auto& [name, w] : work) {
        // Compares the category's sum, not a single piece: 100 pieces of 0.01 ms make 1 ms and get
        // their own line, while one piece of 0.4 ms joins the small ones.
        if (w.seconds >= kSmall) {
            lines.push_back(fmt::format("  {:8.4f}  {} ({})", w.seconds, name, w.count));
        } else {
            small.seconds += w.seconds;
            small.count += w.count;
        }
    }
    if (small.count > 0)
        lines.push_back(fmt::format("  {:8.4f}  pieces of under {} ms each ({})", small.seconds, kSmall * 1000, small.count));
    rusage use{};
    if (getrusage(RUSAGE_SELF, &use) == 0)
        lines.push_back(fmt::format("Start-up profile: CPU {:.3f} s user, {:.3f} s system; peak RSS {:.1f} MiB; {} minor page faults",
                                    Seconds(use.ru_utime), Seconds(use.ru_stime), MiB(use.ru_maxrss), use.ru_minflt));
    return lines;
}

void StartupProfile::Reset() {
    // Turned off before clearing. The origin is kept, so Now() continues from the same start.
    Finish();
    std::lock_guard lock(g_lock);
    g_timeline.clear();
    g_work.clear();
}

}  // namespace engine
