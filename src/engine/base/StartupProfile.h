#pragma once
// Where the time before the first interactive screen goes (`--profile-startup`). Off by
// default: then every call below is one relaxed load. When on, the main thread marks points
// on a timeline, and any thread adds the time of named pieces of work; a piece nested in
// another is counted only once, in the inner one. The game ends the profile when its main
// screen is ready and writes the report.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StartupProfile {
public:
    static void Enable();
    static bool Enabled();
    // Stops collecting; what was collected stays for Report.
    static void Finish();
    // Seconds since this program's static initialisation (just before main).
    static double Now();
    // Seconds on the monotonic clock, the clock the benchmarks read from outside.
    static double Monotonic();

    // A point on the main thread's timeline.
    static void Mark(std::string_view what);
    // Time spent in a named piece of work, on any thread; summed with its count.
    static void Add(std::string_view category, double seconds);

    // Adds its lifetime to a category, less the time of scopes opened inside it on the same thread.
    class Scope {
    public:
        explicit Scope(std::string_view category);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string category_;
        Scope* parent_ = nullptr;
        double start_ = 0;
        double inner_ = 0;
        bool on_ = false;
    };

    // The timeline, then the work by category (largest first), then the process's counters.
    static std::vector<std::string> Report();
    // Forgets everything and turns the profile off (tests).
    static void Reset();
};

}  // namespace engine
