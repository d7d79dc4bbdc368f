#pragma once
// The device services: system language, versions and identifiers, the persistent data folder,
// the editor test, quitting, opening an address, internet reachability, screen size and safe
// area, and screenshots into the data folder. An engine service; the app fills its settings from the command line, tests set them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/platform/Platform.h"

namespace engine {

class Engine;

enum class SystemLanguage { Unknown, English, Chinese, ChineseSimplified, ChineseTraditional, Japanese, Other };

// 0: not reachable, 1: through the carrier's data network, 2: through a local network.
enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Device {
public:
    explicit Device(Engine& engine);

    // ---- language ----
    // A locale such as "zh-TW", "ja", "fr-FR": the override, else the system's first preferred.
    std::string Locale() const;
    SystemLanguage Language() const;
    static SystemLanguage LanguageOfLocale(const std::string& locale);
    void SetLocaleOverride(std::optional<std::string> locale) { localeOverride_ = std::move(locale); }

    // ---- identity ----
    const std::string& AppVersion() const { return appVersion_; }
    void SetAppVersion(std::string v) { appVersion_ = std::move(v); }
    const std::string& PackageId() const { return packageId_; }
    void SetPackageId(std::string id) { packageId_ = std::move(id); }
    // A stable identifier of this machine: a hash of its machine id and the package id, never
    // the machine id itself.
    std::string DeviceUniqueIdentifier() const;

    // ---- files ----
    // The persistent data folder: the override, else $XDG_DATA_HOME/sudsy or
    // ~/.local/share/sudsy. Only a path: asking creates nothing.
    std::filesystem::path DataFolder() const;
    // The same, created the first time something is about to write there (once per run, so a
    // folder removed later, as tests do, is not made again).
    std::filesystem::path WritableDataFolder() const;
    void SetDataFolder(std::filesystem::path folder) {
        dataFolder_ = std::move(folder);
        dataFolderMade_ = false;
    }
    bool IsEditor() const { return editor_; }
    void SetEditor(bool editor) { editor_ = editor; }

    // ---- actions ----
    void Quit();
    // Hands the address to the system's handler (never through a shell). In headless runs, and
    // whenever a recorder is set, the address is only recorded. False when the system refused it.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& OpenedURLs() const { return openedUrls_; }
    void SetUrlRecorderOnly(bool recordOnly) { recordOnly_ = recordOnly; }

    // ---- network ----
    NetworkReachability InternetReachability();
    // Fixes the reachability (the --network option, script events, tests); nullopt detects it.
    void SetReachabilityOverride(std::optional<NetworkReachability> r) { reachabilityOverride_ = r; }
    // Detection reads the interfaces under this folder (default /sys/class/net): any interface
    // but loopback that is up with a carrier counts; wwan*, ppp* and rmnet* are the carrier's.
    void SetNetworkInterfacesFolder(std::filesystem::path folder) {
        netFolder_ = std::move(folder);
        detectedAt_ = -1e9;
    }

    // ---- screen ----
    Vec2 ScreenSize() const;
    ScreenRect SafeArea() const;

    // ---- screenshots ----
    // Writes a PNG of the frame now being made to `path` once it is drawn (the end of the frame);
    // false when it cannot be asked. The renderer installs it; runs without one have none.
    using ScreenshotWriter = std::function<bool(const std::filesystem::path& path)>;
    void SetScreenshotWriter(ScreenshotWriter writer) { screenshotWriter_ = std::move(writer); }
    // A PNG of this frame as `fileName` in the data folder. The name must be a plain file name
    // (no folder, no ".."), so that a caller's text never writes outside the data folder.
    bool CaptureScreenshot(const std::string& fileName);

private:
    NetworkReachability DetectReachability();

    Engine& engine_;
    std::optional<std::string> localeOverride_;
    std::string appVersion_;
    std::string packageId_ = "games.sudsy.bathtime";
    std::filesystem::path dataFolder_;
    mutable bool dataFolderMade_ = false;
    bool editor_ = false;
    bool recordOnly_ = false;
    std::vector<std::string> openedUrls_;
    std::optional<NetworkReachability> reachabilityOverride_;
    ScreenshotWriter screenshotWriter_;
    std::filesystem::path netFolder_ = "/sys/class/net";
    NetworkReachability detected_ = NetworkReachability::NotReachable;
    double detectedAt_ = -1e9;
};

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
