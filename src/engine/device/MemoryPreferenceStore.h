#pragma once
// A preference store in memory, for tests: the same contract as the SQLite store, and reads or
// writes can be made to fail to exercise the callers' failure paths.
#include <map>
#include <string>
#include <variant>

#include "engine/device/PreferenceStore.h"

namespace engine {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    ReadResult<int64_t> ReadInt(std::string_view key) override;
    ReadResult<std::string> ReadString(std::string_view key) override;
    bool SetInt(std::string_view key, int64_t value) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;
    bool Save() override;

    // While set, every write and delete changes nothing, logs and gives false.
    void SetFailWrites(bool fail) { failWrites_ = fail; }
    // While set, every read fails (as a locked database would), without a log line.
    void SetFailReads(bool fail) { failReads_ = fail; }
    size_t Size() const { return values_.size(); }

private:
    bool Refuse(std::string_view what);
    template <class T>
    ReadResult<T> Read(std::string_view key);
    std::map<std::string, std::variant<int64_t, std::string>, std::less<>> values_;
    bool failWrites_ = false;
    bool failReads_ = false;
};

}  // namespace engine
