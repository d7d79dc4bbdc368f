/*
 * Play resets the state and emits a burst; Simulate then ages and moves the particles, drops the
 * dead ones and repeats or ends the emission, and CollectWorldQuads turns the survivors into
 * quads. The emitting and pending flags, together with the particle list, decide when the stopped
 * message goes out. Enabling registers the system with the ParticleSystems service; disabling
 * removes it and clears the particles.
 */
#include "engine/particles/ParticleSystem.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystems.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
Color LerpColor(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

// An empty or reversed range gives min without using up a random number. The generator must exist
// by now, which Play ensures before it calls Burst.
float ParticleSystem::Draw(FloatRange r) { return r.max <= r.min ? r.min : random_->Range(r.min, r.max); }

void ParticleSystem::Play() {
    // Seeded only once, so a replay continues the random sequence instead of repeating it.
    if (!random_) random_.emplace(Engine::Current().entropy().NextU64());
    particles_.clear();
    time_ = 0;
    emitting_ = true;
    stopPending_ = true;
    Burst();
}

void ParticleSystem::Stop(bool clear) {
    // No message is sent from here; the next Simulate that finds no particles left sends it.
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Burst() {
    const int count = std::max(0, settings_.burstCount);
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    const Affine2D toWorld = GetNode().LocalToWorld();
    constexpr float kDegrees = std::numbers::pi_v<float> / 180;
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The floor keeps life above zero, because CollectWorldQuads divides the age by it.
        p.life = std::max(1e-3f, Draw(settings_.lifetime));
        p.size = Draw(settings_.size);
        const float angle = Draw(settings_.angle) * kDegrees;
        const float speed = Draw(settings_.speed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        if (settings_.radius > 0) {
            // Uniform over the disc: the square root spreads the radius evenly by area.
            const float r = settings_.radius * std::sqrt(random_->Range(0.0f, 1.0f));
            const float a = random_->Range(0.0f, 360.0f) * kDegrees;
            p.position = {std::cos(a) * r, std::sin(a) * r};
        }
        if (settings_.worldSpace) {
            // World-space particles take the node's transform once, at birth. Velocity is a
            // direction, so it gets the rotation and scale but not the translation.
            p.position = toWorld.Apply(p.position);
            p.velocity = toWorld.ApplyVector(p.velocity);
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float deltaTime) {
    const float dt = std::max(0.0f, deltaTime);
    if (dt > 0) {
        for (Particle& p : particles_) {
            p.age += dt;
            // Exact for a constant acceleration, whatever the frame time.
            p.position = p.position + p.velocity * dt + settings_.gravity * (0.5f * dt * dt);
            p.velocity = p.velocity + settings_.gravity * dt;
        }
        // Frame times are floats: sixty of 1/60 s may fall short of one second by a hair.
        constexpr float kSlack = 1e-5f;
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life - kSlack; });
        if (emitting_) {
            time_ += dt;
            const float duration = std::max(settings_.duration, 1e-3f);
            if (settings_.loop) {
                // A long frame can span several periods: with duration 1 and time_ at 2.5, two
                // bursts go out and 0.5 carries over. Without the floor on duration, a zero would
                // never leave this loop.
                while (time_ >= duration - kSlack) {
                    time_ -= duration;
                    Burst();
                }
            } else if (time_ >= duration - kSlack) {
                emitting_ = false;
            }
        }
    }
    // Checked even when dt is zero, so a stop is still reported while game time stands still.
    if (emitting_ || !particles_.empty() || !stopPending_) return;
    // Cleared before the handlers run, so one that calls Play again arms a new message that is not
    // wiped afterwards.
    stopPending_ = false;
    // Handlers may deactivate the node (a pool taking the effect back) or destroy it.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : GetNode().Components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& c : receivers) {
        if (!c) continue;
        try {
            c->OnParticleSystemStopped();
        } catch (const std::exception& e) {
            LogError(fmt::format("{} on '{}' failed when its particles stopped: {}", c->TypeName(),
                                 c->GetNode().Name(), e.what()));
        }
    }
}

void ParticleSystem::CollectWorldQuads(std::vector<WorldQuad>& out) const {
    if (!settings_.sprite || particles_.empty()) return;
    // World-space particles already hold world positions; the identity keeps the node's transform
    // from being applied twice.
    const Affine2D toWorld = settings_.worldSpace ? Affine2D{} : GetNode().LocalToWorld();
    for (const Particle& p : particles_) {
        const float t = p.age / p.life;
        const float size = p.size * Lerp(settings_.sizeOverLife.x, settings_.sizeOverLife.y, t);
        const Color color = LerpColor(settings_.startColor, settings_.endColor, t);
        if (size <= 0 || color.a <= 0) continue;
        out.push_back({settings_.sprite, toWorld * Affine2D::FromTRS(p.position, 0, {size, size}), color,
                       settings_.sortingOrder});
    }
}

void ParticleSystem::OnEnable() {
    Engine::Current().Service<ParticleSystems>().Add(*this);
    if (settings_.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (ParticleSystems* s = ParticleSystems::Find()) s->Remove(*this);
    Stop(true);
    // Drops the unsent message; otherwise a system enabled again without playOnAwake would send it
    // on its next Simulate.
    stopPending_ = false;
}

}  // namespace engine
