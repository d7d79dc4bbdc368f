#include "game/util/CountdownTimer.h"

#include "engine/core/Engine.h"
#include "game/core/UpdateSystem.h"

namespace sudsy {

CountdownTimer::CountdownTimer(Decimal second, Decimal remain) { SetCD(second, remain); }

CountdownTimer::CountdownTimer(Decimal second, Decimal remain, Callback endingRecall)
    : CountdownTimer(second, remain) {
    EndingRecall = {std::move(endingRecall)};
}

CountdownTimer::CountdownTimer(Decimal second, Decimal remain, Callback endingRecall, Decimal everySecond,
                               Callback fixedRecall)
    : CountdownTimer(second, remain, std::move(endingRecall)) {
    SetFixedRecall(everySecond, std::move(fixedRecall));
}

CountdownTimer::~CountdownTimer() {
    // Leave the dispatcher first, without creating one while the engine shuts down.
    if (engine::Engine::TryCurrent() && UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
}

void CountdownTimer::SetCD(Decimal second, Decimal remain) {
    startSecond = second;
    remainSecond = remain == Decimal::FromInt(-1) ? second : remain;
}

void CountdownTimer::SetEndRecall(Callback callback) { EndingRecall = {std::move(callback)}; }

void CountdownTimer::SetFixedRecall(Decimal everySecond, Callback fixedRecall) {
    EverySecond = everySecond;
    CheckSecond = startSecond;
    FixedRecall.push_back(std::move(fixedRecall));
}

void CountdownTimer::Start() {
    isCDing = true;
    UpdateSystem::Instance().AddToList(this);
    Call(StartRecall);
}

void CountdownTimer::Stop() {
    isCDing = false;
    if (UpdateSystem::HasInstance()) UpdateSystem::Instance().RemoveFormList(this);
}

void CountdownTimer::Reset() {
    remainSecond = startSecond;
    CheckSecond = startSecond;
}

void CountdownTimer::Resset(Decimal remain) {
    const Decimal counted = CheckSecond - remainSecond;
    remainSecond = remain;
    CheckSecond = remain + counted;
}

void CountdownTimer::ReStart() {
    Reset();
    Start();
}

CountdownTimer::Decimal CountdownTimer::Step() {
    // Converted once per step length: the float step to 7 significant digits (0.02 -> 0.02).
    const float source = engine::Engine::Current().time().FixedDeltaTime();
    if (source != stepSource_) {
        stepSource_ = source;
        step_ = Decimal::FromFloat(source);
    }
    return step_;
}

void CountdownTimer::FixedUpdateDo() {
    if (!isCDing) return;
    remainSecond = remainSecond - Step();
    if (remainSecond <= Decimal()) {
        Stop();
        Call(EndingRecall);
    }
    // Runs in the same step even when the count has just ended.
    if (CheckSecond - remainSecond >= EverySecond) {
        Call(FixedRecall);
        CheckSecond = remainSecond;
    }
}

CountdownTimer::Decimal CountdownTimer::RemainderPercent() const {
    // A timer of no length has nothing left of it.
    if (startSecond == Decimal()) return Decimal();
    return remainSecond / startSecond;
}

void CountdownTimer::Call(const std::vector<Callback>& list) {
    // A callback may replace or extend the very list being called: call the list as it was, so
    // what it adds runs from the next call on and what it replaces is not destroyed mid-call.
    if (list.empty()) return;
    const std::vector<Callback> snapshot = list;
    for (const auto& callback : snapshot)
        if (callback) callback();
}

}  // namespace sudsy
