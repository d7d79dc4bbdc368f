/*
 * Moves nodes, colours and floats from a start value to a goal over time, and lets handles steer
 * the running ones. The factory methods fill a TweenData and pass it to Start, which gives it a
 * serial number; a Tween holds just that number and the engine's, and looks the data up when used.
 * Update, run from the Tweens phase hook, advances the list and applies eased progress, and Finish
 * ends a tween. Ended tweens are only marked until Update erases them, so indices stay valid while
 * callbacks start or kill others.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Targets.h"

namespace engine {

struct TweenData {
    enum class Kind { LocalMove, LocalAxis, Move, LocalScale, Color, Alpha, Float };
    uint64_t serial = 0;
    Kind kind = Kind::Float;
    int axis = 0;
    Ref<Node> node;
    Ref<Object> owner;  // a colour target's component, a float tween's owner
    // Tells a tween that never had an owner from one whose owner is gone; `owner` is null in both
    // cases.
    bool hasOwner = false;
    IColorTarget* color = nullptr;
    std::function<void(float)> set;
    // The kind decides which slots count: three for vectors, four for a colour, the first alone
    // for an axis, an alpha or a float.
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    float duration = 0;
    double elapsed = 0;  // double: sixty float frame times must add up to one second
    Ease ease = Ease::OutQuad;
    std::function<float(float)> customEase;
    std::string id;
    std::function<void()> onComplete;
    bool paused = false;
    bool over = false;  // finished or killed; removed after the update

    bool MovesNode() const { return kind != Kind::Color && kind != Kind::Alpha && kind != Kind::Float; }
    bool Alive() const { return (!MovesNode() || node) && (!hasOwner || owner); }
    // A custom ease takes precedence over `ease`. The test on duration keeps a zero out of the
    // division.
    float Progress() const {
        const float t = duration <= 0 ? 1 : static_cast<float>(std::min(elapsed / duration, 1.0));
        if (customEase) return t >= 1 ? customEase(1) : customEase(t);
        return EaseValue(ease, t);
    }
    // Progress outside 0..1 extrapolates, which is how overshoot works: from 10 to 20, p = 1.1
    // gives 21.
    void Apply(float p) {
        float v[4];
        for (int i = 0; i < 4; ++i) v[i] = from[i] + (to[i] - from[i]) * p;
        switch (kind) {
            case Kind::LocalMove: node->SetLocalPosition({v[0], v[1], v[2]}); break;
            case Kind::LocalAxis: {
                // The position is read afresh so that only one axis changes; tweens on the other
                // axes of the same node can run alongside.
                Vec3 at = node->LocalPosition();
                (axis == 0 ? at.x : axis == 1 ? at.y : at.z) = v[0];
                node->SetLocalPosition(at);
                break;
            }
            case Kind::Move: node->SetPosition({v[0], v[1], v[2]}); break;
            case Kind::LocalScale: node->SetLocalScale({v[0], v[1], v[2]}); break;
            case Kind::Color: color->SetColor({v[0], v[1], v[2], v[3]}); break;
            case Kind::Alpha: {
                engine::Color c = color->GetColor();
                c.a = v[0];
                color->SetColor(c);
                break;
            }
            case Kind::Float: set(v[0]); break;
        }
    }
};

namespace {
void Put(float (&dst)[4], Vec3 v) {
    dst[0] = v.x, dst[1] = v.y, dst[2] = v.z, dst[3] = 0;
}
}  // namespace

// ---- the handle ----

TweenData* Tween::Find() const {
    // Serials start at 1 in each Tweens, so the engine's serial is compared too: a handle kept
    // from an earlier engine must not reach a new tween with the same number.
    Engine* engine = Engine::TryCurrent();
    if (!serial_ || !engine || engine->Serial() != engine_) return nullptr;
    Tweens* tweens = engine->TryService<Tweens>();
    return tweens ? tweens->FindSerial(serial_) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenData* d = Find()) {
        d->ease = ease;
        // Progress prefers the custom ease, so it has to go for the built-in one to take effect.
        d->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::shared_ptr<const AnimationCurve> curve) {
    if (!curve) {
        LogWarning("A tween was given no easing curve; it keeps its ease");
        return *this;
    }
    // The lambda shares ownership of the curve, which therefore lives as long as the tween uses
    // it.
    return SetEase(std::function<float(float)>([curve = std::move(curve)](float t) { return curve->Evaluate(t); }));
}

Tween& Tween::SetEase(std::function<float(float)> progress) {
    // An empty function brings the built-in ease back, since Progress tests for it.
    if (TweenData* d = Find()) d->customEase = std::move(progress);
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (TweenData* d = Find()) d->id = std::move(id);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenData* d = Find()) d->onComplete = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (TweenData* d = Find()) d->paused = true;
}

void Tween::Resume() {
    if (TweenData* d = Find()) d->paused = false;
}

// Finish works on an index, hence the second search. Without `complete` the value stays where the
// last update left it and no callback runs.
void Tween::Kill(bool complete) {
    Engine* engine = Engine::TryCurrent();
    if (!Find()) return;
    Tweens& tweens = engine->Service<Tweens>();
    for (size_t i = 0; i < tweens.tweens_.size(); ++i)
        if (tweens.tweens_[i].serial == serial_) {
            tweens.Finish(i, complete);
            return;
        }
}

bool Tween::IsActive() const { return Find() != nullptr; }
bool Tween::IsPlaying() const {
    const TweenData* d = Find();
    return d && !d->paused;
}

// ---- the service ----

Tweens::Tweens(Engine& engine) : engine_(engine) {
    // The hook captures the engine and looks the service up each time, so it holds no pointer to
    // this object.
    engine.AddPhaseHook(FramePhase::Tweens, [&engine] {
        if (Tweens* t = engine.TryService<Tweens>()) t->Update(engine.time().DeltaTime());
    });
}

Tweens::~Tweens() = default;

Tweens& Tweens::Get() { return Engine::Current().Service<Tweens>(); }

TweenData* Tweens::FindSerial(uint64_t serial) {
    // Handles are mostly used right after the tween was made: look from the back.
    for (size_t i = tweens_.size(); i-- > 0;)
        if (tweens_[i].serial == serial) return tweens_[i].over ? nullptr : &tweens_[i];
    return nullptr;
}

Tween Tweens::Start(TweenData data) {
    // Serials rise and are not reused, so a handle to an ended tween cannot find a later one.
    data.serial = nextSerial_++;
    if (data.duration <= 0) {
        data.duration = 0;
        data.Apply(1);  // lands at once; the completion waits for the next update
    }
    const uint64_t serial = data.serial;
    tweens_.push_back(std::move(data));
    return Tween(engine_.Serial(), serial);
}

Tween Tweens::LocalMove(Node& node, Vec3 to, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::LocalMove;
    d.node = &node;
    Put(d.from, node.LocalPosition());
    Put(d.to, to);
    d.duration = duration;
    return Start(std::move(d));
}

// Axis 0 is x, 1 is y, and other values mean z, here as in Apply.
Tween Tweens::LocalAxis(Node& node, int axis, float to, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::LocalAxis;
    d.axis = axis;
    d.node = &node;
    const Vec3 p = node.LocalPosition();
    d.from[0] = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    d.to[0] = to;
    d.duration = duration;
    return Start(std::move(d));
}

Tween Tweens::LocalMoveX(Node& node, float to, float duration) { return LocalAxis(node, 0, to, duration); }
Tween Tweens::LocalMoveY(Node& node, float to, float duration) { return LocalAxis(node, 1, to, duration); }
Tween Tweens::LocalMoveZ(Node& node, float to, float duration) { return LocalAxis(node, 2, to, duration); }

Tween Tweens::Move(Node& node, Vec3 worldTo, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::Move;
    d.node = &node;
    Put(d.from, node.Position());
    Put(d.to, worldTo);
    d.duration = duration;
    return Start(std::move(d));
}

Tween Tweens::LocalScale(Node& node, Vec3 to, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::LocalScale;
    d.node = &node;
    Put(d.from, node.LocalScale());
    Put(d.to, to);
    d.duration = duration;
    return Start(std::move(d));
}

Tween Tweens::Color(IColorTarget& target, engine::Color to, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::Color;
    d.color = &target;
    // Only a target that is also an Object can be watched for destruction; another kind of target
    // must outlive its tween.
    if (auto* owner = dynamic_cast<Object*>(&target)) {
        d.owner = owner;
        d.hasOwner = true;
    }
    // Inside Tweens the plain name Color means the method, so the type needs its namespace.
    const engine::Color c = target.GetColor();
    d.from[0] = c.r, d.from[1] = c.g, d.from[2] = c.b, d.from[3] = c.a;
    d.to[0] = to.r, d.to[1] = to.g, d.to[2] = to.b, d.to[3] = to.a;
    d.duration = duration;
    return Start(std::move(d));
}

// Stores the alpha alone, and Apply keeps the current red, green and blue. A Color tween on the
// same target writes alpha as well; the tween started later is applied later and wins.
Tween Tweens::Fade(IColorTarget& target, float alpha, float duration) {
    TweenData d;
    d.kind = TweenData::Kind::Alpha;
    d.color = &target;
    if (auto* owner = dynamic_cast<Object*>(&target)) {
        d.owner = owner;
        d.hasOwner = true;
    }
    d.from[0] = target.GetColor().a;
    d.to[0] = alpha;
    d.duration = duration;
    return Start(std::move(d));
}

// Without an owner, `set` is called until the tween finishes or is killed, so whatever it captures
// must last that long.
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> set, Object* owner) {
    TweenData d;
    d.kind = TweenData::Kind::Float;
    d.set = std::move(set);
    if (owner) {
        d.owner = owner;
        d.hasOwner = true;
    }
    d.from[0] = from;
    d.to[0] = to;
    d.duration = duration;
    return Start(std::move(d));
}

void Tweens::Finish(size_t index, bool complete) {
    TweenData& d = tweens_[index];
    if (d.over) return;
    // Marked before the callback runs, so a callback that kills its own tween finds nothing to do
    // and cannot run twice.
    d.over = true;
    if (!complete || !d.Alive()) return;
    // A custom ease need not end at 1: a curve going 0, 1, 0 leaves the target at its start value.
    d.Apply(d.customEase ? d.customEase(1) : 1);
    if (!d.onComplete) return;
    auto callback = std::move(d.onComplete);  // d may move: the callback can start tweens
    // A failing callback is logged here so that the remaining tweens still get their update.
    try {
        callback();
    } catch (const std::exception& e) {
        LogError(fmt::format("A tween's completion callback failed: {}", e.what()));
    }
}

// The count includes matching tweens that were already paused. An empty id matches the tweens that
// were given none.
int Tweens::Pause(std::string_view id) {
    int n = 0;
    for (TweenData& d : tweens_)
        if (!d.over && d.id == id) d.paused = true, ++n;
    return n;
}

int Tweens::Resume(std::string_view id) {
    int n = 0;
    for (TweenData& d : tweens_)
        if (!d.over && d.id == id) d.paused = false, ++n;
    return n;
}

int Tweens::Kill(std::string_view id, bool complete) {
    int n = 0;
    // Goes by index because a completion callback may start tweens and make the vector reallocate.
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (!tweens_[i].over && tweens_[i].id == id) {
            Finish(i, complete);
            ++n;
        }
    return n;
}

int Tweens::KillNode(const Node& node, bool complete) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i)
        if (!tweens_[i].over && tweens_[i].node.Get() == &node) {
            Finish(i, complete);
            ++n;
        }
    return n;
}

// Paused tweens count as active; ended ones awaiting removal do not.
size_t Tweens::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenData& d) { return !d.over; }));
}

void Tweens::Update(float deltaTime) {
    // Tweens started by a callback during this update begin with the next one.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenData& d = tweens_[i];
        if (d.over) continue;
        if (!d.Alive()) {
            d.over = true;
            continue;
        }
        if (d.paused) continue;
        // A negative frame time counts as zero, so a tween never runs backwards in time.
        d.elapsed += std::max(0.0f, deltaTime);
        // The tolerance absorbs float rounding: three steps of 0.1f add up to about 0.3000000045,
        // just short of 0.3f at about 0.3000000119, and would otherwise cost an extra frame. A
        // zero duration passes at once, even when no time has gone by.
        if (d.elapsed >= d.duration - 1e-6) {
            Finish(i, true);
            continue;
        }
        d.Apply(d.Progress());
    }
    // Erasing waits until the loop is over, because it shifts the elements that the loop and
    // Finish address by index.
    std::erase_if(tweens_, [](const TweenData& d) { return d.over; });
}

}  // namespace engine
