#pragma once
// The game's settings in the preference store. Every property reads or writes its key on each
// access, so the store is the only copy. True/false is stored as 1/0 and any value other than 0
// reads as true; the language is stored as its member name. A setting that cannot be read (the
// store is locked by another program, say) reads as its default; the first such failure of an
// outage is logged as a warning.
//
// The store is the engine service engine::PreferenceStore (the app installs the SQLite one with
// engine::UseSqlitePreferences; tests install a memory store).
// When none is installed, the settings live in memory for this run and a warning says so.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/device/PreferenceStore.h"
#include "game/data/eLanguage.h"

namespace sudsy {

class PlayerPrefsSystem {
public:
    static constexpr std::string_view kIsMuteBGM = "IsMuteBGM";
    static constexpr std::string_view kIsMuteSound = "IsMuteSound";
    static constexpr std::string_view kIsLoadBackupData = "IsLoadBackupData";
    static constexpr std::string_view kNowLanguage = "NowLanguage";
    static constexpr std::string_view kIsRate = "IsRate";
    static constexpr std::string_view kShowInterstitialTimes = "ShowInterstitialTimes";

    // ---- stored settings (defaults: false, false, false, ZH_TW, false, 0) ----
    static bool IsMuteBGM();
    static void SetIsMuteBGM(bool value);
    static bool IsMuteSound();
    static void SetIsMuteSound(bool value);
    // Which save slot is read first (see RootMaster).
    static bool IsLoadBackupData();
    static void SetIsLoadBackupData(bool value);
    // The same flag, telling a failed read from an absent key: the save slots must know.
    static engine::ReadResult<bool> ReadIsLoadBackupData();
    // A stored text that names no language reads as the default, ZH_TW.
    static eLanguage NowLanguage();
    static void SetNowLanguage(eLanguage value);
    static bool IsRate();
    static void SetIsRate(bool value);
    static int32_t ShowInterstitialTimes();
    static void SetShowInterstitialTimes(int32_t value);

    // ---- flags of this run, not stored ----
    static bool IsNewData();
    static void SetIsNewData(bool value);
    // The game scene is being loaded.
    static bool IsLoading();
    static void SetIsLoading(bool value);
    // Settings or saves were deleted in this run: saving stays off until restart.
    static bool IsDelete();
    static void SetIsDelete(bool value);

    // Stores NowLanguage from the system language.
    static void SwitchLanguage();
    // Deletes every setting key (not the save slots) and sets IsDelete.
    static void DeleteAll();

    // The store the settings and save slots live in.
    static engine::PreferenceStore& Store();

private:
    template <class T>
    static T Setting(const engine::ReadResult<T>& read, T fallback);
    static bool GetBool(std::string_view key);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace sudsy
