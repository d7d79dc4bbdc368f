#pragma once
// A small particle emitter. Play() emits `burstCount` particles at once (again every `duration`
// when looping); each lives a random lifetime, leaves at a random speed and angle, falls with
// `gravity`, and changes size and colour linearly over its life. Simulated in game time once per
// frame (after the animators); drawn by the world renderer as quads of `sprite`.
//
// When the system has stopped emitting (its duration is over, or Stop()) and its last particle
// has died, it sends OnParticleSystemStopped to every component of its node, once per play.
// With playOnAwake it plays whenever it starts running (so a pooled effect replays when its node
// is activated again); disabled, it stops and clears its particles.
//
// Particles live in the node's space unless `worldSpace`: then they keep the world position they
// were born at while the node moves. Angles are degrees counter-clockwise from +x.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Vec.h"
#include "engine/render/Targets.h"

namespace engine {

struct Sprite;

// A range of floats; a value is drawn uniformly from [min, max].
struct FloatRange {
    float min = 0, max = 0;
};

struct ParticleSettings {
    int burstCount = 10;
    FloatRange lifetime{0.5f, 1.0f};  // seconds
    FloatRange speed{1, 2};            // units per second
    FloatRange angle{0, 360};          // direction of travel
    Vec2 gravity{0, 0};                // units per second squared, in the simulation space
    FloatRange size{1, 1};             // at birth, times the sprite's own size
    Vec2 sizeOverLife{1, 1};           // factor at birth and at death
    Color startColor = Color::White();
    Color endColor = Color::White();   // colour over life, from start to end
    float radius = 0;                  // particles are born in a disc of this radius
    float duration = 1;                // seconds of emitting (one burst at its start)
    bool loop = false;
    bool playOnAwake = true;
    bool worldSpace = false;
    int sortingOrder = 0;
    std::shared_ptr<const Sprite> sprite;
};

class ParticleSystem final : public Component, public IWorldDrawable {
public:
    std::string_view TypeName() const override { return "ParticleSystem"; }

    ParticleSettings& Settings() { return settings_; }
    const ParticleSettings& Settings() const { return settings_; }

    // Starts (or restarts) a play: clears what is there and emits the first burst now.
    void Play();
    // Stops emitting; the particles alive finish their lives (or vanish with `clear`).
    void Stop(bool clear = false);
    // Emitting or with particles alive.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    bool IsEmitting() const { return emitting_; }
    size_t ParticleCount() const { return particles_.size(); }

    // Engine side: advances by `deltaTime` seconds; may send the stopped message.
    void Simulate(float deltaTime);
    void CollectWorldQuads(std::vector<WorldQuad>& out) const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 1, size = 1;
    };
    void Burst();
    float Draw(FloatRange r);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    std::optional<Random> random_;  // seeded on the first play, apart from the game's generator
    float time_ = 0;                // seconds since the play began
    bool emitting_ = false;
    bool stopPending_ = false;      // a play whose stopped message has not been sent yet
};

}  // namespace engine
