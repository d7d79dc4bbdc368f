// The demo as a player hears it, from the built content: the music is there from the start, and
// a click adds exactly the ButtonYes sound (two runs that differ only by the click differ only by
// that sound, since runs are reproducible and the mix adds).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Demo.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(SUDSY_BINARY_DIR) / "content";
constexpr int kFrame = 800;

std::vector<float> RunDemo(bool click) {
    engine::Engine engine({1});
    auto& log = static_cast<engine::CaptureSink&>(engine.log().AddSink(std::make_unique<engine::CaptureSink>()));
    std::vector<float> out;
    engine.Service<engine::AudioSystem>().SetTap([&](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
    sudsy::app::BuildDemo(engine, kContent);
    engine.RunFrames(60);
    if (click) {
        EXPECT_TRUE(engine.Service<engine::EventSystem>().ClickNode("Canvas/Button"));
    }
    engine.RunFrames(60);
    for (const auto& line : log.lines) {
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    }
    return out;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(AudioDemo, MusicPlaysAndTheClickSaysYes) {
    const auto quiet = RunDemo(false);
    const auto clicked = RunDemo(true);
    ASSERT_EQ(quiet.size(), clicked.size());
    ASSERT_EQ(quiet.size(), 2u * 120 * kFrame);
    EXPECT_GT(Rms(quiet, 0, quiet.size()), 0.01) << "the music is audible";
    for (float v : clicked) ASSERT_LT(std::fabs(v), 1.0f);

    std::ifstream in(kContent / "Assets/AddressableAssets/Music/Sound/ButtonYes.wav", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto yes = engine::DecodeAudio(bytes.str(), "ButtonYes.wav");

    // Until the click (mixed in the frame after it) the runs are identical; then they differ by
    // the button's sound: compare that difference with the clip itself.
    const size_t start = 2 * 60 * kFrame;
    for (size_t i = 0; i < start; ++i) ASSERT_EQ(quiet[i], clicked[i]) << i;
    const size_t n = std::min<size_t>(static_cast<size_t>(yes->Frames()) * 2, clicked.size() - start);
    double dot = 0, dd = 0, cc = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = clicked[start + i] - quiet[start + i], c = yes->Sample(static_cast<int64_t>(i));
        dot += d * c;
        dd += d * d;
        cc += c * c;
    }
    EXPECT_GT(dot / std::sqrt(dd * cc), 0.95) << "what the click added is the ButtonYes sound";
}

}  // namespace
