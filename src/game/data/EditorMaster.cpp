/*
 * Loads and saves the player record through two files whose roles swap. A stored flag names the
 * file that is read first and written first, and a complete save writes the same text to both and
 * then flips the flag. Loading falls back to the other file when the first is missing or does not
 * parse. A read error is reported as unreadable instead of as missing, so that existing data is
 * not mistaken for a first start.
 */
#include "game/data/EditorMaster.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/AtomicFile.h"
#include "engine/device/Device.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

namespace fs = std::filesystem;

namespace {

// The text to parse: a leading UTF-8 byte order mark is no part of it.
std::string WithoutBom(const std::string& text) {
    // With position 0, rfind tests only the start of the text and does not search the rest. The
    // mark is three bytes long, hence substr(3).
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) return text.substr(3);
    return text;
}

// Replaces the file whole; false (and logged) on failure.
bool ReplaceFile(const fs::path& path, const std::string& text) {
    const engine::FileWriteResult written = engine::WriteFileAtomically(path, text);
    if (!written) engine::LogInfo(written.error);
    return written.Ok();
}

// Keeps an unreadable file's text beside it, never over another kept text; gives the file name,
// or empty when there was nothing to keep or it could not be kept. A kept file that cannot be
// read fails the whole load (`readError`), so nothing is written over it.
std::string Quarantine(const fs::path& path, const std::string& text, bool& readFailed, std::string& readError) {
    if (text.empty()) return {};
    const SLMaster::QuarantineSpot spot = SLMaster::QuarantineNameFor(
        path.string(), text, [](const std::string& n) { return engine::ReadWholeFile(n); });
    if (spot.readFailed) {
        readFailed = true;
        readError = spot.readError;
        return {};
    }
    if (spot.name.empty()) {
        engine::LogError(fmt::format("Save file {}: every quarantine file is taken; its unreadable text is not kept", path.string()));
        return {};
    }
    // Nothing is written when this text is already kept, so loading the same bad file again adds
    // no further copy.
    if (spot.alreadyKept) return spot.name;
    if (!ReplaceFile(spot.name, text)) {
        engine::LogError(fmt::format("Save file {}: its unreadable text could not be kept as {}", path.string(), spot.name));
        return {};
    }
    return spot.name;
}

}  // namespace

EditorMaster::EditorMaster() {
    const fs::path folder = engine::Engine::Current().Service<engine::Device>().WritableDataFolder();
    pathFile1_ = folder / FileName1;
    pathFile2_ = folder / FileName2;
}

const fs::path& EditorMaster::UsePath() const {
    return PlayerPrefsSystem::IsLoadBackupData() ? pathFile2_ : pathFile1_;
}

const fs::path& EditorMaster::UsePathBackup() const {
    return PlayerPrefsSystem::IsLoadBackupData() ? pathFile1_ : pathFile2_;
}

SLMaster::SlotRead EditorMaster::ReadFiles() const {
    const engine::ReadResult<bool> flag = PlayerPrefsSystem::ReadIsLoadBackupData();
    // An absent flag counts as false and puts GameSave1.dat first. A flag that fails to read stops
    // here, because guessing could pick the older file.
    if (flag.Failed()) return Unreadable(flag.error);
    return flag.ValueOr(false) ? LoadFile(pathFile2_, pathFile1_) : LoadFile(pathFile1_, pathFile2_);
}

SLMaster::SlotRead EditorMaster::LoadFile(const fs::path& path, const fs::path& backup) {
    const engine::ReadResult<std::string> current = engine::ReadWholeFile(path);
    if (current.Failed()) return Unreadable(current.error);
    std::optional<engine::ReadResult<std::string>> backupRead;
    // A missing file means a first start only when the backup is missing too. The backup's result
    // is held in backupRead so that the fallback below does not read it again.
    if (current.Absent()) {
        backupRead = engine::ReadWholeFile(backup);
        if (backupRead->Failed()) return Unreadable(backupRead->error);
        if (backupRead->Absent()) return {};  // the first start
    }

    SlotRead read;
    read.fromSlot = true;
    const std::string& text = current.value;
    engine::LogInfo("Load File " + path.string());
    engine::LogInfo(text);
    if (TryParse(path.string(), WithoutBom(text), read.data)) return read;

    if (!backupRead) backupRead = engine::ReadWholeFile(backup);
    if (backupRead->Failed()) return Unreadable(backupRead->error);
    const std::string& backupText = backupRead->value;
    engine::LogInfo("Load File Backup " + backup.string());
    engine::LogInfo(backupText);
    if (TryParse(backup.string(), WithoutBom(backupText), read.data)) return read;

    bool readFailed = false;
    std::string readError;
    const std::string keptAs = Quarantine(path, text, readFailed, readError);
    // Once the first file's quarantine has failed on a read, the second is skipped, since the
    // whole load is reported as unreadable anyway.
    const std::string backupKeptAs = readFailed ? std::string() : Quarantine(backup, backupText, readFailed, readError);
    if (readFailed) return Unreadable(readError);
    ReportBothUnreadable(path.string(), backup.string(), keptAs, backupKeptAs);
    return {};
}

bool EditorMaster::Save(PlayerData& data) {
    if (!MayWrite(data, [this] { return ReadFiles(); })) return false;
    // Without the flag it is unknown which file the next load will start with, so neither is
    // written.
    const engine::ReadResult<bool> flag = PlayerPrefsSystem::ReadIsLoadBackupData();
    if (flag.Failed()) {
        engine::LogInfo(fmt::format("Save skipped: the slot flag cannot be read ({})", flag.error));
        return false;
    }
    const bool backupFirst = flag.ValueOr(false);
    return SaveFile(backupFirst ? pathFile2_ : pathFile1_, backupFirst ? pathFile1_ : pathFile2_, backupFirst, data);
}

// The order of the steps keeps a good file in first place. With flag false, GameSave1.dat is
// written, then GameSave2.dat, and then the flag becomes true, so the next load and save start
// with GameSave2.dat. If the second write fails, the result is false and the flag stays false, so
// the next load still starts with GameSave1.dat, which already holds the new text.
bool EditorMaster::SaveFile(const fs::path& path, const fs::path& backup, bool flag, const PlayerData& data) {
    const std::string text = data.ToJson();
    if (!ReplaceFile(path, text)) return false;
    if (text.empty()) return false;
    // A copy made the same safe way, so the backup is never half written either.
    if (!ReplaceFile(backup, text)) return false;
    PlayerPrefsSystem::SetIsLoadBackupData(!flag);
    return true;
}

// The error code overloads keep a failed removal from throwing. While the flag set at the end
// stands, PlayerDataSystem::Save returns without writing, so the record still in memory does not
// bring the files back.
void EditorMaster::DeleteSave() {
    std::error_code ec;
    for (const fs::path* path : {&pathFile1_, &pathFile2_})
        if (fs::is_regular_file(*path, ec)) fs::remove(*path, ec);
    PlayerPrefsSystem::SetIsDelete(true);
}

}  // namespace sudsy
