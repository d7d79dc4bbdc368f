/*
 * Drives coroutine waits, timers, per-frame callbacks and routines from one engine thread, with
 * Post as the way in for other threads. A suspended coroutine gets a record, and its RecordId sits
 * in a queue until a phase passes it to Resume; Resumed then frees the record and throws Cancelled
 * if the wait was cancelled. Stopping a routine does not destroy its coroutines: their waits are
 * marked, queued and resumed with Cancelled, so they unwind normally. Queues may hold stale ids,
 * because a generation number in each record makes old ids miss.
 */
#include "engine/task/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/base/EngineThread.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/task/Task.h"

namespace engine {

namespace {
// Accumulated clocks drift by a few ulps; a wait due within this is due.
constexpr double kEpsilon = 1e-9;
// Null while no scheduler is set. Being atomic makes reading the pointer free of races; it does
// not keep the scheduler alive.
std::atomic<Scheduler*> g_current{nullptr};
}  // namespace

Scheduler* Scheduler::TryCurrent() { return g_current.load(); }
void Scheduler::SetCurrent(Scheduler* scheduler) { g_current.store(scheduler); }

Scheduler& CurrentScheduler() {
    Scheduler* current = Scheduler::TryCurrent();
    // The assert is gone in builds with NDEBUG, so a scheduler must be set before this is called.
    // Code that may run without one uses TryCurrent.
    assert(current && "no Engine is running");
    return *current;
}

Scheduler::Scheduler(Time& time, uint64_t engineSerial) : time_(time), serial_(engineSerial) {
    // Only spares early reallocations; the lists can grow past these sizes.
    records_.reserve(256);
    frameStreams_.reserve(32);
    fixedStreams_.reserve(32);
}

Scheduler::~Scheduler() = default;

double Scheduler::Now(Clock clock) const {
    return clock == Clock::Game ? time_.GameTime() : time_.RealTime();
}

// ---------------------------------------------------------------- records

RecordId Scheduler::Suspend(std::coroutine_handle<> h) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::Suspend");
    uint32_t index;
    // Reuses the slot freed last. Resumed has raised its generation, so ids from its earlier use
    // no longer match.
    if (!freeRecords_.empty()) {
        index = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.push_back({});
    }
    Record& r = records_[index];
    r.handle = h;
    // Remembers who is waiting, so Resumed can restore the routine and CancelRecordsOf can find
    // its waits.
    r.routine = currentRoutine_;
    r.seq = ++seq_;
    r.pending = true;
    r.cancel = false;
    ++pendingRecords_;
    RecordId id{index, r.generation};
    // A routine that is already stopping may wait again while it unwinds. StopRoutine will not
    // mark it a second time, so the new wait is cancelled here; otherwise it would sleep its full
    // time.
    if (currentRoutine_ != 0) {
        auto it = routines_.find(currentRoutine_);
        if (it != routines_.end() && it->second.stopping) {
            r.cancel = true;
            cancelQueue_.push_back(id);
        }
    }
    return id;
}

// Finds the record only while the id is current: after slot 5 with generation 2 is freed, the slot
// carries 3 and the old id gives null. The pointer holds only until the next Suspend, which may
// move the records.
Scheduler::Record* Scheduler::Lookup(RecordId id) {
    if (!id.Valid() || id.index >= records_.size()) return nullptr;
    Record& r = records_[id.index];
    return r.generation == id.generation ? &r : nullptr;
}

void Scheduler::Resumed(RecordId id) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::Resumed");
    Record* r = Lookup(id);
    if (!r) return;
    const bool cancel = r->cancel;
    // Waits the coroutine starts from here on must belong to its own routine, not to whoever
    // resumed it.
    currentRoutine_ = r->routine;
    if (r->pending) --pendingRecords_;
    r->pending = false;
    r->handle = {};
    // Makes every leftover copy of this id stale. The timed entry of a cancelled wait, for
    // instance, still comes due later and then finds nothing.
    ++r->generation;
    freeRecords_.push_back(id.index);
    // Thrown last, when the record is already back in the free list, so unwinding leaks nothing.
    if (cancel) throw Cancelled{};
}

// Gives out each handle at most once, because it is cleared on the way. A wait that sits in both
// the cancel queue and a timed queue is therefore resumed by whichever comes first.
std::coroutine_handle<> Scheduler::TakeForResume(RecordId id) {
    Record* r = Lookup(id);
    if (!r || !r->pending || !r->handle) return nullptr;
    auto h = r->handle;
    r->handle = {};  // still counted pending until Resumed frees it
    return h;
}

void Scheduler::Resume(RecordId id) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::Resume");
    auto h = TakeForResume(id);
    if (!h) return;
    // The coroutine runs inside resume() up to its next wait and changes currentRoutine_ through
    // Resumed. The caller may be in a routine of its own, so its value is put back.
    const uint64_t saved = currentRoutine_;
    h.resume();
    currentRoutine_ = saved;
}

void Scheduler::ResumeAfter(RecordId id, Clock clock, double seconds) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::ResumeAfter");
    Push(clock, Now(clock) + seconds, false, Pack(id));
}

void Scheduler::ResumeNextFrame(RecordId id) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::ResumeNextFrame");
    // The frame number is stored so that RunDue can tell waits of the current frame from older
    // ones.
    nextFrame_.push_back({time_.FrameCount(), id});
}

void Scheduler::ResumeNextFixedStep(RecordId id) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::ResumeNextFixedStep");
    nextFixed_.push_back(id);
}

// ---------------------------------------------------------------- timers

void Scheduler::Push(Clock clock, double due, bool isTimer, uint64_t target) {
    // Waits and timers share the queue and the seq_ counter with the records; RunTimed uses the
    // number to tell which items were added after its phase began.
    Queue(clock).push({due, ++seq_, isTimer, target});
}

// The map entry decides whether a timer lives; the queue holds just its id. Cancelling erases the
// entry and leaves the queued item, which FireTimer later ignores.
Disposable Scheduler::AddTimer(TimerEntry entry, double first) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler timers");
    const uint64_t id = ++nextId_;
    const Clock clock = entry.clock;
    timers_.emplace(id, std::move(entry));
    Push(clock, Now(clock) + first, true, id);
    return Disposable(serial_, DisposableKind::Timer, id);
}

Disposable Scheduler::After(Clock clock, double seconds, std::function<void()> fn) {
    // A period of 0 makes it fire once.
    return AddTimer({std::move(fn), 0, 0, {}, clock}, seconds);
}

Disposable Scheduler::Repeating(Clock clock, double first, double period, std::function<void()> fn) {
    return AddTimer({std::move(fn), period, 0, {}, clock}, first);
}

Disposable Scheduler::AfterOwned(uint64_t owner, std::string tag, double first, double period,
                                 std::function<void()> fn) {
    // Owned timers run on game time. Tags need not be unique: a second timer with the same owner
    // and tag is added beside the first, and cancelling by tag removes both.
    return AddTimer({std::move(fn), period, owner, std::move(tag), Clock::Game}, first);
}

void Scheduler::CancelOwned(uint64_t owner) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::CancelOwned");
    std::erase_if(timers_, [owner](const auto& kv) { return kv.second.owner == owner; });
}

void Scheduler::CancelOwned(uint64_t owner, const std::string& tag) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::CancelOwned");
    std::erase_if(timers_, [&](const auto& kv) {
        return kv.second.owner == owner && kv.second.tag == tag;
    });
}

bool Scheduler::HasOwned(uint64_t owner, const std::string& tag) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& kv) {
        return kv.second.owner == owner && kv.second.tag == tag;
    });
}

void Scheduler::FireTimer(uint64_t timerId, Clock clock, double due) {
    auto it = timers_.find(timerId);
    if (it == timers_.end()) return;  // disposed
    // The callback is moved out while it runs, so it survives disposing its own timer, and
    // moved back for the next round (no copy, no allocation).
    std::function<void()> fn = std::move(it->second.fn);
    const double period = it->second.period;
    // A one-shot timer is gone before its callback runs, so inside the callback IsActive and
    // HasOwned no longer see it, and it can start a successor under the same tag.
    if (period <= 0) timers_.erase(it);
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(fmt::format("A timer callback failed: {}", e.what()));
    }
    // Searched again because the callback may have disposed this timer or changed the map, which
    // can leave `it` invalid.
    auto again = period > 0 ? timers_.find(timerId) : timers_.end();
    if (again != timers_.end()) {
        again->second.fn = std::move(fn);
        // Repeat from the due time, not from now, so the period does not drift with the frame rate.
        double next = due + period;
        const double now = Now(clock);
        // With due 10.0 and period 0.5, a call at 10.1 sets the next one to 10.5. If the clock
        // already stands at 13.0, the next is set to 13.0, and the missed rounds are skipped.
        if (next < now - kEpsilon) next = now;  // after a stall, fire once and carry on
        Push(clock, next, true, timerId);
    }
}

void Scheduler::RunTimed(Clock clock, uint64_t seqLimit) {
    TimedQueue& q = Queue(clock);
    std::vector<TimedItem>& later = laterScratch_;
    // Items set aside must stay out of the queue until the loop ends. Pushed back at once they
    // would still be due and on top, and the loop would not finish.
    later.clear();
    while (!q.empty() && q.top().due <= Now(clock) + kEpsilon) {
        TimedItem item = q.top();
        if (item.seq > seqLimit) {  // added during this phase: runs from the next frame on
            q.pop();
            later.push_back(item);
            continue;
        }
        // Removed before it runs, since the callback or coroutine may push new items into the same
        // queue.
        q.pop();
        if (item.isTimer) {
            FireTimer(item.target, clock, item.due);
        } else {
            Resume(Unpack(item.target));
        }
    }
    for (auto& item : later) q.push(item);
}

// ---------------------------------------------------------------- streams

Disposable Scheduler::EveryFrame(std::function<void(int64_t)> fn) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::EveryFrame");
    frameStreams_.push_back({++nextId_, std::move(fn)});
    return Disposable(serial_, DisposableKind::FrameStream, nextId_);
}

Disposable Scheduler::EveryFixedStep(std::function<void(int64_t)> fn) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::EveryFixedStep");
    fixedStreams_.push_back({++nextId_, std::move(fn)});
    return Disposable(serial_, DisposableKind::FixedStream, nextId_);
}

void Scheduler::RunStreams(std::vector<Stream>& streams) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler streams");
    bool anyDead = false;
    // Index walk: a subscription added during the pass is called in the same pass.
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!streams[i].alive) {
            anyDead = true;
            continue;
        }
        // Each stream counts its own calls, so its first call gets 0.
        const int64_t n = streams[i].count++;
        // Moved out while it runs: a subscription it adds may move the list (and the callback
        // with it) elsewhere.
        std::function<void(int64_t)> fn = std::move(streams[i].fn);
        try {
            fn(n);
        } catch (const std::exception& e) {
            LogError(fmt::format("A frame callback failed: {}", e.what()));
        }
        // Indexed afresh, because the list may have moved during the call.
        streams[i].fn = std::move(fn);
    }
    // Dead streams are removed only after the walk, so the indexes stay right during it. One that
    // dies after its slot was passed may stay until the next pass.
    if (anyDead) std::erase_if(streams, [](const Stream& s) { return !s.alive; });
}

void Scheduler::RunFrameStreams() { RunStreams(frameStreams_); }
void Scheduler::RunFixedStreams() { RunStreams(fixedStreams_); }

// ---------------------------------------------------------------- routines

Task<void> Scheduler::RunRoutine(Scheduler* self, uint64_t id) {
    try {
        // The factory is called in place and stays in the map while the body runs: a coroutine
        // made from a lambda reads its captures from that stored object. The body goes out of
        // scope before the entry is erased.
        Task<void> body = self->routines_.at(id).factory();
        co_await body;
    } catch (const Cancelled&) {
    } catch (const std::exception& e) {
        LogError(fmt::format("A routine failed: {}", e.what()));
    }
    self->routines_.erase(id);
}

Disposable Scheduler::StartRoutine(std::function<Task<void>()> factory, uint64_t owner) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::StartRoutine");
    const uint64_t id = ++nextId_;
    // The entry must exist before RunRoutine starts, which looks the factory up by id.
    routines_.emplace(id, Routine{std::move(factory), owner, false});
    const uint64_t saved = currentRoutine_;
    // Tags the waits made during the first stretch, before any Resumed call could set the routine.
    currentRoutine_ = id;
    RunRoutine(this, id);  // runs to its first wait; frees itself when done
    currentRoutine_ = saved;
    // The routine may have finished already; disposing the handle then finds no entry and does
    // nothing.
    return Disposable(serial_, DisposableKind::Routine, id);
}

void Scheduler::CancelRecordsOf(uint64_t routineId) {
    for (uint32_t i = 0; i < records_.size(); ++i) {
        Record& r = records_[i];
        // Only marks and queues; no coroutine runs here. Skipping marked records keeps a wait from
        // being queued twice.
        if (r.pending && r.routine == routineId && !r.cancel) {
            r.cancel = true;
            cancelQueue_.push_back({i, r.generation});
        }
    }
}

void Scheduler::StopRoutine(uint64_t routineId) {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::StopRoutine");
    auto it = routines_.find(routineId);
    if (it == routines_.end() || it->second.stopping) return;
    // Covers a routine that stops itself: the code now running has no pending wait to mark, so
    // this flag makes Suspend cancel its next one.
    it->second.stopping = true;
    CancelRecordsOf(routineId);
}

void Scheduler::StopRoutinesOwnedBy(uint64_t owner) {
    // Zero stops nothing, so it cannot sweep up all routines started without an owner.
    if (owner == 0) return;
    std::vector<uint64_t> ids;
    for (auto& [id, r] : routines_)
        if (r.owner == owner) ids.push_back(id);
    for (uint64_t id : ids) StopRoutine(id);
}

void Scheduler::DrainCancelled() {
    // Unwinding coroutines can queue further cancelled waits, so this goes on until a round adds
    // none.
    while (!cancelQueue_.empty()) {
        auto batch = std::move(cancelQueue_);
        cancelQueue_.clear();
        // Oldest first: the innermost wait of a routine unwinds before the frames awaiting it.
        std::sort(batch.begin(), batch.end(), [this](RecordId a, RecordId b) {
            // A record that is already gone sorts first as 0, and Resume then ignores it.
            const Record* ra = Lookup(a);
            const Record* rb = Lookup(b);
            return (ra ? ra->seq : 0) < (rb ? rb->seq : 0);
        });
        for (RecordId id : batch) Resume(id);
    }
}

// ---------------------------------------------------------------- posting

void Scheduler::Post(std::function<void()> fn) {
    // Callable from any thread: only the locked list is touched, and the function itself runs
    // later in RunPosted.
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Scheduler::RunPosted() {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::RunPosted");
    {
        std::lock_guard lock(postMutex_);
        // Swapped out under the lock and run without it, so a function can post another without a
        // deadlock. That one waits for the next RunPosted.
        running_.swap(posted_);
    }
    for (auto& fn : running_) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogError(fmt::format("A main-thread completion failed: {}", e.what()));
        }
    }
    running_.clear();
}

// ---------------------------------------------------------------- phases

void Scheduler::RunFixedWaits() {
    if (nextFixed_.empty()) return;
    // Taken out first, so a coroutine that waits for a fixed step again gets the next step and not
    // this one.
    auto batch = std::move(nextFixed_);
    nextFixed_.clear();
    for (RecordId id : batch) Resume(id);
}

void Scheduler::RunDue() {
    SUDSY_ENGINE_THREAD_ONLY("Scheduler::RunDue");
    // Cancelled waits go first: a stopped routine whose wait is due right now unwinds instead of
    // running on.
    DrainCancelled();
    // Fixed before anything below resumes. A coroutine woken here that waits for 0 seconds gets a
    // higher number and runs in the next RunDue, so it cannot spin inside this one.
    const uint64_t seqLimit = seq_;
    if (!nextFrame_.empty()) {
        const int64_t frame = time_.FrameCount();
        // Swap into a scratch list so resumed coroutines can queue for the next frame meanwhile.
        std::vector<std::pair<int64_t, RecordId>>& waiting = frameScratch_;
        waiting.clear();
        waiting.swap(nextFrame_);
        for (auto& e : waiting)  // queued this frame: they keep their place ahead of new ones
            if (e.first >= frame) nextFrame_.push_back(e);
        // A wait queued in frame 7 stays while the count is 7 and resumes once it is 8.
        for (auto& e : waiting)
            if (e.first < frame) Resume(e.second);
    }
    RunTimed(Clock::Game, seqLimit);
    RunTimed(Clock::Real, seqLimit);
    // Unwinds the routines that the callbacks above have stopped, without waiting for the next
    // frame.
    DrainCancelled();
}

void Scheduler::Shutdown() {
    // From now on Suspend cancels any new wait of these routines at once.
    for (auto& [id, r] : routines_) r.stopping = true;
    // Resume every pending wait with Cancelled until nothing waits any more.
    for (int round = 0; round < 64 && pendingRecords_ > 0; ++round) {
        for (uint32_t i = 0; i < records_.size(); ++i) {
            Record& r = records_[i];
            // An empty handle means the wait is being resumed already and must not be queued
            // again.
            if (r.pending && r.handle && !r.cancel) {
                r.cancel = true;
                cancelQueue_.push_back({i, r.generation});
            }
        }
        DrainCancelled();
    }
    // Cleared after the unwinding, because coroutines may still add timers or streams while they
    // unwind.
    timers_.clear();
    frameStreams_.clear();
    fixedStreams_.clear();
    std::lock_guard lock(postMutex_);
    // Functions still posted are dropped without being run.
    posted_.clear();
}

void Scheduler::DisposeTarget(DisposableKind kind, uint64_t id) {
    SUDSY_ENGINE_THREAD_ONLY("Disposable::Dispose");
    switch (kind) {
        case DisposableKind::Timer: timers_.erase(id); break;
        case DisposableKind::FrameStream:
            // Only flagged, since RunStreams may be walking this very list when a callback
            // disposes a stream.
            for (auto& s : frameStreams_)
                if (s.id == id) s.alive = false;
            break;
        case DisposableKind::FixedStream:
            for (auto& s : fixedStreams_)
                if (s.id == id) s.alive = false;
            break;
        // Takes effect later: the routine unwinds at the next DrainCancelled, not inside this
        // call.
        case DisposableKind::Routine: StopRoutine(id); break;
        case DisposableKind::None: break;
    }
}

// ---------------------------------------------------------------- Disposable

void Disposable::Dispose() {
    Scheduler* s = Scheduler::TryCurrent();
    // Ids are counted per scheduler, so the serial keeps an old handle from hitting the same
    // number in a newer engine. The handle is not changed, and Valid stays true after disposal.
    if (!s || s->serial_ != serial_ || kind_ == DisposableKind::None) return;
    s->DisposeTarget(kind_, id_);
}

bool Disposable::IsActive() const {
    Scheduler* current = Scheduler::TryCurrent();
    if (!current || current->serial_ != serial_) return false;
    Scheduler& s = *current;
    switch (kind_) {
        case DisposableKind::Timer: return s.timers_.count(id_) != 0;
        case DisposableKind::Routine: return s.IsRoutineRunning(id_);
        case DisposableKind::FrameStream:
            for (auto& st : s.frameStreams_)
                if (st.id == id_) return st.alive;
            return false;
        case DisposableKind::FixedStream:
            for (auto& st : s.fixedStreams_)
                if (st.id == id_) return st.alive;
            return false;
        case DisposableKind::None: return false;
    }
    return false;
}

// ---------------------------------------------------------------- tasks

void detail::PromiseBase::ReportUnobservedError() noexcept {
    try {
        // Rethrown only to sort the error by type; `error` must be set. Cancelled is a normal end
        // and is not logged.
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
    } catch (const std::exception& e) {
        LogError(fmt::format("An asynchronous operation failed and nobody waited for it: {}", e.what()));
    } catch (...) {
        LogError("An asynchronous operation failed and nobody waited for it");
    }
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (const Cancelled&) {
            // Cancellation ends the wait at once, without waiting for the remaining tasks.
            throw;
        } catch (...) {
            // Other failures are held back until all tasks were awaited. The first in list order
            // wins, not the earliest in time, and later ones are dropped.
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace engine
