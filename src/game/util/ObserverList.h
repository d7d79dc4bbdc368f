#pragma once
// The observer list that every subject of the game keeps: registration order, no duplicates,
// and notification by index over the live list (an observer added while notifying is called in
// the same round; one removed moves the later ones forward).
#include <algorithm>
#include <vector>

namespace sudsy {

template <class Observer>
class ObserverList {
public:
    // Appends unless present; true when added.
    bool Add(Observer* o) {
        if (Contains(o)) return false;
        list_.push_back(o);
        return true;
    }
    void Remove(Observer* o) {
        auto it = std::find(list_.begin(), list_.end(), o);
        if (it != list_.end()) list_.erase(it);
    }
    bool Contains(Observer* o) const { return std::find(list_.begin(), list_.end(), o) != list_.end(); }
    size_t Size() const { return list_.size(); }
    Observer* At(size_t i) const { return list_[i]; }

    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < list_.size(); ++i) fn(*list_[i]);
    }
    // From the last registered to the first.
    template <class Fn>
    void ForEachReversed(Fn&& fn) const {
        for (size_t i = list_.size(); i-- > 0;) {
            if (i < list_.size()) fn(*list_[i]);
        }
    }

private:
    std::vector<Observer*> list_;
};

}  // namespace sudsy
