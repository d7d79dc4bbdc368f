#pragma once
// The play's numbers: score and the cat's blood, told to the observers on every change.
#include <cstdint>

#include "game/util/ObserverList.h"

namespace sudsy {

// The interfaces live here so that they read as Scoring::iScoreObserver / Scoring::iScoreSubject.
struct ScoringInterfaces {
    class iScoreObserver {
    public:
        virtual ~iScoreObserver() = default;
        virtual void NotifiedScore(int32_t score) = 0;
        virtual void NotifiedBlood(int32_t blood) = 0;
    };
    class iScoreSubject {
    public:
        virtual ~iScoreSubject() = default;
        virtual void Register(iScoreObserver* observer) = 0;
        virtual void UnRegister(iScoreObserver* observer) = 0;
        virtual void NotifyScore(int32_t score) = 0;
        virtual void NotifyBlood(int32_t blood) = 0;
    };
};

class Scoring final : public ScoringInterfaces, public ScoringInterfaces::iScoreSubject {
public:
    static constexpr int32_t SetBlood = 100;  // full blood

    int32_t Score() const { return score; }
    int32_t Blood() const { return blood; }

    void AddScore(int32_t value);
    // Blood is not clamped: it may go below 0 and observers are told so.
    void MinusBlood(int32_t value);
    void ResetScore();
    void ResetBlood();

    // Appends an observer not yet present and at once tells it the score (not the blood).
    void Register(iScoreObserver* observer) override;
    void UnRegister(iScoreObserver* observer) override;
    void NotifyScore(int32_t value) override;
    void NotifyBlood(int32_t value) override;
    bool IsRegistered(iScoreObserver* observer) const { return observers.Contains(observer); }

    // Direct changes without notifying (the stage manager notifies itself, in its own order).
    void SetScoreValue(int32_t value) { score = value; }
    void SetBloodValue(int32_t value) { blood = value; }

private:
    int32_t score = 0;
    int32_t blood = SetBlood;
    ObserverList<iScoreObserver> observers;
};

}  // namespace sudsy
