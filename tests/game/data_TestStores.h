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
    template <class T>
    engine::ReadResult<T> Read(std::string_view key) {
        auto it = values.find(std::string(key));
        if (it == values.end()) return engine::ReadResult<T>::Missing();
        const T* v = std::get_if<T>(&it->second);
        return v ? engine::ReadResult<T>::Hit(*v) : engine::ReadResult<T>::Missing();
    }
    engine::ReadResult<int64_t> ReadInt(std::string_view key) override { return Read<int64_t>(key); }
    engine::ReadResult<std::string> ReadString(std::string_view key) override { return Read<std::string>(key); }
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

// Passes every call to `inner` except call number `failAt` (counting from 0): a read fails, a
// write reports failure and, when `tear` is set, leaves the first half of a text behind, as a
// medium without atomic writes would.
class FailingStore : public engine::PreferenceStore {
public:
    explicit FailingStore(engine::PreferenceStore& inner) : inner_(inner) {}
    int failAt = -1;
    bool failReads = false;  // every read fails while set (a store locked by another program)
    bool tear = false;
    int calls = 0;
    std::vector<std::string> writes;  // keys written, in order

    engine::ReadResult<int64_t> ReadInt(std::string_view key) override {
        return Fails() || failReads ? engine::ReadResult<int64_t>::Fail(Why(key)) : inner_.ReadInt(key);
    }
    engine::ReadResult<std::string> ReadString(std::string_view key) override {
        return Fails() || failReads ? engine::ReadResult<std::string>::Fail(Why(key)) : inner_.ReadString(key);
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
    static std::string Why(std::string_view key) { return "test store: reading " + std::string(key) + " failed"; }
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
