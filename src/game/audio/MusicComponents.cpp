/*
 * Fills the channel references of a scene's music system from its optional fields; a channel whose
 * field is left out stays empty until MusicSystem::Awake adds an audio source for it.
 */
#include "game/audio/MusicComponents.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "game/audio/MusicSystem.h"

namespace sudsy {

void RegisterMusicComponents(engine::ComponentRegistry& registry) {
    registry.Register<MusicSystem>(std::string(MusicSystem::kTypeName), [](MusicSystem& ms, const engine::FieldReader& f) {
        // The pointers lead into the component being read, so the table is built anew for each
        // one.
        const std::pair<const char*, engine::Ref<engine::AudioSource>*> channels[] = {
            {"BGM", &ms.BGM},           {"Sound", &ms.Sound},         {"SoundLoop", &ms.SoundLoop},
            {"SoundLoop_2", &ms.SoundLoop_2}, {"WaveSound", &ms.WaveSound}};
        for (auto [field, channel] : channels) {
            if (!f.Has(field)) continue;
            auto* source = f.ComponentRefAs<engine::AudioSource>(field);
            if (!source) f.Error(fmt::format("\"{}\" is no audio source; the channel is made when the system wakes", field));
            *channel = source;
        }
    });
}

}  // namespace sudsy
