/*
 * Reads and writes the game's settings by key and holds the flags that last for one run. Getters
 * fetch the key from Store() on each call and pass the result through Setting, which turns an
 * absent or failed read into the default and decides whether to warn. Setters write straight
 * through, so there is no cached copy to keep in step. ReadIsLoadBackupData bypasses Setting,
 * because the save slots must tell a failed read from a default.
 */
#include "game/data/PlayerPrefsSystem.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "game/core/ClassLevel.h"

namespace sudsy {

namespace {

// The run's flags sit in function-local statics, so each is built on first use and does not depend
// on the order in which translation units are initialised.
ClassLevel<bool>& IsNewDataFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}
ClassLevel<bool>& IsLoadingFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}
ClassLevel<bool>& IsDeleteFlag() {
    static ClassLevel<bool> flag(false);
    return flag;
}
// A failed settings read has been logged since the last one that worked: an outage of the
// store is told once, not at every access.
ClassLevel<bool>& ReadFailureTold() {
    static ClassLevel<bool> flag(false);
    return flag;
}

}  // namespace

// Gives the installed store, or installs a memory store on the first call that finds none. Later
// calls then find that one, so settings and save slots share it and the warning is not repeated.
engine::PreferenceStore& PlayerPrefsSystem::Store() {
    engine::Engine& e = engine::Engine::Current();
    if (auto* store = e.TryService<engine::PreferenceStore>()) return *store;
    engine::LogWarning("No preference store installed: settings and saves last for this run only");
    e.SetService<engine::PreferenceStore>(std::make_unique<engine::MemoryPreferenceStore>());
    return *e.TryService<engine::PreferenceStore>();
}

template <class T>
T PlayerPrefsSystem::Setting(const engine::ReadResult<T>& read, T fallback) {
    // An absent key is not a failure: it takes the fallback here and also ends an outage, so the
    // next failed read is logged again.
    if (!read.Failed()) {
        ReadFailureTold().Set(false);
        return read.ValueOr(std::move(fallback));
    }
    // An empty reason: the store has said so itself (it could not be opened at all).
    if (!read.error.empty() && !ReadFailureTold().Get())
        engine::LogWarning(read.error + "; settings read their defaults until the store can be read");
    // Set even when nothing was logged here, so a second failure in the same outage stays silent
    // whatever reason it gives.
    ReadFailureTold().Set(true);
    return fallback;
}

engine::ReadResult<bool> PlayerPrefsSystem::ReadIsLoadBackupData() {
    const engine::ReadResult<int64_t> read = Store().ReadInt(kIsLoadBackupData);
    if (read.Failed()) return engine::ReadResult<bool>::Fail(read.error);
    // The status is carried over, so an absent key stays absent with the value false instead of
    // turning into a stored false.
    return engine::ReadResult<bool>{read.status, read.ValueOr(0) != 0, {}};
}

bool PlayerPrefsSystem::GetBool(std::string_view key) { return Setting<int64_t>(Store().ReadInt(key), 0) != 0; }
void PlayerPrefsSystem::SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

bool PlayerPrefsSystem::IsMuteBGM() { return GetBool(kIsMuteBGM); }
void PlayerPrefsSystem::SetIsMuteBGM(bool value) { SetBool(kIsMuteBGM, value); }
bool PlayerPrefsSystem::IsMuteSound() { return GetBool(kIsMuteSound); }
void PlayerPrefsSystem::SetIsMuteSound(bool value) { SetBool(kIsMuteSound, value); }
bool PlayerPrefsSystem::IsLoadBackupData() { return GetBool(kIsLoadBackupData); }
void PlayerPrefsSystem::SetIsLoadBackupData(bool value) { SetBool(kIsLoadBackupData, value); }
bool PlayerPrefsSystem::IsRate() { return GetBool(kIsRate); }
void PlayerPrefsSystem::SetIsRate(bool value) { SetBool(kIsRate, value); }

int32_t PlayerPrefsSystem::ShowInterstitialTimes() {
    // The setter takes an int32_t, so a count stored through it fits this narrowing.
    return static_cast<int32_t>(Setting<int64_t>(Store().ReadInt(kShowInterstitialTimes), 0));
}
void PlayerPrefsSystem::SetShowInterstitialTimes(int32_t value) { Store().SetInt(kShowInterstitialTimes, value); }

eLanguage PlayerPrefsSystem::NowLanguage() {
    const std::string text = Setting<std::string>(Store().ReadString(kNowLanguage), "ZH_TW");
    return EnumParse<eLanguage>(text).value_or(eLanguage::ZH_TW);
}
// Storing the name keeps old settings valid when the enum is reordered, but renaming a member
// makes its stored text fall back to ZH_TW.
void PlayerPrefsSystem::SetNowLanguage(eLanguage value) { Store().SetString(kNowLanguage, EnumToString(value)); }

bool PlayerPrefsSystem::IsNewData() { return IsNewDataFlag().Get(); }
void PlayerPrefsSystem::SetIsNewData(bool value) { IsNewDataFlag().Set(value); }
bool PlayerPrefsSystem::IsLoading() { return IsLoadingFlag().Get(); }
void PlayerPrefsSystem::SetIsLoading(bool value) { IsLoadingFlag().Set(value); }
bool PlayerPrefsSystem::IsDelete() { return IsDeleteFlag().Get(); }
void PlayerPrefsSystem::SetIsDelete(bool value) { IsDeleteFlag().Set(value); }

// Overwrites whatever language is stored, including one the player chose. Chinese without a script
// counts as traditional, and a system language not listed becomes EN.
void PlayerPrefsSystem::SwitchLanguage() {
    using engine::SystemLanguage;
    eLanguage language = eLanguage::EN;
    switch (engine::Engine::Current().Service<engine::Device>().Language()) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseTraditional: language = eLanguage::ZH_TW; break;
        case SystemLanguage::ChineseSimplified: language = eLanguage::ZH_CH; break;
        case SystemLanguage::Japanese: language = eLanguage::JP; break;
        default: language = eLanguage::EN; break;
    }
    SetNowLanguage(language);
}

void PlayerPrefsSystem::DeleteAll() {
    engine::PreferenceStore& store = Store();
    // A new setting key must be added to this list, or it survives the delete. Dropping the slot
    // flag makes GameSave1 the first slot again.
    for (std::string_view key :
         {kIsMuteBGM, kIsMuteSound, kIsLoadBackupData, kNowLanguage, kIsRate, kShowInterstitialTimes})
        store.DeleteKey(key);
    SetIsDelete(true);
    engine::LogInfo("Delete All PlayerPrefs");
}

}  // namespace sudsy
