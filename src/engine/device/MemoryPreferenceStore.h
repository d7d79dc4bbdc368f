#pragma once
// A preference store in memory, for tests: the same contract as the SQLite store, and writes
// can be made to fail to exercise the callers' failure paths.
#include <map>
#include <string>
#include <variant>

#include "engine/device/PreferenceStore.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool HasKey(std::string_view key) override;
    int64_t GetInt(std::string_view key, int64_t fallback = 0) override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) override;
    bool SetInt(std::string_view key, int64_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

    // While set, every write and delete changes nothing, logs and gives false.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    size_t Size() const { return values_.size(); }

private:
    bool Refuse(std::string_view what);
    std::map<std::string, std::variant<int64_t, std::string>, std::less<>> values_;
    bool failWrites_ = false;
};

}  // namespace engine
