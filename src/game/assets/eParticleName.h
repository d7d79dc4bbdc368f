#pragma once
// The particle templates of group Particle; the member name is the template's and pool's name.
#include <cstdint>

#include "game/util/EnumNames.h"

namespace sudsy {

enum class eParticleName : int32_t {
    ParticleRevive = 0,
    ParticleTap = 1,
};

template <>
struct EnumTable<eParticleName> {
    static constexpr EnumEntry<eParticleName> kEntries[] = {
        {eParticleName::ParticleRevive, "ParticleRevive"},
        {eParticleName::ParticleTap, "ParticleTap"},
    };
};

}  // namespace sudsy
