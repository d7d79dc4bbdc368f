#pragma once
// An animation clip: keyframe tracks on nodes below the animated node, addressed by path, and
// events that call a named operation at a time. Loaded from "*.anim" files (docs/formats.md).
//
// Position, rotation, scale, colour and alpha interpolate linearly between keys; sprite and
// active step (a key holds until the next). Before the first key a track holds the first key's
// value, after the last key the last one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

struct Sprite;

enum class AnimProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Color, Alpha, Sprite, Active };
// "localPosition", "localRotation", "localScale", "color", "alpha", "sprite", "active".
std::string_view AnimPropertyName(AnimProperty property);
bool AnimPropertyParse(std::string_view name, AnimProperty& out);
// Sprite and active step; the others interpolate.
constexpr bool AnimPropertySteps(AnimProperty p) { return p == AnimProperty::Sprite || p == AnimProperty::Active; }

// One key. Vectors use v[0..2], rotation and alpha v[0], colour v[0..3] (r, g, b, a), active
// v[0] (0 or 1), sprite v[0] as an index into the clip's sprite table.
struct AnimKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

struct AnimTrack {
    std::string path;  // "" is the animated node itself; "Arm/Hand" a descendant
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys;  // at least one, times strictly increasing
};

struct AnimEvent {
    float time = 0;
    std::string function;  // a named operation of the animated node's components
};

// The value of a track at clip time t (seconds, already wrapped or clamped to the clip).
void SampleTrack(const AnimTrack& track, float t, float out[4]);

class AnimationClip final : public Asset {
public:
    static constexpr std::string_view kKind = "AnimationClip";
    std::string_view Kind() const override { return kKind; }

    // Seconds; a clip without keys after time 0 still lasts one frame (1/60 s), so its
    // normalised time moves.
    float Length() const { return length_; }
    bool Loop() const { return loop_; }
    const std::vector<AnimTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimEvent>& Events() const { return events_; }  // by time
    const std::vector<std::shared_ptr<const Sprite>>& Sprites() const { return sprites_; }

    // ---- building (loaders and tests) ----
    void SetLength(float seconds);
    void SetLoop(bool loop) { loop_ = loop; }
    void AddTrack(AnimTrack track);
    void AddEvent(AnimEvent event);
    // Adds a sprite to the table and gives its index for sprite keys.
    int AddSprite(std::shared_ptr<const Sprite> sprite);
    // Length from the last key or event when no explicit length was set.
    void FinishBuilding();

private:
    float length_ = 0;
    bool explicitLength_ = false;
    bool loop_ = true;
    std::vector<AnimTrack> tracks_;
    std::vector<AnimEvent> events_;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace engine
