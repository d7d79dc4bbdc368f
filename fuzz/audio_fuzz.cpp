// Sound files come from the content tree: any bytes must give a clip whose every sample is a
// number within full scale, or an AssetError, never a crash or another exception.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        auto clip = engine::DecodeAudio(bytes, "fuzz.wav");
        if (!clip || clip->Frames() < 0) __builtin_trap();
        for (int64_t i = 0; i < clip->Frames() * 2; ++i) {
            const float v = clip->Sample(i);
            if (!std::isfinite(v) || v < -1 || v > 1) __builtin_trap();
        }
    } catch (const engine::AssetError&) {
    }
    return 0;
}
