#include "game/data/EditorMaster.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

namespace fs = std::filesystem;

namespace {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

// The text to parse: a leading UTF-8 byte order mark is no part of it.
std::string WithoutBom(const std::optional<std::string>& text) {
    if (!text) return {};
    if (text->rfind("\xEF\xBB\xBF", 0) == 0) return text->substr(3);
    return *text;
}

// Writes beside the target, flushes to the disk, then renames over it: the target holds either
// its old text or the whole new one, whatever happens meanwhile. False (and logged) on failure.
bool ReplaceFile(const fs::path& path, const std::string& text) {
    const fs::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::LogInfo(fmt::format("Cannot write {}", temp.string()));
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        engine::LogInfo(fmt::format("Cannot write {}", path.string()));
        fs::remove(temp, ec);
        return false;
    }
    if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Keeps an unreadable file's text beside it, never over another kept text; gives the file name,
// or empty when there was nothing to keep or it could not be kept.
std::string Quarantine(const fs::path& path, const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    bool alreadyKept = false;
    const std::string name = SLMaster::QuarantineNameFor(path.string(), *text, [](const std::string& n) -> std::optional<std::string> {
        if (!Exists(n)) return std::nullopt;
        // A kept file that cannot be read is still taken: it is never written over.
        return ReadText(n).value_or(std::string("\0<unreadable>", 13));
    }, alreadyKept);
    if (name.empty()) {
        engine::LogError(fmt::format("Save file {}: every quarantine file is taken; its unreadable text is not kept", path.string()));
        return {};
    }
    if (alreadyKept) return name;
    if (!ReplaceFile(name, *text)) {
        engine::LogError(fmt::format("Save file {}: its unreadable text could not be kept as {}", path.string(), name));
        return {};
    }
    return name;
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

PlayerData EditorMaster::LoadFile(const fs::path& path, const fs::path& backup) {
    if (!Exists(path) && !Exists(backup)) return NewData();

    PlayerData data;
    const std::optional<std::string> text = ReadText(path);
    engine::LogInfo("Load File " + path.string());
    engine::LogInfo(text.value_or(""));
    if (TryParse(path.string(), WithoutBom(text), data)) return data;

    const std::optional<std::string> backupText = ReadText(backup);
    engine::LogInfo("Load File Backup " + backup.string());
    engine::LogInfo(backupText.value_or(""));
    if (TryParse(backup.string(), WithoutBom(backupText), data)) return data;

    const std::string keptAs = Quarantine(path, text);
    const std::string backupKeptAs = Quarantine(backup, backupText);
    ReportBothUnreadable(path.string(), backup.string(), keptAs, backupKeptAs);
    return NewData();
}

void EditorMaster::SaveFile(const fs::path& path, const fs::path& backup, const PlayerData& data) {
    const std::string text = data.ToJson();
    if (!ReplaceFile(path, text)) return;
    if (text.empty()) return;
    // A copy made the same safe way, so the backup is never half written either.
    if (!ReplaceFile(backup, text)) return;
    PlayerPrefsSystem::SetIsLoadBackupData(!PlayerPrefsSystem::IsLoadBackupData());
}

void EditorMaster::DeleteSave() {
    std::error_code ec;
    for (const fs::path* path : {&pathFile1_, &pathFile2_})
        if (Exists(*path)) fs::remove(*path, ec);
    PlayerPrefsSystem::SetIsDelete(true);
}

}  // namespace sudsy
