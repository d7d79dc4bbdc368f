#pragma once
// The application's settings: its version, its package identifier and the store page the
// desktop review flow opens. Read from Settings/App.json in the content root (the format is in
// docs/formats.md); what is missing or wrong keeps its default, with a log line naming the file
// and the key.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AppSettings {
    std::string version = SUDSY_VERSION;
    std::string packageId = "games.sudsy.bathtime";
    std::string reviewStorePage;  // empty: the desktop has no store to review in
};

struct AppSettingsResult {
    AppSettings settings;
    std::vector<std::string> errors;  // each names the source and the key
};

// `source` names the text in messages (usually its file name).
AppSettingsResult ParseAppSettings(std::string_view text, std::string_view source);
// A file that is not there gives the defaults and no error: every setting has one.
AppSettingsResult LoadAppSettings(const std::filesystem::path& file);

}  // namespace engine
