#pragma once
// Counts a length of time down to zero in exact decimal seconds, one fixed step at a time:
// a start callback, a periodic callback every EverySecond, and an ending callback at zero.
// Registered with the UpdateSystem only while it counts. Main thread only; callbacks run inside
// the fixed step, and one that adds to its own list is first called the next time.
#include <functional>
#include <vector>

#include "engine/core/Decimal.h"
#include "game/core/IUpdateMono.h"

namespace sudsy {

class CountdownTimer final : public IUpdateMono {
public:
    using Decimal = engine::Decimal;
    using Callback = std::function<void()>;

    CountdownTimer(Decimal second, Decimal remain);
    CountdownTimer(Decimal second, Decimal remain, Callback endingRecall);
    CountdownTimer(Decimal second, Decimal remain, Callback endingRecall, Decimal everySecond,
                   Callback fixedRecall);
    ~CountdownTimer() override;
    CountdownTimer(const CountdownTimer&) = delete;
    CountdownTimer& operator=(const CountdownTimer&) = delete;

    // startSecond = second; remainSecond = second when remain is exactly -1, else remain.
    void SetCD(Decimal second, Decimal remain);
    // Appends a callback that Start calls.
    void SetStartRecall(Callback callback) { StartRecall.push_back(std::move(callback)); }
    // Appends a callback called when the time left reaches zero.
    void AddEndRecall(Callback callback) { EndingRecall.push_back(std::move(callback)); }
    // Makes `callback` the only ending callback.
    void SetEndRecall(Callback callback);
    // Sets the period of the periodic callback, restarts its phase and appends `fixedRecall`.
    void SetFixedRecall(Decimal everySecond, Callback fixedRecall);

    // Starts counting (registering once with the dispatcher) and calls the start callbacks.
    void Start();
    // Stops counting and leaves the dispatcher; no callback.
    void Stop();
    // Back to the full length; counting or not stays as it is.
    void Reset();
    // Sets the time left, keeping the time counted since the last periodic call.
    void Resset(Decimal remain);
    // Reset, then Start.
    void ReStart();

    // Whether it counts.
    bool IsCDIng() const { return isCDing; }
    // The time left; after the end it may be below zero until a reset.
    Decimal RemainSecond() const { return remainSecond; }
    // Time left over the full length: 1 when full, 0 or less when run out; 0 for no length.
    Decimal RemainderPercent() const;

    // Dispatch: nothing per frame; the count moves one fixed step at a time while counting,
    // and the dispatcher calls it only while IsEnable and IsActive (both: counting) hold.
    void UpdateDo() override {}
    void FixedUpdateDo() override;
    bool IsEnable() override { return isCDing; }
    bool IsActive() override { return isCDing; }

    std::vector<Callback> StartRecall;
    std::vector<Callback> EndingRecall;
    std::vector<Callback> FixedRecall;

private:
    static void Call(const std::vector<Callback>& list);
    Decimal Step();

    bool isCDing = false;
    Decimal startSecond;
    Decimal remainSecond;
    Decimal EverySecond;
    Decimal CheckSecond;
    float stepSource_ = -1;
    Decimal step_;
};

}  // namespace sudsy
