#pragma once
// Tweens: a node's position (or one axis), scale, or a colour target's colour or alpha moves from
// where it is to a goal over a duration, eased, in game time (the Tweens phase; nothing moves at
// time scale 0). A tween can carry an id; Pause, Resume and Kill act on every tween of an id.
//
//   Tweens::Get().LocalMoveY(label, 10, 2).SetId("HitResult").OnComplete([] { ... });
//
// The start value is read when the tween is made. Duration 0 sets the goal at once; its
// completion callback runs in the next tween update. A tween whose node (or colour target) is
// destroyed dies with it, silently. Completion callbacks may start and kill tweens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/math/Vec.h"

namespace engine {

class Engine;
class Node;
class Object;
class IColorTarget;
class AnimationCurve;
struct TweenData;

// A handle on one tween; empty (and harmless) once the tween has finished or been killed.
class Tween {
public:
    Tween() = default;
    // OutQuad unless set.
    Tween& SetEase(Ease ease);
    // An easing curve: its value at normalised time 0..1 is the progress (0 = start, 1 = goal;
    // beyond 1 overshoots). A null curve leaves the ease as it was.
    Tween& SetEase(std::shared_ptr<const AnimationCurve> curve);
    // The same from any function of normalised time.
    Tween& SetEase(std::function<float(float)> progress);
    Tween& SetId(std::string id);
    Tween& OnComplete(std::function<void()> callback);
    void Pause();
    void Resume();
    // With `complete` the tween jumps to its goal and its callback runs now.
    void Kill(bool complete = false);
    // Not yet finished nor killed.
    bool IsActive() const;
    bool IsPlaying() const;

private:
    friend class Tweens;
    Tween(uint64_t engine, uint64_t serial) : engine_(engine), serial_(serial) {}
    TweenData* Find() const;
    uint64_t engine_ = 0;
    uint64_t serial_ = 0;
};

class Tweens {
public:
    explicit Tweens(Engine& engine);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;
    // The running engine's tween service.
    static Tweens& Get();

    Tween LocalMove(Node& node, Vec3 to, float duration);
    Tween LocalMoveX(Node& node, float to, float duration);
    Tween LocalMoveY(Node& node, float to, float duration);
    Tween LocalMoveZ(Node& node, float to, float duration);
    Tween Move(Node& node, Vec3 worldTo, float duration);
    Tween LocalScale(Node& node, Vec3 to, float duration);
    // Sprite renderers, images, texts (anything with a colour). A target that is a component
    // dies with it.
    Tween Color(IColorTarget& target, engine::Color to, float duration);
    Tween Fade(IColorTarget& target, float alpha, float duration);
    // Any float: `set` receives the eased value; the tween dies with `owner` when given.
    Tween Float(float from, float to, float duration, std::function<void(float)> set, Object* owner = nullptr);

    // Every tween of the id; the number it touched.
    int Pause(std::string_view id);
    int Resume(std::string_view id);
    int Kill(std::string_view id, bool complete = false);
    // Every tween that moves this node (not its colour targets).
    int KillNode(const Node& node, bool complete = false);
    size_t ActiveCount() const;

    // Engine side: one update by `deltaTime` seconds of game time.
    void Update(float deltaTime);

private:
    friend class Tween;
    Tween Start(TweenData data);
    Tween LocalAxis(Node& node, int axis, float to, float duration);
    TweenData* FindSerial(uint64_t serial);
    void Finish(size_t index, bool callback);

    Engine& engine_;
    std::vector<TweenData> tweens_;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
