#pragma once
// A map that keeps its keys in insertion order (the order of a JSON document, the order cats
// were added), with constant-time lookup.
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;

    bool Contains(const K& key) const { return index_.count(key) != 0; }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    // Adds at the end when absent; an existing entry is left as it is. True when added.
    bool Insert(K key, V value) {
        if (Contains(key)) return false;
        index_.emplace(key, items_.size());
        items_.emplace_back(std::move(key), std::move(value));
        return true;
    }
    // Sets the value, adding the key at the end when absent.
    V& Set(const K& key, V value) {
        if (V* v = Find(key)) return *v = std::move(value);
        Insert(key, std::move(value));
        return items_.back().second;
    }
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        Insert(key, V{});
        return items_.back().second;
    }
    bool Erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
        return true;
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    const value_type& At(size_t i) const { return items_[i]; }

private:
    std::vector<value_type> items_;
    std::unordered_map<K, size_t> index_;
};

}  // namespace engine
