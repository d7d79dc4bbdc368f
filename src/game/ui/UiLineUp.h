#pragma once
// The queue of deferred popup openings: one pending opening per kind, run one at a time in the
// order of the kinds' values (not of arrival). An entry stays until its popup closes and calls
// RemoveAction; the next one then runs at once.
#include <any>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "game/ui/IUIOpenObserver.h"
#include "game/ui/eUI.h"

namespace sudsy {

class UIStation;

class UiLineUp final : public IUIControllingObserver {
public:
    using Arguments = std::vector<std::any>;
    using Action = std::function<void(const Arguments&)>;
    using Entry = std::pair<Action, Arguments>;

    // `station` is told when the line-up starts and drains (NotifyUIOpen).
    explicit UiLineUp(UIStation* station) : station_(station) {}

    bool IsLiningUp(eUI ui) const { return actions.count(static_cast<int>(ui)) != 0; }
    bool HasUILiningUp() const { return !actions.empty(); }
    void AddToLine(eUI ui, Entry entry);
    void RemoveAction(eUI ui);
    void ControllingObserver(bool controlling) override;
    bool CanExecuteAction() const { return canExecuteAction_; }
    bool IsRunning() const { return isLiningUp; }

private:
    void ExecuteAction();
    void Wait();  // one fixed tick, then ExecuteAction

    UIStation* station_;
    bool isLiningUp = false;
    std::map<int, Entry> actions;
    bool canExecuteAction_ = true;
};

}  // namespace sudsy
