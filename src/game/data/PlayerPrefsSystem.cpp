#include "game/data/PlayerPrefsSystem.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/data/ClassLevel.h"

namespace sudsy {

namespace {

// Stands in when no store is installed, so settings still work for the run.
class RunOnlyStore final : public engine::PreferenceStore {
public:
    bool HasKey(std::string_view key) override { return values_.count(std::string(key)) != 0; }
    int64_t GetInt(std::string_view key, int64_t fallback) override {
        auto it = values_.find(std::string(key));
        if (it == values_.end() || !it->second.isInt) return fallback;
        return it->second.number;
    }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        auto it = values_.find(std::string(key));
        if (it == values_.end() || it->second.isInt) return std::string(fallback);
        return it->second.text;
    }
    bool SetInt(std::string_view key, int64_t value) override {
        values_[std::string(key)] = {true, value, {}};
        return true;
    }
    bool SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = {false, 0, std::string(value)};
        return true;
    }
    bool DeleteKey(std::string_view key) override {
        values_.erase(std::string(key));
        return true;
    }
    bool DeleteAll() override {
        values_.clear();
        return true;
    }
    bool Save() override { return true; }

private:
    struct Value {
        bool isInt;
        int64_t number;
        std::string text;
    };
    std::map<std::string, Value> values_;
};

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

}  // namespace

engine::PreferenceStore& PlayerPrefsSystem::Store() {
    engine::Engine& e = engine::Engine::Current();
    if (auto* store = e.TryService<engine::PreferenceStore>()) return *store;
    engine::LogWarning("No preference store installed: settings and saves last for this run only");
    e.SetService<engine::PreferenceStore>(std::make_unique<RunOnlyStore>());
    return *e.TryService<engine::PreferenceStore>();
}

bool PlayerPrefsSystem::GetBool(std::string_view key) { return Store().GetInt(key, 0) != 0; }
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
    return static_cast<int32_t>(Store().GetInt(kShowInterstitialTimes, 0));
}
void PlayerPrefsSystem::SetShowInterstitialTimes(int32_t value) { Store().SetInt(kShowInterstitialTimes, value); }

eLanguage PlayerPrefsSystem::NowLanguage() {
    const std::string text = Store().GetString(kNowLanguage, "ZH_TW");
    return EnumParse<eLanguage>(text).value_or(eLanguage::ZH_TW);
}
void PlayerPrefsSystem::SetNowLanguage(eLanguage value) { Store().SetString(kNowLanguage, EnumToString(value)); }

bool PlayerPrefsSystem::IsNewData() { return IsNewDataFlag().Get(); }
void PlayerPrefsSystem::SetIsNewData(bool value) { IsNewDataFlag().Set(value); }
bool PlayerPrefsSystem::IsLoading() { return IsLoadingFlag().Get(); }
void PlayerPrefsSystem::SetIsLoading(bool value) { IsLoadingFlag().Set(value); }
bool PlayerPrefsSystem::IsDelete() { return IsDeleteFlag().Get(); }
void PlayerPrefsSystem::SetIsDelete(bool value) { IsDeleteFlag().Set(value); }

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
    for (std::string_view key :
         {kIsMuteBGM, kIsMuteSound, kIsLoadBackupData, kNowLanguage, kIsRate, kShowInterstitialTimes})
        store.DeleteKey(key);
    SetIsDelete(true);
    engine::LogInfo("Delete All PlayerPrefs");
}

}  // namespace sudsy
