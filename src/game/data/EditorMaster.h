#pragma once
// The two save slots as files in the data folder, "GameSave1.dat" and "GameSave2.dat", used
// when the game runs inside the editor. Same slot logic as RootMaster; every file is replaced
// whole (written beside it, then renamed over it), so a crash never leaves half a file.
#include <filesystem>
#include <string_view>

#include "game/data/SLMaster.h"

namespace sudsy {

class EditorMaster final : public SLMaster {
public:
    static constexpr std::string_view FileName1 = "GameSave1.dat";
    static constexpr std::string_view FileName2 = "GameSave2.dat";

    // Joins the file names to the device's data folder.
    EditorMaster();

    const std::filesystem::path& PathFile1() const { return pathFile1_; }
    const std::filesystem::path& PathFile2() const { return pathFile2_; }
    const std::filesystem::path& UsePath() const;        // PathFile2 when IsLoadBackupData
    const std::filesystem::path& UsePathBackup() const;  // the other one

    PlayerData Load() override { return LoadFile(UsePath(), UsePathBackup()); }
    void Save(const PlayerData& data) override { SaveFile(UsePath(), UsePathBackup(), data); }
    void DeleteSave() override;

private:
    static PlayerData LoadFile(const std::filesystem::path& path, const std::filesystem::path& backup);
    static void SaveFile(const std::filesystem::path& path, const std::filesystem::path& backup,
                         const PlayerData& data);

    std::filesystem::path pathFile1_;
    std::filesystem::path pathFile2_;
};

}  // namespace sudsy
