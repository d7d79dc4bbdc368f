#pragma once
// Registration of the music system for scenes: its five channels may be given as references to
// audio sources ("BGM", "Sound", "SoundLoop", "SoundLoop_2", "WaveSound",
// each {"node": path, "type": "AudioSource"}); the ones left out are made when it wakes.
namespace engine {
class ComponentRegistry;
}

namespace sudsy {

void RegisterMusicComponents(engine::ComponentRegistry& registry);

}  // namespace sudsy
