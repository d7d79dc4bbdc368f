#pragma once
// A money amount as an exact rational with a displayed amount that counts up towards it, and
// the observer pairs for money, displayed money, money per unit, level, experience and
// displayed experience.
#include <cstdint>

#include <gmpxx.h>

#include "engine/task/Disposable.h"
#include "game/core/Singleton.h"
#include "game/util/ObserverList.h"

namespace sudsy {

class IMoneyObserver {
public:
    virtual ~IMoneyObserver() = default;
    virtual void OnMoneyChange(const mpq_class& money) = 0;
};
class IShowMoneyObserver {
public:
    virtual ~IShowMoneyObserver() = default;
    virtual void OnShowMoneyChange(const mpq_class& money) = 0;
};
class IMoneyPerObserver {
public:
    virtual ~IMoneyPerObserver() = default;
    virtual void OnMoneyPerChange(const mpq_class& moneyPer) = 0;
};
class ILevelObserver {
public:
    virtual ~ILevelObserver() = default;
    virtual void OnLevelChange(int32_t level) = 0;
};
class IExpObserver {
public:
    virtual ~IExpObserver() = default;
    virtual void OnExpChange(int32_t exp) = 0;
};
class IShowExpObserver {
public:
    virtual ~IShowExpObserver() = default;
    virtual void OnShowExpChange(float exp) = 0;
};

class IMoneySubject {
public:
    virtual ~IMoneySubject() = default;
    virtual void RegisterMoney(IMoneyObserver* o) = 0;
    virtual void UnRegisterMoney(IMoneyObserver* o) = 0;
    virtual void NotifyMoney(const mpq_class& money) = 0;
};
class IShowMoneySubject {
public:
    virtual ~IShowMoneySubject() = default;
    virtual void RegisterShowMoney(IShowMoneyObserver* o) = 0;
    virtual void UnRegisterShowMoney(IShowMoneyObserver* o) = 0;
    virtual void NotifyShowMoney(const mpq_class& money) = 0;
};
class IMoneyPerSubject {
public:
    virtual ~IMoneyPerSubject() = default;
    virtual void RegisterMoneyPer(IMoneyPerObserver* o) = 0;
    virtual void UnRegisterMoneyPer(IMoneyPerObserver* o) = 0;
    virtual void NotifyMoneyPer(const mpq_class& moneyPer) = 0;
};
class ILevelSubject {
public:
    virtual ~ILevelSubject() = default;
    virtual void RegisterLevel(ILevelObserver* o) = 0;
    virtual void UnRegisterLevel(ILevelObserver* o) = 0;
    virtual void NotifyLevel(int32_t level) = 0;
};
class IExpSubject {
public:
    virtual ~IExpSubject() = default;
    virtual void RegisterExp(IExpObserver* o) = 0;
    virtual void UnRegisterExp(IExpObserver* o) = 0;
    virtual void NotifyExp(int32_t exp) = 0;
};
class IShowExpSubject {
public:
    virtual ~IShowExpSubject() = default;
    virtual void RegisterShowExp(IShowExpObserver* o) = 0;
    virtual void UnRegisterShowExp(IShowExpObserver* o) = 0;
    virtual void NotifyShowExp(float exp) = 0;
};

class ValueSystem final : public Singleton<ValueSystem>,
                          public IMoneySubject,
                          public IShowMoneySubject,
                          public IMoneyPerSubject,
                          public IExpSubject,
                          public IShowExpSubject,
                          public ILevelSubject {
public:
    static constexpr std::string_view kTypeName = "ValueSystem";
    static constexpr int SpaceCount = 10;
    static constexpr float TweenShowMoneyTime = 0.25f;

    ValueSystem() = default;
    ~ValueSystem() override;

    // The true amount of money.
    const mpq_class& Money() const { return money; }
    // Sets the true amount and announces it to the money observers.
    void SetMoney(const mpq_class& value);
    // The amount on display, which counts up towards Money.
    const mpq_class& ShowMoney() const { return showMoney; }
    // Sets the displayed amount and announces it to the displayed-money observers.
    void SetShowMoney(const mpq_class& value);
    // The experience on display.
    float ShowExp() const { return showExp; }
    // Sets the displayed experience and announces it to its observers.
    void SetShowExp(float value);

    // The displayed amount takes the true amount and is announced.
    void Init();
    // Adds and counts the display up in at most ten steps of 0.025 s (game time).
    void AddMoney(const mpq_class& addMoney);
    // Subtracts (never below 0) and puts the display on the new amount at once.
    void MinusMoney(const mpq_class& minusMoney);

    // Each kind of value has its observers: Register adds one (once), UnRegister removes it, and
    // Notify calls every registered one with the value, in the order they were added.
    void RegisterMoney(IMoneyObserver* o) override { MoneyObservers.Add(o); }
    void UnRegisterMoney(IMoneyObserver* o) override { MoneyObservers.Remove(o); }
    void NotifyMoney(const mpq_class& v) override;
    void RegisterShowMoney(IShowMoneyObserver* o) override { ShowMoneyObservers.Add(o); }
    void UnRegisterShowMoney(IShowMoneyObserver* o) override { ShowMoneyObservers.Remove(o); }
    void NotifyShowMoney(const mpq_class& v) override;
    void RegisterMoneyPer(IMoneyPerObserver* o) override { MoneyPerObservers.Add(o); }
    void UnRegisterMoneyPer(IMoneyPerObserver* o) override { MoneyPerObservers.Remove(o); }
    void NotifyMoneyPer(const mpq_class& v) override;
    void RegisterLevel(ILevelObserver* o) override { LevelObservers.Add(o); }
    void UnRegisterLevel(ILevelObserver* o) override { LevelObservers.Remove(o); }
    void NotifyLevel(int32_t v) override;
    void RegisterExp(IExpObserver* o) override { ExpObservers.Add(o); }
    void UnRegisterExp(IExpObserver* o) override { ExpObservers.Remove(o); }
    void NotifyExp(int32_t v) override;
    void RegisterShowExp(IShowExpObserver* o) override { ShowExpObservers.Add(o); }
    void UnRegisterShowExp(IShowExpObserver* o) override { ShowExpObservers.Remove(o); }
    void NotifyShowExp(float v) override;

private:
    void StartCountUp(int steps);

    mpq_class money = 0;
    mpq_class showMoney = 0;
    float showExp = 0;
    mpq_class TweenMoneySpace = 0;
    engine::Disposable countUp_;
    const float waitseconds = TweenShowMoneyTime / SpaceCount;
    ObserverList<IMoneyObserver> MoneyObservers;
    ObserverList<IShowMoneyObserver> ShowMoneyObservers;
    ObserverList<IMoneyPerObserver> MoneyPerObservers;
    ObserverList<ILevelObserver> LevelObservers;
    ObserverList<IExpObserver> ExpObservers;
    ObserverList<IShowExpObserver> ShowExpObservers;
};

}  // namespace sudsy
