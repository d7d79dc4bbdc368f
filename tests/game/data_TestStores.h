#pragma once
// Preference stores for the data tests: a plain in-memory one, and a wrapper that fails one
// chosen call so every step of a save can be made to fail in turn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/PreferenceStore.h"

namespace datatest {

class MemoryStore : public engine::PreferenceStore {
public:
    bool HasKey(std::string_view key) override { return values.count(std::string(key)) != 0; }
    int64_t GetInt(std::string_view key, int64_t fallback) override {
        auto it = values.find(std::string(key));
        if (it == values.end()) return fallback;
        const int64_t* v = std::get_if<int64_t>(&it->second);
        return v ? *v : fallback;
    }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        auto it = values.find(std::string(key));
        if (it == values.end()) return std::string(fallback);
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : std::string(fallback);
    }
    bool SetInt(std::string_view key, int64_t value) override {
        values[std::string(key)] = value;
        return true;
    }
    bool SetString(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        return true;
    }
    bool DeleteKey(std::string_view key) override {
        values.erase(std::string(key));
        return true;
    }
    bool DeleteAll() override {
        values.clear();
        return true;
    }
    bool Save() override { return true; }

    std::map<std::string, std::variant<int64_t, std::string>> values;
};

// Passes every call to `inner` except call number `failAt` (counting from 0): a read gives its
// fallback (HasKey: false), a write reports failure and, when `tear` is set, leaves the first
// half of a text behind, as a medium without atomic writes would.
class FailingStore : public engine::PreferenceStore {
public:
    explicit FailingStore(engine::PreferenceStore& inner) : inner_(inner) {}
    int failAt = -1;
    bool tear = false;
    int calls = 0;
    std::vector<std::string> writes;  // keys written, in order

    bool HasKey(std::string_view key) override { return Fails() ? false : inner_.HasKey(key); }
    int64_t GetInt(std::string_view key, int64_t fallback) override {
        return Fails() ? fallback : inner_.GetInt(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        return Fails() ? std::string(fallback) : inner_.GetString(key, fallback);
    }
    bool SetInt(std::string_view key, int64_t value) override {
        writes.emplace_back(key);
        return Fails() ? false : inner_.SetInt(key, value);
    }
    bool SetString(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        if (!Fails()) return inner_.SetString(key, value);
        if (tear) inner_.SetString(key, value.substr(0, value.size() / 2));
        return false;
    }
    bool DeleteKey(std::string_view key) override { return Fails() ? false : inner_.DeleteKey(key); }
    bool DeleteAll() override { return Fails() ? false : inner_.DeleteAll(); }
    bool Save() override { return Fails() ? false : inner_.Save(); }

private:
    bool Fails() { return calls++ == failAt; }
    engine::PreferenceStore& inner_;
};

// Whether a line of that level contains `part`.
inline bool LineWith(const engine::CaptureSink& log, engine::LogLevel level, std::string_view part) {
    for (const auto& line : log.lines)
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
}
inline int LinesWith(const engine::CaptureSink& log, std::string_view part) {
    int n = 0;
    for (const auto& line : log.lines) n += line.text.find(part) != std::string::npos;
    return n;
}

// Installs a store for the running engine and gives it back.
template <class Store, class... Args>
Store& Install(engine::Engine& e, Args&&... args) {
    auto store = std::make_unique<Store>(std::forward<Args>(args)...);
    Store& ref = *store;
    e.SetService<engine::PreferenceStore>(std::move(store));
    return ref;
}

}  // namespace datatest
