#include "engine/device/Device.h"

#include <SDL.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

Device::Device(Engine& engine) : engine_(engine), appVersion_(SUDSY_VERSION) {
    // Script events and the window report network changes as platform events.
    engine.platformEvent.Add([this](const PlatformEvent& e) {
        if (e.type == PlatformEvent::Type::NetworkChange) {
            reachabilityOverride_ = static_cast<NetworkReachability>(std::clamp(e.value, 0, 2));
        }
    });
}

// ---------------------------------------------------------------- language

// The POSIX order of the locale variables that name the messages' language. SDL reads only LANG
// and LANGUAGE, so a session set up with LC_ALL would get the wrong language from it.
static std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));  // no codeset, no modifier
        if (locale == "C" || locale == "POSIX") return locale;  // no language: the game's default
        for (char& c : locale) c = c == '_' ? '-' : c;
        return locale;
    }
    return {};
}

std::string Device::Locale() const {
    if (localeOverride_) return *localeOverride_;
    std::string locale = LocaleFromEnvironment();
    if (!locale.empty()) return locale;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        if (list[0].language) {
            locale = list[0].language;
            if (list[0].country) locale += std::string("-") + list[0].country;
        }
        SDL_free(list);
    }
    return locale;
}

SystemLanguage Device::LanguageOfLocale(const std::string& raw) {
    std::string locale;
    for (char c : raw) locale += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string lang = locale.substr(0, locale.find('-'));
    const std::string rest = locale.find('-') == std::string::npos ? "" : locale.substr(locale.find('-') + 1);
    if (lang.empty()) return SystemLanguage::Unknown;
    if (lang == "en") return SystemLanguage::English;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "zh") {
        if (rest.empty()) return SystemLanguage::Chinese;
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        if (rest.find("hans") != std::string::npos || rest == "cn" || rest == "sg" || rest == "my")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    return SystemLanguage::Other;
}

SystemLanguage Device::Language() const { return LanguageOfLocale(Locale()); }

// ---------------------------------------------------------------- identity

std::string Device::DeviceUniqueIdentifier() const {
    std::string machineId;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, machineId) && !machineId.empty()) break;
    }
    if (machineId.empty()) machineId = "unknown-machine";
    return Sha256Hex(packageId_ + ":" + machineId).substr(0, 32);
}

// ---------------------------------------------------------------- files

fs::path Device::DataFolder() const {
    fs::path folder = dataFolder_;
    if (folder.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            folder = fs::path(xdg) / "sudsy";
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            folder = fs::path(home) / ".local" / "share" / "sudsy";
        } else {
            folder = fs::temp_directory_path() / "sudsy";
        }
    }
    return folder;
}

fs::path Device::WritableDataFolder() const {
    fs::path folder = DataFolder();
    if (dataFolderMade_) return folder;
    dataFolderMade_ = true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) LogError(fmt::format("Cannot create the data folder '{}': {}", folder.string(), ec.message()));
    return folder;
}

// ---------------------------------------------------------------- actions

void Device::Quit() { engine_.RequestQuit(); }

bool Device::OpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (recordOnly_ || engine_.platform().IsHeadless()) {
        LogInfo(fmt::format("OpenURL (recorded): {}", url));
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogWarning(fmt::format("Cannot open '{}': {}", url, SDL_GetError()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- network

NetworkReachability Device::InternetReachability() {
    if (reachabilityOverride_) return *reachabilityOverride_;
    // Reading the interfaces costs a few file reads; the answer may be two seconds old.
    const double now = engine_.time().RealTime();
    if (now - detectedAt_ >= 2.0) {
        detectedAt_ = now;
        detected_ = DetectReachability();
    }
    return detected_;
}

NetworkReachability Device::DetectReachability() {
    std::error_code ec;
    bool local = false, carrier = false;
    for (const auto& entry : fs::directory_iterator(netFolder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string s;
        if (!(state >> s) || (s != "up" && s != "unknown")) continue;
        std::ifstream carrierFile(entry.path() / "carrier");
        int up = 0;
        if (!(carrierFile >> up) || up != 1) continue;
        const bool mobile = name.rfind("wwan", 0) == 0 || name.rfind("ppp", 0) == 0 || name.rfind("rmnet", 0) == 0;
        (mobile ? carrier : local) = true;
    }
    if (local) return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (carrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
    return NetworkReachability::NotReachable;
}

// ---------------------------------------------------------------- screen

Vec2 Device::ScreenSize() const { return engine_.platform().ScreenSize(); }
ScreenRect Device::SafeArea() const { return engine_.platform().SafeArea(); }

// ---------------------------------------------------------------- screenshots

bool Device::CaptureScreenshot(const std::string& fileName) {
    const fs::path name(fileName);
    if (fileName.empty() || name.has_parent_path() || name != name.filename() || fileName == "." || fileName == "..") {
        LogError(fmt::format("Screenshot '{}' not taken: the name must be a plain file name", fileName));
        return false;
    }
    if (!screenshotWriter_) {
        LogWarning(fmt::format("Screenshot '{}' not taken: nothing draws frames in this run", fileName));
        return false;
    }
    return screenshotWriter_(WritableDataFolder() / name);
}

// ---------------------------------------------------------------- SHA-256

std::string Sha256Hex(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string out;
    out.reserve(2 * sizeof digest);
    for (uint8_t b : digest) out += fmt::format("{:02x}", b);
    return out;
}

}  // namespace engine
