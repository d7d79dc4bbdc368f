/*
 * Keeps preferences in a map from key to either an integer or a text. Writes, deletes and Save()
 * first ask Refuse(), and both typed reads share Read(), so each failure switch is tested in one
 * place.
 */
#include "engine/device/MemoryPreferenceStore.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

bool MemoryPreferenceStore::Refuse(std::string_view what) {
    if (!failWrites_) return false;
    LogError(fmt::format("Preferences (memory): {} failed: writes are switched off", what));
    return true;
}

template <class T>
ReadResult<T> MemoryPreferenceStore::Read(std::string_view key) {
    if (failReads_) return ReadResult<T>::Fail(fmt::format("Preferences (memory): reading {} failed: reads are switched off", key));
    auto it = values_.find(key);
    if (it == values_.end()) return ReadResult<T>::Missing();
    // get_if gives null for the other type, so after SetInt("a", 1) ReadString("a") reports a
    // missing value, not a failure.
    const auto* v = std::get_if<T>(&it->second);
    return v ? ReadResult<T>::Hit(*v) : ReadResult<T>::Missing();
}

ReadResult<int64_t> MemoryPreferenceStore::ReadInt(std::string_view key) { return Read<int64_t>(key); }
ReadResult<std::string> MemoryPreferenceStore::ReadString(std::string_view key) { return Read<std::string>(key); }

bool MemoryPreferenceStore::SetInt(std::string_view key, int64_t value) {
    if (Refuse("writing")) return false;
    // Replaces a value of either type, so a key holds one type at a time.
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
    // Deleting an absent key changes nothing and still succeeds.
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
