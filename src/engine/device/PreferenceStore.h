#pragma once
// Integers and texts by key that outlive the process. Every write is durable when it returns.
// A key is just a string and values are bound as parameters, so no key or value can change
// what the store does.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(std::string_view key) = 0;
    virtual int64_t GetInt(std::string_view key, int64_t fallback = 0) = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) = 0;
    // False when the write did not reach the disk (the failure is logged).
    virtual bool SetInt(std::string_view key, int64_t value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool DeleteKey(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Writes are durable already; kept for callers that ask explicitly.
    virtual bool Save() = 0;
};

}  // namespace engine
