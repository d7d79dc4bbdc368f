/*
 * Keeps running totals of score and blood; each change here is stored before the observers are
 * told, so one that reads Scoring back during the call sees the new value.
 */
#include "game/play/Scoring.h"

namespace sudsy {

void Scoring::AddScore(int32_t value) {
    score += value;
    NotifyScore(score);
}

void Scoring::MinusBlood(int32_t value) {
    blood -= value;
    NotifyBlood(blood);
}

void Scoring::ResetScore() {
    score = 0;
    NotifyScore(0);
}

void Scoring::ResetBlood() {
    blood = SetBlood;
    NotifyBlood(SetBlood);
}

void Scoring::Register(iScoreObserver* observer) {
    // A null or repeated observer leaves early and is not told the score again.
    if (!observer || !observers.Add(observer)) return;
    observer->NotifiedScore(score);
}

void Scoring::UnRegister(iScoreObserver* observer) { observers.Remove(observer); }

void Scoring::NotifyScore(int32_t value) {
    observers.ForEach([value](iScoreObserver& o) { o.NotifiedScore(value); });
}

void Scoring::NotifyBlood(int32_t value) {
    observers.ForEach([value](iScoreObserver& o) { o.NotifiedBlood(value); });
}

}  // namespace sudsy
