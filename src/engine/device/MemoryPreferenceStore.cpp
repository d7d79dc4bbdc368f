#include "engine/device/MemoryPreferenceStore.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

bool MemoryPreferenceStore::Refuse(std::string_view what) {
    if (!failWrites_) return false;
    LogError(fmt::format("Preferences (memory): {} failed: writes are switched off", what));
    return true;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

int64_t MemoryPreferenceStore::GetInt(std::string_view key, int64_t fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<int64_t>(&it->second);
    return v ? *v : fallback;
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool MemoryPreferenceStore::SetInt(std::string_view key, int64_t value) {
    if (Refuse("writing")) return false;
    values_.insert_or_assign(std::string(key), value);
    return true;
}

bool MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (Refuse("writing")) return false;
    values_.insert_or_assign(std::string(key), std::string(value));
    return true;
}

bool MemoryPreferenceStore::DeleteKey(std::string_view key) {
    if (Refuse("deleting")) return false;
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool MemoryPreferenceStore::DeleteAll() {
    if (Refuse("deleting everything")) return false;
    values_.clear();
    return true;
}

bool MemoryPreferenceStore::Save() { return !Refuse("saving"); }

}  // namespace engine
