#pragma once
// Integers and texts by key that outlive the process. Every write is durable when it returns.
// A key is just a string and values are bound as parameters, so no key or value can change
// what the store does.
//
// Reads tell a missing key from a read that failed (a database locked by another program past
// the store's patience, an I/O error): callers that would write over what they could not read
// must see the difference. HasKey, GetInt and GetString are the short forms for settings,
// where a failed read simply means the default.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/device/ReadResult.h"

namespace engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    // Absent also when the key holds the other type.
    virtual ReadResult<int64_t> ReadInt(std::string_view key) = 0;
    virtual ReadResult<std::string> ReadString(std::string_view key) = 0;
    // False when the write did not reach the disk (the failure is logged).
    virtual bool SetInt(std::string_view key, int64_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Writes are durable already; kept for callers that ask explicitly.
    virtual bool Save() = 0;

    // A value of either type under the key; false also when it could not be read.
    bool HasKey(std::string_view key) { return ReadString(key).Found() || ReadInt(key).Found(); }
    int64_t GetInt(std::string_view key, int64_t fallback = 0) { return ReadInt(key).ValueOr(fallback); }
    std::string GetString(std::string_view key, std::string_view fallback = {}) {
        return ReadString(key).ValueOr(std::string(fallback));
    }
};

}  // namespace engine
