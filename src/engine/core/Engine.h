#pragma once
// The Engine owns all engine state: log, clocks, random generator, scenes, scheduler, input and
// the platform, plus the subsystems that later layers add as services. Tests create and destroy
// engines freely; only one runs at a time and it is reachable as Engine::Current().
//
// One frame, in order: input and window events -> as many fixed steps as game time allows
// (fixed-step streams, physics, fixed-step waits) -> Start of new components -> every-frame
// streams -> due timers, delayed calls and routines -> completions posted to the main thread ->
// tweens -> animators -> render -> capture -> present -> deferred destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/EngineThread.h"
#include "engine/core/Event.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/task/Scheduler.h"

namespace engine {

enum class FramePhase { AfterInput, Physics, Tweens, Animators, Render, Capture, Present, Count };

struct EngineConfig {
    uint64_t seed = 0;
};

class Engine {
public:
    using Config = EngineConfig;

    Engine() : Engine(EngineConfig{}) {}
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    // Different for every engine ever created in this process (handles check it).
    uint64_t Serial() const { return serial_; }
    uint64_t Seed() const { return seed_; }

    Log& log() { return log_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    // A second generator for identifiers and freshly seeded generators, so drawing them does
    // not shift the game's own random sequence.
    Random& entropy() { return entropy_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    ObjectRegistry& objects() { return objects_; }
    Input& input() { return input_; }

    // A headless platform is installed until another one is set.
    void SetPlatform(std::unique_ptr<Platform> platform);
    Platform& platform() { return *platform_; }

    void RunFrame();
    void RunFrames(int64_t count);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    bool IsShuttingDown() const { return shuttingDown_; }
    bool IsApplicationPaused() const { return applicationPaused_; }

    // Called in `phase` of every frame (Physics: of every fixed step), in the order added.
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);
    // Called when the engine is destroyed, after the scenes and before the services, in
    // reverse order of adding (singletons forget their instances here).
    void AddShutdownHook(std::function<void()> hook);

    // Queues an event as if the platform had reported it: it is handled with the next frame's
    // input, after the platform's own events (an ad taking the window's focus).
    void PostPlatformEvent(const PlatformEvent& event) { posted_.push_back(event); }

    // Raised for every platform event before the engine handles it.
    Event<const PlatformEvent&> platformEvent;
    // Raised by SetPlatform while the old platform still exists (what holds its window's
    // resources lets go of them here).
    Event<> platformReplacing;

    // Engine-owned subsystems by type, created on first use (T needs a T(Engine&) constructor)
    // or installed with SetService; destroyed in reverse order of creation.
    template <class T>
    T& Service();
    template <class T>
    T* TryService();
    template <class T>
    void SetService(std::unique_ptr<T> service);

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class T>
    struct ServiceHolder final : ServiceBase {
        explicit ServiceHolder(std::unique_ptr<T> v) : value(std::move(v)) {}
        std::unique_ptr<T> value;
    };
    static size_t NextServiceIndex();
    template <class T>
    static size_t ServiceIndex() {
        static const size_t index = NextServiceIndex();
        return index;
    }
    void Install(size_t index, std::unique_ptr<ServiceBase> holder);
    void HandlePlatformEvent(const PlatformEvent& event);
    void RunHooks(FramePhase phase);

    uint64_t serial_;
    uint64_t seed_;
    Log log_;
    ObjectRegistry objects_;
    Time time_;
    Random random_;
    Random entropy_;
    Input input_;
    Scheduler scheduler_;
    SceneManager scenes_;
    std::unique_ptr<Platform> platform_;
    std::vector<PlatformEvent> events_;
    std::vector<PlatformEvent> posted_;
    std::vector<std::function<void()>> hooks_[static_cast<size_t>(FramePhase::Count)];
    std::vector<std::function<void()>> shutdownHooks_;
    std::vector<std::unique_ptr<ServiceBase>> services_;
    std::vector<size_t> serviceOrder_;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
    bool applicationPaused_ = false;
};

template <class T>
T* Engine::TryService() {
    SUDSY_ENGINE_THREAD_ONLY("Engine::Service");
    const size_t index = ServiceIndex<T>();
    if (index >= services_.size() || !services_[index]) return nullptr;
    return static_cast<ServiceHolder<T>&>(*services_[index]).value.get();
}

template <class T>
T& Engine::Service() {
    if (T* existing = TryService<T>()) return *existing;
    if constexpr (std::is_constructible_v<T, Engine&>) {
        auto created = std::make_unique<T>(*this);
        T& ref = *created;
        Install(ServiceIndex<T>(), std::make_unique<ServiceHolder<T>>(std::move(created)));
        return ref;
    } else {
        static_assert(std::is_constructible_v<T, Engine&>,
                      "this service has no default; install one with SetService first");
    }
}

template <class T>
void Engine::SetService(std::unique_ptr<T> service) {
    Install(ServiceIndex<T>(), std::make_unique<ServiceHolder<T>>(std::move(service)));
}

}  // namespace engine
