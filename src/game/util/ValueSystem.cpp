/*
 * Keeps an exact amount and a displayed one: a gain is counted up by a scheduler routine, a loss
 * shows at once. Setters store before they notify, so an observer reading back finds the new
 * value. Level, experience and money-per notifications only pass their argument on.
 */
#include "game/util/ValueSystem.h"

#include "engine/core/Rational.h"
#include "engine/task/Task.h"

namespace sudsy {

// The routine captures this, so it is disposed with its owner.
ValueSystem::~ValueSystem() { countUp_.Dispose(); }

void ValueSystem::SetMoney(const mpq_class& value) {
    money = value;
    NotifyMoney(money);
}

void ValueSystem::SetShowMoney(const mpq_class& value) {
    showMoney = value;
    NotifyShowMoney(showMoney);
}

void ValueSystem::SetShowExp(float value) {
    showExp = value;
    NotifyShowExp(showExp);
}

void ValueSystem::Init() {
    showMoney = money;
    NotifyShowMoney(showMoney);
}

void ValueSystem::AddMoney(const mpq_class& addMoney) {
    SetMoney(money + addMoney);
    const mpq_class diff = money - showMoney;
    int steps = 0;
    // The gap includes what an unfinished count-up left: money 100, shown 80, plus 20 makes 40, so
    // ten steps of 4.
    if (diff >= SpaceCount) {
        TweenMoneySpace = mpq_class(engine::RoundToWhole(diff / SpaceCount));
        steps = SpaceCount;
    } else {
        TweenMoneySpace = 1;
        // Amounts are whole numbers; a fraction counts by its whole part.
        const mpz_class whole = diff.get_num() / diff.get_den();
        // A gap of 7 takes seven steps of 1; a display level or ahead takes none.
        steps = whole > 0 ? static_cast<int>(whole.get_si()) : 0;
    }
    // Two live routines would both advance showMoney, so the old one goes first.
    countUp_.Dispose();
    StartCountUp(steps);
}

void ValueSystem::StartCountUp(int steps) {
    countUp_ = engine::Engine::Current().scheduler().StartRoutine([this, steps]() -> engine::Task<void> {
        for (int i = 0; i < steps; ++i) {
            SetShowMoney(showMoney + TweenMoneySpace);
            co_await engine::WaitSeconds(waitseconds);
        }
        // Rounded steps can miss the target; this lands exactly on it.
        SetShowMoney(money);
    });
}

void ValueSystem::MinusMoney(const mpq_class& minusMoney) {
    SetMoney(money - minusMoney);
    if (money < 0) SetMoney(0);
    SetShowMoney(money);
}

void ValueSystem::NotifyMoney(const mpq_class& v) {
    MoneyObservers.ForEach([&](IMoneyObserver& o) { o.OnMoneyChange(v); });
}
void ValueSystem::NotifyShowMoney(const mpq_class& v) {
    ShowMoneyObservers.ForEach([&](IShowMoneyObserver& o) { o.OnShowMoneyChange(v); });
}
void ValueSystem::NotifyMoneyPer(const mpq_class& v) {
    MoneyPerObservers.ForEach([&](IMoneyPerObserver& o) { o.OnMoneyPerChange(v); });
}
void ValueSystem::NotifyLevel(int32_t v) {
    LevelObservers.ForEach([&](ILevelObserver& o) { o.OnLevelChange(v); });
}
void ValueSystem::NotifyExp(int32_t v) {
    ExpObservers.ForEach([&](IExpObserver& o) { o.OnExpChange(v); });
}
void ValueSystem::NotifyShowExp(float v) {
    ShowExpObservers.ForEach([&](IShowExpObserver& o) { o.OnShowExpChange(v); });
}

}  // namespace sudsy
