/*
 * Brings the engine up as the process-wide current one, drives its frames and takes it down again.
 * RunFrame sets the clock first, then turns platform events into input and component callbacks,
 * and after that alternates between the scheduler and the phase hooks, through which other systems
 * join the frame. Services live in slots numbered by type and are filled on demand. The
 * current-engine pointer stays set until the scenes, hooks and services are gone, so their
 * teardown code can still reach the engine.
 */
#include "engine/core/Engine.h"

#include <atomic>
#include <cassert>

#include "engine/base/StartupProfile.h"
#include "engine/core/Component.h"
#include "engine/platform/HeadlessPlatform.h"

namespace engine {

namespace {
// Atomic because any thread may log, and logging finds the running engine.
std::atomic<Engine*> g_current{nullptr};
// Incremented before use and not reset when an engine ends, so serials start at 1.
std::atomic<uint64_t> g_serial{0};
}  // namespace

// The scheduler receives time_ and serial_, which must therefore stay declared before it in the
// class. The entropy generator mixes a constant into the seed, so it is as repeatable as the main
// one but starts from a different seed.
Engine::Engine(Config config)
    : serial_(++g_serial),
      seed_(config.seed),
      random_(config.seed),
      entropy_(config.seed ^ 0x5EED0F5D5Dull),
      scheduler_(time_, serial_),
      platform_(std::make_unique<HeadlessPlatform>()) {
    assert(!g_current && "only one Engine runs at a time");
    g_current = this;
    Log::SetCurrent(&log_);
    Scheduler::SetCurrent(&scheduler_);
    ClaimEngineThread();
    log_.SetFrameSource(time_.FrameCounter());
    events_.reserve(64);
}

Engine::~Engine() {
    // Set before anything is torn down, so callbacks run from here on can tell that the engine is
    // closing.
    shuttingDown_ = true;
    scenes_.DestroyEverything();
    scheduler_.Shutdown();
    for (auto it = shutdownHooks_.rbegin(); it != shutdownHooks_.rend(); ++it) (*it)();
    shutdownHooks_.clear();
    scheduler_.Shutdown();  // waits started by the hooks
    // Slots are numbered by the first use of a type in the process, not by creation in this
    // engine, so clearing the vector alone would not keep the reverse order.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
    services_.clear();
    ReleaseEngineThread();
    // The remaining members, among them the platform and the log, are destroyed after this body,
    // when TryCurrent() already returns null.
    g_current = nullptr;
    Scheduler::SetCurrent(nullptr);
    Log::SetCurrent(nullptr);
}

// Requires a running engine, which is checked by assert alone; code that may run without one uses
// TryCurrent(), as DateTime::Now does.
Engine& Engine::Current() {
    Engine* current = g_current;
    assert(current && "no Engine is running");
    return *current;
}

Engine* Engine::TryCurrent() { return g_current; }

// The counter is shared by the whole process, so a type keeps its index across engines and an
// engine may have empty slots for types it has not used.
size_t Engine::NextServiceIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::Install(size_t index, std::unique_ptr<ServiceBase> holder) {
    SUDSY_ENGINE_THREAD_ONLY("Engine::SetService");
    if (index >= services_.size()) services_.resize(index + 1);
    // A replacement keeps the place of the first service in the destruction order. The assignment
    // below destroys the old service, so references to it end here.
    if (!services_[index]) serviceOrder_.push_back(index);
    services_[index] = std::move(holder);
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
    platformReplacing.Invoke();
    platform_ = std::move(platform);
}

void Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    hooks_[static_cast<size_t>(phase)].push_back(std::move(hook));
}

void Engine::AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

void Engine::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i) {
        // A hook that throws a std::exception is logged and the next hook still runs. This covers
        // hooks only, not the scheduler and scene calls in RunFrame.
        try {
            list[i]();
        } catch (const std::exception& e) {
            log_.Error(fmt::format("An engine system failed: {}", e.what()));
        }
    }
}

void Engine::HandlePlatformEvent(const PlatformEvent& e) {
    platformEvent.Invoke(e);
    using T = PlatformEvent::Type;
    switch (e.type) {
        case T::PointerDown: input_.AddPointer({PointerSample::Phase::Down, e.pointerId, e.position}); break;
        case T::PointerUp: input_.AddPointer({PointerSample::Phase::Up, e.pointerId, e.position}); break;
        case T::PointerMove: input_.AddPointer({PointerSample::Phase::Move, e.pointerId, e.position}); break;
        case T::Wheel: input_.AddPointer({PointerSample::Phase::Wheel, e.pointerId, e.position, e.wheel}); break;
        case T::KeyDown: input_.SetKey(e.key, true); break;
        case T::KeyUp: input_.SetKey(e.key, false); break;
        case T::FocusGained:
        case T::FocusLost: {
            const bool focused = e.type == T::FocusGained;
            scenes_.Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
            break;
        }
        case T::Pause:
        case T::Resume: {
            const bool paused = e.type == T::Pause;
            // Stored before the broadcast so that components asking IsApplicationPaused() see the
            // new state.
            applicationPaused_ = paused;
            scenes_.Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
            break;
        }
        // Components hear of the quit before the flag is set. The current frame still runs to its
        // end; RunFrames stops before the next one. A direct RequestQuit() sends no broadcast.
        case T::Quit:
            scenes_.Broadcast([](Component& c) { c.OnApplicationQuit(); });
            RequestQuit();
            break;
        case T::NetworkChange: break;  // read by the device services through platformEvent
    }
}

void Engine::RunFrame() {
    // A start-up frame long enough to matter is named in the profile's timeline.
    struct LongFrameMark {
        const Time& time;
        const double start = StartupProfile::Enabled() ? StartupProfile::Now() : 0;
        // A destructor, so the frame is measured on every way out of RunFrame, including an
        // exception. Frames under 4 ms leave no mark.
        ~LongFrameMark() {
            if (!StartupProfile::Enabled()) return;
            const double seconds = StartupProfile::Now() - start;
            if (seconds >= 0.004) StartupProfile::Mark(fmt::format("frame {} ends, {:.1f} ms", time.FrameCount(), seconds * 1000));
        }
    } mark{time_};
    StartupProfile::Scope profiled("main thread: frame, game and engine work");
    {
        StartupProfile::Scope waiting("main thread: frame pacing (waiting for the next frame)");
        time_.BeginFrame(platform_->AdvanceClock(time_.PacedFrameRate()));
    }
    input_.BeginFrame();
    events_.clear();
    platform_->PollEvents(events_);
    events_.insert(events_.end(), posted_.begin(), posted_.end());
    // Emptied before the events are handled, so an event posted by a handler waits for the next
    // frame.
    posted_.clear();
    for (const auto& e : events_) HandlePlatformEvent(e);
    RunHooks(FramePhase::AfterInput);

    // Runs zero or more times per frame, depending on the time that has built up. Physics comes
    // before the fixed waits, so code resumed there sees the results of this step.
    while (time_.NextFixedStepDue()) {
        time_.BeginFixedStep();
        scheduler_.RunFixedStreams();
        RunHooks(FramePhase::Physics);
        scheduler_.RunFixedWaits();
        time_.EndFixedStep();
    }

    scenes_.RunStarts();
    scheduler_.RunFrameStreams();
    scheduler_.RunDue();
    scheduler_.RunPosted();
    // Tweens and animators come after the scheduled game code, so what that code changed this
    // frame is in place when they run and when the frame is drawn.
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Animators);
    {
        StartupProfile::Scope drawing("main thread: frame, draw and present");
        RunHooks(FramePhase::Render);
        RunHooks(FramePhase::Capture);
        RunHooks(FramePhase::Present);
    }
    // Comes last so that objects awaiting destruction last through the drawing hooks.
    scenes_.FlushDestroyed();
}

void Engine::RunFrames(int64_t count) {
    // The flag is tested before each frame, so after a quit request no further frame starts, and a
    // count of zero or less runs none.
    for (int64_t i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

}  // namespace engine
