#pragma once
// Registration of the audio component (AudioSource) for templates and scenes.
namespace engine {

class ComponentRegistry;

// Fields: "clip" (address of an audio clip), "volume" (0..1, default 1), "loop", "mute",
// "playOnAwake" (booleans, default false).
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
