#pragma once
// The main thread's scheduler: waits in game time, real time, frames and fixed steps; one-shot
// and repeating timers; every-frame and every-fixed-step streams; routines that can be stopped;
// and the queue through which worker threads hand results back to the main thread.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/task/Disposable.h"

namespace engine {

class Time;
template <class T>
class Task;

enum class Clock { Game, Real };

// Thrown into a waiting coroutine when its routine is stopped.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "routine stopped"; }
};

struct RecordId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool Valid() const { return index != UINT32_MAX; }
};

class Scheduler {
public:
    explicit Scheduler(Time& time, uint64_t engineSerial);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The running engine's scheduler (set while that engine lives), or null.
    static Scheduler* TryCurrent();
    static void SetCurrent(Scheduler* scheduler);

    // ---- timers (callbacks) ----
    // Calls `fn` once, `seconds` from now on `clock`, in the routine phase of that frame.
    Disposable After(Clock clock, double seconds, std::function<void()> fn);
    // Calls `fn` `first` seconds from now and then every `period` seconds (counted from each due
    // time, so it does not drift; after a stall it fires once and carries on).
    Disposable Repeating(Clock clock, double first, double period, std::function<void()> fn);
    // Delayed calls of a component's named operations; `owner` is the component's instance id.
    // A period of 0 or less calls once. Game time.
    Disposable AfterOwned(uint64_t owner, std::string tag, double first, double period,
                          std::function<void()> fn);
    // Cancels every delayed call of the owner, or those of one operation.
    void CancelOwned(uint64_t owner);
    void CancelOwned(uint64_t owner, const std::string& tag);
    // Whether the owner has a delayed call of the operation still due.
    bool HasOwned(uint64_t owner, const std::string& tag) const;
    // Timers not yet fired or disposed.
    size_t PendingTimerCount() const { return timers_.size(); }

    // ---- streams ----
    // Calls `fn` with 0, 1, 2, ... once a frame (after the components' Start) until disposed.
    Disposable EveryFrame(std::function<void(int64_t)> fn);
    // The same once a fixed step, before the physics of that step.
    Disposable EveryFixedStep(std::function<void(int64_t)> fn);

    // ---- routines ----
    // Starts `factory()` as a routine. The factory object lives as long as the routine, so a
    // lambda's captures stay valid while it runs. `owner` (a component id, or 0) stops it.
    Disposable StartRoutine(std::function<Task<void>()> factory, uint64_t owner = 0);
    // Stops a routine: its pending wait throws Cancelled into it at the next chance.
    void StopRoutine(uint64_t routineId);
    // Stops every routine the owner started.
    void StopRoutinesOwnedBy(uint64_t owner);
    bool IsRoutineRunning(uint64_t routineId) const { return routines_.count(routineId) != 0; }
    size_t RunningRoutineCount() const { return routines_.size(); }
    // The routine whose code runs now (0 outside routines).
    uint64_t CurrentRoutine() const { return currentRoutine_; }

    // ---- main-thread hand-over (any thread) ----
    // Queues `fn` for the main thread's completion phase of the next frame (or this one, if
    // that phase has not run yet). The only member any thread may call.
    void Post(std::function<void()> fn);

    // ---- coroutine plumbing, used by awaitables ----
    // Records a suspended coroutine (tagged with the current routine) and gives its record.
    RecordId Suspend(std::coroutine_handle<> h);
    // Called first thing when a suspended coroutine resumes: restores its routine context,
    // frees the record and throws Cancelled if its routine was stopped.
    void Resumed(RecordId id);
    // Resumes the coroutine of a pending record now (no-op for a stale or resumed record).
    void Resume(RecordId id);
    // For symmetric transfer: marks the record resumed and gives its coroutine, or null.
    std::coroutine_handle<> TakeForResume(RecordId id);
    // Resumes the record `seconds` from now on `clock`, at the next frame's routine phase, or
    // at the end of the next fixed step.
    void ResumeAfter(RecordId id, Clock clock, double seconds);
    void ResumeNextFrame(RecordId id);
    void ResumeNextFixedStep(RecordId id);
    // Coroutines suspended and not yet resumed.
    size_t PendingWaitCount() const { return pendingRecords_; }

    // ---- frame phases, called by the Engine ----
    // The fixed-step streams, then (after physics) the waits for the end of the step.
    void RunFixedStreams();
    void RunFixedWaits();
    // The every-frame streams.
    void RunFrameStreams();
    // Waits for the next frame, then due timers and timed waits in due order.
    void RunDue();
    // What other threads posted; a failing one is logged and the rest still run.
    void RunPosted();
    // Stops every routine and wait so that all coroutine frames unwind and free themselves.
    void Shutdown();

private:
    struct Record {
        std::coroutine_handle<> handle;
        uint64_t routine = 0;
        uint64_t seq = 0;
        uint32_t generation = 0;
        bool pending = false;
        bool cancel = false;
    };
    struct TimerEntry {
        std::function<void()> fn;
        double period = 0;
        uint64_t owner = 0;
        std::string tag;
        Clock clock = Clock::Game;
    };
    struct TimedItem {
        double due;
        uint64_t seq;
        bool isTimer;
        uint64_t target;  // timer id, or a packed RecordId
        bool operator>(const TimedItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    using TimedQueue = std::priority_queue<TimedItem, std::vector<TimedItem>, std::greater<TimedItem>>;
    struct Stream {
        uint64_t id;
        std::function<void(int64_t)> fn;
        int64_t count = 0;
        bool alive = true;
    };
    struct Routine {
        std::function<Task<void>()> factory;
        uint64_t owner = 0;
        bool stopping = false;
    };

    Record* Lookup(RecordId id);
    static uint64_t Pack(RecordId id) { return (uint64_t(id.generation) << 32) | id.index; }
    static RecordId Unpack(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
    double Now(Clock clock) const;
    TimedQueue& Queue(Clock clock) { return clock == Clock::Game ? gameQueue_ : realQueue_; }
    Disposable AddTimer(TimerEntry entry, double first);
    void Push(Clock clock, double due, bool isTimer, uint64_t target);
    void RunTimed(Clock clock, uint64_t seqLimit);
    void FireTimer(uint64_t timerId, Clock clock, double due);
    void RunStreams(std::vector<Stream>& streams);
    void CancelRecordsOf(uint64_t routineId);
    void DrainCancelled();
    static Task<void> RunRoutine(Scheduler* self, uint64_t id);
    void DisposeTarget(DisposableKind kind, uint64_t id);
    friend class Disposable;

    Time& time_;
    uint64_t serial_;
    std::vector<Record> records_;
    std::vector<uint32_t> freeRecords_;
    size_t pendingRecords_ = 0;
    uint64_t seq_ = 0;
    uint64_t currentRoutine_ = 0;

    std::unordered_map<uint64_t, TimerEntry> timers_;
    TimedQueue gameQueue_, realQueue_;
    std::vector<std::pair<int64_t, RecordId>> nextFrame_;
    std::vector<RecordId> nextFixed_;
    std::vector<RecordId> cancelQueue_;
    std::vector<TimedItem> laterScratch_;
    std::vector<std::pair<int64_t, RecordId>> frameScratch_;

    std::vector<Stream> frameStreams_, fixedStreams_;
    std::unordered_map<uint64_t, Routine> routines_;
    uint64_t nextId_ = 0;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_, running_;
};

Scheduler& CurrentScheduler();

// ---- awaitables ----

struct SchedulerAwaiter {
    RecordId record;
    bool await_ready() const noexcept { return false; }
    void await_resume() { CurrentScheduler().Resumed(record); }
};

// Resumes in the routine phase of the next frame.
struct NextFrame : SchedulerAwaiter {
    void await_suspend(std::coroutine_handle<> h) {
        record = CurrentScheduler().Suspend(h);
        CurrentScheduler().ResumeNextFrame(record);
    }
};

// Resumes after `seconds` of game time (stands still at time scale 0).
struct WaitSeconds : SchedulerAwaiter {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(std::coroutine_handle<> h) {
        record = CurrentScheduler().Suspend(h);
        CurrentScheduler().ResumeAfter(record, Clock::Game, seconds);
    }
};

// Resumes after `seconds` of real time (goes on at time scale 0).
struct WaitRealSeconds : SchedulerAwaiter {
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(std::coroutine_handle<> h) {
        record = CurrentScheduler().Suspend(h);
        CurrentScheduler().ResumeAfter(record, Clock::Real, seconds);
    }
};

// Resumes at the end of the next fixed step (after its physics).
struct NextFixedStep : SchedulerAwaiter {
    void await_suspend(std::coroutine_handle<> h) {
        record = CurrentScheduler().Suspend(h);
        CurrentScheduler().ResumeNextFixedStep(record);
    }
};

}  // namespace engine
