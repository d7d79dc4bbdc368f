#pragma once
// Counts a length of time down to zero in exact decimal seconds, one fixed step at a time:
// a start callback, a periodic callback every EverySecond, and an ending callback at zero.
// Registered with the UpdateSystem only while it counts.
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
    void SetStartRecall(Callback callback) { StartRecall.push_back(std::move(callback)); }
    void AddEndRecall(Callback callback) { EndingRecall.push_back(std::move(callback)); }
    void SetEndRecall(Callback callback);
    void SetFixedRecall(Decimal everySecond, Callback fixedRecall);

    void Start();
    void Stop();
    void Reset();
    // Keeps the time counted since the last periodic call.
    void Resset(Decimal remain);
    void ReStart();

    bool IsCDIng() const { return isCDing; }
    Decimal RemainSecond() const { return remainSecond; }
    Decimal RemainderPercent() const { return remainSecond / startSecond; }

    // Dispatch: counts on the fixed step only while counting.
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
