/*
 * Stores deferred actions and starts them one at a time. The first AddToLine sets isLiningUp and
 * schedules a run for the next fixed tick; while the flag is set, later calls just store their
 * entry, because RemoveAction starts the next one. While control is taken, entries collect without
 * running, and ControllingObserver(false) runs the first.
 */
#include "game/ui/UiLineUp.h"

#include "engine/task/Task.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

engine::Task<void> AfterFixedTick(std::function<void()> then) {
    co_await engine::NextFixedStep{};
    then();
}

}  // namespace

void UiLineUp::AddToLine(eUI ui, Entry entry) {
    actions.emplace(static_cast<int>(ui), std::move(entry));  // a waiting entry keeps its place
    if (isLiningUp) return;
    isLiningUp = true;
    if (!canExecuteAction_) return;
    Wait();
    if (station_) station_->NotifyUIOpen(true);
}

void UiLineUp::Wait() {
    // The station owns the line-up: a run whose station is gone does nothing.
    engine::Ref<UIStation> station(station_);
    // Read now because an empty reference later would not tell a station destroyed meanwhile from
    // one that was null all along.
    const bool owned = station_ != nullptr;
    AfterFixedTick([this, station, owned] {
        if (owned && (!station || station->LineUp() != this)) return;
        ExecuteAction();
    });
}

void UiLineUp::ExecuteAction() {
    if (actions.empty()) return;
    // The member order decides: with Reward (6) and Quit (1) waiting, Quit runs.
    for (eUI member : aUIAttribute::kMembers) {
        auto it = actions.find(static_cast<int>(member));
        if (it == actions.end()) continue;
        Entry entry = it->second;  // the action may remove its own entry
        if (entry.first) entry.first(entry.second);
        return;
    }
}

void UiLineUp::RemoveAction(eUI ui) {
    actions.erase(static_cast<int>(ui));
    if (actions.empty()) {
        isLiningUp = false;
        if (station_) station_->NotifyUIOpen(false);
    } else if (canExecuteAction_) {
        ExecuteAction();
    }
}

void UiLineUp::ControllingObserver(bool controlling) {
    canExecuteAction_ = !controlling;
    if (!controlling) ExecuteAction();
}

}  // namespace sudsy
