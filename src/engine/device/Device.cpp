#include "engine/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <array>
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

std::string Device::Locale() const {
    if (localeOverride_) return *localeOverride_;
    std::string locale;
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
    static constexpr std::array<uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string msg(bytes);
    const uint64_t bitLength = static_cast<uint64_t>(msg.size()) * 8;
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56) msg += '\0';
    for (int i = 7; i >= 0; --i) msg += static_cast<char>((bitLength >> (i * 8)) & 0xff);
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (size_t chunk = 0; chunk < msg.size(); chunk += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            for (int j = 0; j < 4; ++j) w[i] = (w[i] << 8) | static_cast<uint8_t>(msg[chunk + i * 4 + j]);
        }
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
            const uint32_t ch = (e & f) ^ (~e & g);
            const uint32_t t1 = hh + s1 + ch + k[i] + w[i];
            const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
            const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
            const uint32_t t2 = s0 + maj;
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    std::string out;
    for (uint32_t v : h) out += fmt::format("{:08x}", v);
    return out;
}

}  // namespace engine
