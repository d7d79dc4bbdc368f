/*
 * Answers questions about the machine from environment variables, SDL, small system files and the
 * engine's platform object. Language() runs Locale() through LanguageOfLocale(), and
 * CaptureScreenshot() builds its path on WritableDataFolder(), which in turn starts from
 * DataFolder(). Values set through the override setters win over what would be detected.
 * InternetReachability() keeps the last DetectReachability() result and its time together, so a
 * change to one of those two fields has to consider the other.
 */
#include "engine/device/Device.h"

#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

// The handler captures `this`, so the device must stay alive for as long as the engine can raise
// platform events.
Device::Device(Engine& engine) : engine_(engine), appVersion_(SUDSY_VERSION) {
    // Script events and the window report network changes as platform events.
    engine.platformEvent.Add([this](const PlatformEvent& e) {
        if (e.type == PlatformEvent::Type::NetworkChange) {
            // Clamping keeps the cast inside the enum: 7 becomes 2 and -1 becomes 0. The override
            // then replaces detection until SetReachabilityOverride(nullopt) clears it.
            reachabilityOverride_ = static_cast<NetworkReachability>(std::clamp(e.value, 0, 2));
        }
    });
}

// ---------------------------------------------------------------- language

// The POSIX order of the locale variables that name the messages' language. SDL reads only LANG
// and LANGUAGE, so a session set up with LC_ALL would get the wrong language from it.
static std::string LocaleFromEnvironment() {
    // The first variable that is set and not empty decides; an empty one counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale(value);
        // "de_DE.UTF-8@euro" is cut at the dot to "de_DE". With neither mark present the search
        // gives npos, and substr keeps the whole text.
        locale = locale.substr(0, locale.find_first_of(".@"));  // no codeset, no modifier
        // Returned as it is, not as an empty string, so that Locale() stops here and does not go
        // on to ask SDL.
        if (locale == "C" || locale == "POSIX") return locale;  // no language: the game's default
        for (char& c : locale) c = c == '_' ? '-' : c;
        return locale;
    }
    // Empty means that the environment names no locale, which sends Locale() on to SDL.
    return {};
}

std::string Device::Locale() const {
    // An override holding an empty string still counts as set, and Language() then gives Unknown.
    if (localeOverride_) return *localeOverride_;
    std::string locale = LocaleFromEnvironment();
    if (!locale.empty()) return locale;
    // SDL ends the list with an entry whose language is null, so the first entry is tested before
    // use. The texts belong to the list and are copied before SDL_free releases it. The country
    // may be null, which leaves just the language.
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        if (list[0].language) {
            locale = list[0].language;
            if (list[0].country) locale += std::string("-") + list[0].country;
        }
        SDL_free(list);
    }
    return locale;
}

// Accepts either separator and any letter case. "zh_Hant_TW" becomes "zh-hant-tw", which splits at
// the first dash into lang "zh" and rest "hant-tw".
SystemLanguage Device::LanguageOfLocale(const std::string& raw) {
    std::string locale;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char c : raw) locale += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string lang = locale.substr(0, locale.find('-'));
    const std::string rest = locale.find('-') == std::string::npos ? "" : locale.substr(locale.find('-') + 1);
    if (lang.empty()) return SystemLanguage::Unknown;
    if (lang == "en") return SystemLanguage::English;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "zh") {
        if (rest.empty()) return SystemLanguage::Chinese;
        // Scripts are searched for anywhere in the rest, but regions must match all of it.
        // "zh-Hans-HK" gives "hans-hk", which is not equal to "hk", so it falls through to the
        // simplified test below.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
            return SystemLanguage::ChineseTraditional;
        if (rest.find("hans") != std::string::npos || rest == "cn" || rest == "sg" || rest == "my")
            return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    // Also reached by "C" and "POSIX", which arrive here as "c" and "posix".
    return SystemLanguage::Other;
}

SystemLanguage Device::Language() const { return LanguageOfLocale(Locale()); }

// ---------------------------------------------------------------- identity

std::string Device::DeviceUniqueIdentifier() const {
    std::string machineId;
    // The second path is tried when the first cannot be read or its first line is empty.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, machineId) && !machineId.empty()) break;
    }
    // Machines without an id share this text, so with the same package id they get the same
    // identifier.
    if (machineId.empty()) machineId = "unknown-machine";
    // Keeps the first 32 of 64 hex digits, which is 128 bits. Changing the package id, the
    // separator or the length changes the identifier of every machine.
    return Sha256Hex(packageId_ + ":" + machineId).substr(0, 32);
}

// ---------------------------------------------------------------- files

fs::path Device::DataFolder() const {
    // Worked out again on each call, so a changed environment shows at once. A variable that is
    // set but empty is passed over.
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
    // Set before the attempt, so a failure is logged once and not tried again until
    // SetDataFolder() clears the flag. The path is returned even then, and the caller's own write
    // meets the error.
    dataFolderMade_ = true;
    std::error_code ec;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    fs::create_directories(folder, ec);
    if (ec) LogError(fmt::format("Cannot create the data folder '{}': {}", folder.string(), ec.message()));
    return folder;
}

// ---------------------------------------------------------------- actions

void Device::Quit() { engine_.RequestQuit(); }

bool Device::OpenURL(const std::string& url) {
    // Recorded before the outcome is known, so OpenedURLs() also lists addresses that the system
    // refused.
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
    // The starting time of -1e9 makes the first call detect. After a detection at 10.0, a call at
    // 11.9 reuses the answer and one at 12.0 detects again.
    if (now - detectedAt_ >= 2.0) {
        detectedAt_ = now;
        detected_ = DetectReachability();
    }
    return detected_;
}

namespace {

// The first word of a small file of an interface's folder; false when there is none. Plain
// system calls and a buffer on the stack: detection runs every few seconds of play and
// allocates nothing.
bool ReadWord(int folder, const char* interfaceName, const char* file, char (&word)[32]) {
    // Room for the longest file name plus the slash, a short file name and the terminator.
    char path[NAME_MAX + 32];
    const int length = std::snprintf(path, sizeof path, "%s/%s", interfaceName, file);
    // snprintf returns the length it wanted, so a path that was cut short is refused here instead
    // of being opened under a wrong name.
    if (length < 0 || length >= static_cast<int>(sizeof path)) return false;
    const int fd = ::openat(folder, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // One byte is left for the terminator, so at most 31 bytes are looked at.
    const ssize_t n = ::read(fd, word, sizeof word - 1);
    ::close(fd);
    // Covers an empty file and a failed read; Linux gives an error for "carrier" while an
    // interface is down.
    if (n <= 0) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    ssize_t begin = 0;
    while (begin < n && blank(word[begin])) ++begin;
    ssize_t end = begin;
    while (end < n && !blank(word[end])) ++end;
    if (end == begin) return false;
    // memmove because the ranges may overlap. For " up\n" begin is 1 and end is 3: two bytes move
    // to the front and the terminator goes to word[2].
    std::memmove(word, word + begin, static_cast<size_t>(end - begin));
    word[end - begin] = '\0';
    return true;
}

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

NetworkReachability Device::DetectReachability() {
    bool local = false, carrier = false;
    const int folder = ::open(netFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return NetworkReachability::NotReachable;
    // The kernel packs its records into this buffer and they are read in place, hence the
    // alignment for their 64-bit fields.
    alignas(8) char entries[4096];
    // Zero marks the end of the folder and -1 an error; both end the loop and keep what was found
    // so far.
    for (ssize_t got; (got = ::getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            // Records vary in length. The step comes before the `continue` lines below, which
            // would otherwise visit the same record forever.
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "lo") == 0) continue;
            char word[32];
            // "unknown" passes because some drivers never report a state; the carrier test below
            // then decides.
            if (!ReadWord(folder, name, "operstate", word) ||
                (std::strcmp(word, "up") != 0 && std::strcmp(word, "unknown") != 0))
                continue;
            if (!ReadWord(folder, name, "carrier", word) || std::strcmp(word, "1") != 0) continue;
            const bool mobile = StartsWith(name, "wwan") || StartsWith(name, "ppp") || StartsWith(name, "rmnet");
            (mobile ? carrier : local) = true;
        }
    }
    ::close(folder);
    // A local network wins when both kinds are up, whatever order the folder lists them in.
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
    // "a/b.png" fails for its parent path. "." and ".." are their own filename(), so they need
    // tests of their own.
    if (fileName.empty() || name.has_parent_path() || name != name.filename() || fileName == "." || fileName == "..") {
        LogError(fmt::format("Screenshot '{}' not taken: the name must be a plain file name", fileName));
        return false;
    }
    if (!screenshotWriter_) {
        LogWarning(fmt::format("Screenshot '{}' not taken: nothing draws frames in this run", fileName));
        return false;
    }
    // The folder is created only here, after both refusals, so a rejected request leaves the disk
    // alone.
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
    // The width of two keeps leading zeros: byte 10 becomes "0a", so 32 bytes give exactly 64
    // digits.
    for (uint8_t b : digest) out += fmt::format("{:02x}", b);
    return out;
}

}  // namespace engine
