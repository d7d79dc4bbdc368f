/*
 * Registers AudioSource with a binder that copies template fields into it through its setters. Bad
 * values are reported and binding carries on.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>(std::string(AudioSource::kTypeName), [](AudioSource& source, const FieldReader& f) {
        if (f.Has("clip")) {
            auto asset = f.AssetRef("clip");
            auto clip = std::dynamic_pointer_cast<AudioClip>(asset);
            // A null asset passes without this message; one of another kind is reported, and
            // either way the source ends up with a null clip.
            if (asset && !clip) f.Error("\"clip\" is no audio clip");
            source.SetClip(std::move(clip));
        }
        const double volume = f.Number("volume", 1.0);
        // Only reports; SetVolume does the clamping, so 1.5 is logged and becomes 1.
        if (volume < 0 || volume > 1) f.Error("\"volume\" must lie between 0 and 1; clamped");
        source.SetVolume(static_cast<float>(volume));
        source.SetLoop(f.Bool("loop", false));
        source.SetMute(f.Bool("mute", false));
        source.SetPlayOnAwake(f.Bool("playOnAwake", false));
    });
}

}  // namespace engine
