#pragma once
// Keeps every playing music stream decoded ahead.
//
// While a sound device pulls samples on its own thread, the streams are refilled on a worker:
// the audio system's own one-thread WorkerPool, kept apart from the asset store's so that a big
// load (an atlas rasterising on every store thread) never holds the music up. The worker tops
// every stream up when one starts and then every few tens of milliseconds while any plays, so
// music goes on through a stalled main thread. Mixed offline (the headless frame clock, tools,
// tests), the mixer fills them itself before each block (FillNow), so the output does not depend
// on timing and is the same on every run.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets/WorkerPool.h"
#include "engine/audio/MusicStream.h"

namespace engine {

class MusicStreamer {
public:
    MusicStreamer();
    ~MusicStreamer();
    MusicStreamer(const MusicStreamer&) = delete;
    MusicStreamer& operator=(const MusicStreamer&) = delete;

    // Main thread: a new play of the file, kept filled until Forget.
    std::shared_ptr<MusicStream> Start(std::shared_ptr<const MusicFile> file);
    void Forget(const MusicStream* stream);

    // Whether the worker fills the streams (a device mixes on its own thread) or FillNow does.
    void SetOnWorker(bool onWorker);
    bool OnWorker() const { return onWorker_.load(std::memory_order_acquire); }
    // Offline mixing: tops every stream up on the calling thread.
    void FillNow();

    // Test hook: while stalled, nothing is refilled, as if the worker were held up.
    void SetStalled(bool stalled);
    // Refill rounds the worker has run (for tests that wait for it).
    uint64_t Rounds() const { return rounds_.load(std::memory_order_acquire); }

private:
    void Kick();  // mutex_ held
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<MusicStream>> live_;  // under mutex_
    bool running_ = false;                            // under mutex_: the worker's loop is on
    bool kicked_ = false;                             // under mutex_
    bool stopping_ = false;                           // under mutex_
    std::atomic<bool> onWorker_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<uint64_t> rounds_{0};
    WorkerPool pool_{1};  // last: joined first
};

}  // namespace engine
