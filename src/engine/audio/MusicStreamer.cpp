/*
 * Keeps a list of live streams topped up, either from a loop on the pool's thread or on the
 * caller's thread through FillNow. Start, SetOnWorker and the end of a stall go through Kick,
 * which submits Run if the loop is off and has work. Run leaves when the list is empty, the worker
 * is switched off or the object is being destroyed. One mutex guards the list and the plain flags,
 * and is released while decoding.
 */
#include "engine/audio/MusicStreamer.h"

#include <algorithm>
#include <chrono>

namespace engine {

namespace {
// A tenth of the ring: the worker keeps it nearly full and wakes rarely.
constexpr auto kRefillPeriod = std::chrono::milliseconds(50);
}  // namespace

MusicStreamer::MusicStreamer() { live_.reserve(8); }

MusicStreamer::~MusicStreamer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // pool_ goes first and joins the worker.
}

std::shared_ptr<MusicStream> MusicStreamer::Start(std::shared_ptr<const MusicFile> file) {
    auto stream = std::make_shared<MusicStream>(std::move(file));
    std::lock_guard lock(mutex_);
    live_.push_back(stream);
    Kick();
    return stream;
}

void MusicStreamer::Forget(const MusicStream* stream) {
    std::lock_guard lock(mutex_);
    std::erase_if(live_, [stream](const std::shared_ptr<MusicStream>& s) { return s.get() == stream; });
}

void MusicStreamer::SetOnWorker(bool onWorker) {
    onWorker_.store(onWorker, std::memory_order_release);
    std::unique_lock lock(mutex_);
    Kick();
    // Back to offline filling: the worker must be out of the streams first, as each has one
    // producer at a time.
    if (!onWorker) wake_.wait(lock, [this] { return !running_; });
}

void MusicStreamer::FillNow() {
    if (OnWorker() || stalled_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    for (const auto& stream : live_) stream->Fill();
}

void MusicStreamer::SetStalled(bool stalled) {
    stalled_.store(stalled, std::memory_order_release);
    std::lock_guard lock(mutex_);
    if (!stalled) Kick();
}

void MusicStreamer::Kick() {
    kicked_ = true;
    if (!running_ && !stopping_ && !live_.empty() && onWorker_.load(std::memory_order_acquire)) {
        // Set before the lock is released, so a second kick cannot queue a second loop.
        running_ = true;
        pool_.Submit([this] { Run(); });
    }
    wake_.notify_all();
}

void MusicStreamer::Run() {
    std::vector<std::shared_ptr<MusicStream>> round;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_ || live_.empty() || !onWorker_.load(std::memory_order_acquire)) break;
        // The copied pointers keep a stream alive if Forget drops it mid-round. Clearing kicked_
        // before unlocking means a kick during the fill ends the wait at once.
        round.assign(live_.begin(), live_.end());
        kicked_ = false;
        lock.unlock();
        if (!stalled_.load(std::memory_order_acquire))
            for (const auto& stream : round) stream->Fill();
        round.clear();
        rounds_.fetch_add(1, std::memory_order_release);
        lock.lock();
        wake_.wait_for(lock, kRefillPeriod, [this] { return stopping_ || kicked_; });
    }
    // Cleared under the same lock as the exit test, so a later Kick submits a new loop.
    running_ = false;
    lock.unlock();
    wake_.notify_all();
}

}  // namespace engine
