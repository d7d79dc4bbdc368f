#pragma once
// The two save slots as files in the data folder, "GameSave1.dat" and "GameSave2.dat", used
// when the game runs inside the editor. Same slot logic as RootMaster; every file is replaced
// whole (engine::WriteFileAtomically), so a crash never leaves half a file. A file that exists
// but cannot be read is not a missing one: it suspends saving as an unreadable slot does.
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

    PlayerData Load() override { return Settle(ReadFiles()); }
    bool Save(PlayerData& data) override;
    void DeleteSave() override;

private:
    // Reads the slot flag, then the files it names.
    SlotRead ReadFiles() const;
    static SlotRead LoadFile(const std::filesystem::path& path, const std::filesystem::path& backup);
    static bool SaveFile(const std::filesystem::path& path, const std::filesystem::path& backup, bool flag,
                         const PlayerData& data);

    std::filesystem::path pathFile1_;
    std::filesystem::path pathFile2_;
};

}  // namespace sudsy
