// The device services the game's platform services stand on: language from the locale,
// reachability from the network interfaces, the data folder and the device identifier.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/Device.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks the device layer from its plain functions up to the service. Locale mapping and hashing
// are called without an engine; the rest goes through the Device service of the test engine.
// Locale, data folder and reachability each have an override, and the tests set these in place of
// the real machine's answers. The network tests build a folder of fake interfaces on disk and
// point the service at it, so that detection reads real files with known contents.
TEST(DeviceLanguage, LocalesMapToTheGamesLanguages) {
    using L = SystemLanguage;
    // Both separators and either letter case are accepted. A script tag wins over the region:
    // zh-Hant-CN is Traditional although zh-CN is Simplified. Chinese with neither stays plain
    // Chinese, and a language outside the list becomes Other.
    const std::pair<const char*, L> cases[] = {
        {"en", L::English},          {"en-GB", L::English},           {"en_US", L::English},
        {"ja-JP", L::Japanese},      {"zh-TW", L::ChineseTraditional}, {"zh_HK", L::ChineseTraditional},
        {"zh-Hant-CN", L::ChineseTraditional}, {"zh-CN", L::ChineseSimplified}, {"zh-Hans", L::ChineseSimplified},
        {"ZH-sg", L::ChineseSimplified}, {"zh", L::Chinese},          {"fr-FR", L::Other},
        {"", L::Unknown},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(Device::LanguageOfLocale(locale), language) << locale;
}

// The digest is expected as 64 lower-case hex digits; upper case would fail the comparison.
TEST(DeviceHash, Sha256KnownVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding spills into a second block.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

class DeviceTest : public testsupport::EngineTest {
protected:
    // Looks the service up in the engine on each call, so the fixture holds no pointer of its own
    // to it.
    Device& D() { return E().Service<Device>(); }
};

TEST_F(DeviceTest, TheOverrideLocaleIsTheLanguage) {
    D().SetLocaleOverride("ja");
    EXPECT_EQ(D().Locale(), "ja");
    EXPECT_EQ(D().Language(), SystemLanguage::Japanese);
}

TEST_F(DeviceTest, TheIdentifierIsStableAndHidesTheMachineId) {
    const std::string id = D().DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id, D().DeviceUniqueIdentifier());
    std::ifstream in("/etc/machine-id");
    std::string machine;
    // A machine without a readable id skips this check instead of failing it.
    if (in >> machine && !machine.empty()) {
        // Eight characters are enough to notice the id being copied, whole or cut short from its
        // start.
        EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
    }
    // The package id goes into the identifier, so two packages on one machine get different ones.
    // It is changed last because `id` was taken under the old one.
    D().SetPackageId("other.package");
    EXPECT_NE(D().DeviceUniqueIdentifier(), id);
}

TEST_F(DeviceTest, TheDataFolderIsTheOverrideAndIsCreatedOnceForWriting) {
    // The process id keeps test runs at the same time apart. The extra level means that two
    // missing folders have to be created, not one.
    const fs::path folder = fs::temp_directory_path() / ("sudsy_device_data_" + std::to_string(::getpid())) / "nested";
    fs::remove_all(folder.parent_path());
    D().SetDataFolder(folder);
    EXPECT_EQ(D().DataFolder(), folder);
    EXPECT_FALSE(fs::exists(folder)) << "asking for the path creates nothing";
    // Asking for the writable folder is what creates it, parents included.
    EXPECT_EQ(D().WritableDataFolder(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    // Removed (as a test's teardown does): neither asking again makes it anew.
    fs::remove_all(folder.parent_path());
    EXPECT_EQ(D().DataFolder(), folder);
    EXPECT_EQ(D().WritableDataFolder(), folder);
    // Checks the parent, so a half-made path would be noticed too.
    EXPECT_FALSE(fs::exists(folder.parent_path()));
}

TEST_F(DeviceTest, WithoutAnOverrideTestsUseADataHomeOfTheirOwn) {
    const char* home = std::getenv("HOME");
    const fs::path folder = D().DataFolder();
    // Must come before the path is built from `home`, which may be null.
    ASSERT_TRUE(home && *home);
    // This is where the data would go by the usual XDG default, when XDG_DATA_HOME is not set.
    EXPECT_NE(folder, fs::path(home) / ".local" / "share" / "sudsy") << "a test would use the player's data";
    EXPECT_EQ(folder.parent_path(), fs::path(std::getenv("XDG_DATA_HOME")));
}

class DeviceNetwork : public DeviceTest {
protected:
    DeviceNetwork() : root_(fs::temp_directory_path() / ("sudsy_device_net_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        D().SetNetworkInterfacesFolder(root_);
    }
    ~DeviceNetwork() override { fs::remove_all(root_); }
    // Writes one interface the way Linux lays it out under /sys/class/net: a folder with the files
    // operstate and carrier. Calling it again for the same name overwrites the state. A null
    // carrier writes no carrier file, but does not remove one from an earlier call.
    void Interface(const std::string& name, const char* operstate, const char* carrier) {
        fs::create_directories(root_ / name);
        std::ofstream(root_ / name / "operstate") << operstate << "\n";
        if (carrier) std::ofstream(root_ / name / "carrier") << carrier << "\n";
    }
    NetworkReachability Detect() {
        D().SetNetworkInterfacesFolder(root_);  // forget the last answer
        return D().InternetReachability();
    }
    fs::path root_;
};

// The steps build on each other: an interface keeps its last state until it is written again.
TEST_F(DeviceNetwork, ReachabilityFollowsTheInterfacesThatAreUp) {
    using R = NetworkReachability;
    Interface("lo", "unknown", "1");
    EXPECT_EQ(Detect(), R::NotReachable);  // loopback is no network
    Interface("wwan0", "up", "1");
    EXPECT_EQ(Detect(), R::ReachableViaCarrierDataNetwork);
    Interface("wlan0", "down", "0");
    EXPECT_EQ(Detect(), R::ReachableViaCarrierDataNetwork);
    Interface("wlan0", "up", "1");
    EXPECT_EQ(Detect(), R::ReachableViaLocalAreaNetwork);  // a local network wins over the carrier
    Interface("wlan0", "up", "0");
    // Now each interface meets only half of the condition: wlan0 is up without a carrier, and
    // wwan0 has a carrier but is dormant. Both are needed, so nothing is reachable.
    Interface("wwan0", "dormant", "1");
    EXPECT_EQ(Detect(), R::NotReachable);
    Interface("eth0", "up", nullptr);  // no carrier file: not counted
    EXPECT_EQ(Detect(), R::NotReachable);
}

TEST_F(DeviceNetwork, AnOverrideWinsUntilCleared) {
    Interface("eth0", "up", "1");
    D().SetReachabilityOverride(NetworkReachability::NotReachable);
    // Detect sets the interfaces folder again, and the override has to outlast that.
    EXPECT_EQ(Detect(), NetworkReachability::NotReachable);
    D().SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(Detect(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(DeviceNetwork, AMissingFolderMeansNotReachable) {
    D().SetNetworkInterfacesFolder(root_ / "absent");
    EXPECT_EQ(D().InternetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
