#pragma once
// What becomes of a sound file: sound effects are decoded whole (AudioDecoder.h); clips of five
// seconds or more at 48 kHz are music, checked and their first half second decoded at load, the
// rest streamed from the file as they play (MusicStream.h). Both throw AssetError naming `where`
// (or the source's address) when the file cannot be read as sound.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"

namespace engine {

// The asset kind's decoder: the store has read the file's bytes already.
std::shared_ptr<AudioClip> LoadAudioClip(const AssetSource& source);
// A file outside the asset store (the demo, tools).
std::shared_ptr<AudioClip> LoadAudioFile(const std::filesystem::path& file, std::string_view where);

}  // namespace engine
