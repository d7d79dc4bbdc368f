// The animator's update: bindings, time, transitions, the blended pose and clip events.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/AnimatorRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Targets.h"

namespace engine {

namespace {

// Whether the exit time has been reached by an update that moved from `before` to `now`
// (normalised times).
bool ExitReached(const AnimTransition& t, const AnimState& s, double before, double now) {
    const bool perLoop = s.clip && s.clip->Loop() && t.exitTime < 1;
    if (!perLoop) return now >= t.exitTime;
    if (now - std::floor(now) >= t.exitTime) return true;
    // The exit point of the previous loop was passed within this update.
    const double k = std::floor(now) - 1 + t.exitTime;
    return before < k && k <= now;
}

bool ConditionsHold(const AnimTransition& t, const std::vector<bool>& parameters) {
    for (const AnimCondition& c : t.conditions)
        if (parameters[c.parameter] != c.value) return false;
    return true;
}

template <class T>
T* FindTarget(Node& node, Component*& owner) {
    for (const auto& c : node.Components())
        if (auto* t = dynamic_cast<T*>(c.get())) {
            owner = c.get();
            return t;
        }
    owner = nullptr;
    return nullptr;
}

void CaptureBase(AnimBinding& b, Node& node) {
    switch (b.property) {
        case AnimProperty::LocalPosition: {
            const Vec3 p = node.LocalPosition();
            b.base[0] = p.x, b.base[1] = p.y, b.base[2] = p.z;
            break;
        }
        case AnimProperty::LocalRotation: b.base[0] = node.LocalRotation(); break;
        case AnimProperty::LocalScale: {
            const Vec3 s = node.LocalScale();
            b.base[0] = s.x, b.base[1] = s.y, b.base[2] = s.z;
            break;
        }
        case AnimProperty::Color:
        case AnimProperty::Alpha: {
            const Color c = b.color->GetColor();
            b.base[0] = c.r, b.base[1] = c.g, b.base[2] = c.b, b.base[3] = c.a;
            if (b.property == AnimProperty::Alpha) b.base[0] = c.a;
            break;
        }
        case AnimProperty::Sprite: b.baseSprite = b.sprite->GetSprite(); break;
        case AnimProperty::Active: b.base[0] = node.ActiveSelf() ? 1.0f : 0.0f; break;
    }
}

// Finds or makes the binding of (path, property); -1 (after a warning) when the node or its
// colour/sprite target is missing.
int Bind(std::vector<AnimBinding>& bindings, Node& root, const AnimTrack& track, const AnimationClip& clip) {
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].property == track.property && bindings[i].path == track.path) return static_cast<int>(i);
    Node* node = root.Find(track.path);
    const auto missing = [&](const char* what) {
        LogWarning(fmt::format("Animator on '{}': clip '{}' animates {} of '{}', {}", root.Name(), clip.Name(),
                               AnimPropertyName(track.property), track.path, what));
        return -1;
    };
    if (!node) return missing("which is not there");
    AnimBinding b;
    b.path = track.path;
    b.property = track.property;
    b.node = node;
    Component* owner = nullptr;
    if (track.property == AnimProperty::Color || track.property == AnimProperty::Alpha) {
        b.color = FindTarget<IColorTarget>(*node, owner);
        if (!b.color) return missing("which has no colour");
    } else if (track.property == AnimProperty::Sprite) {
        b.sprite = FindTarget<ISpriteTarget>(*node, owner);
        if (!b.sprite) return missing("which has no sprite");
    }
    b.targetOwner = owner;
    CaptureBase(b, *node);
    bindings.push_back(std::move(b));
    return static_cast<int>(bindings.size()) - 1;
}

void Write(AnimBinding& b) {
    Node* node = b.node.Get();
    if (!node) return;
    if ((b.color || b.sprite) && !b.targetOwner) return;  // its renderer has gone
    const float* v = b.value;
    switch (b.property) {
        case AnimProperty::LocalPosition: node->SetLocalPosition({v[0], v[1], v[2]}); break;
        case AnimProperty::LocalRotation: node->SetLocalRotation(v[0]); break;
        case AnimProperty::LocalScale: node->SetLocalScale({v[0], v[1], v[2]}); break;
        case AnimProperty::Color: {
            const Color c{v[0], v[1], v[2], v[3]};
            if (!(b.color->GetColor() == c)) b.color->SetColor(c);
            break;
        }
        case AnimProperty::Alpha: {
            Color c = b.color->GetColor();
            if (c.a != v[0]) {
                c.a = v[0];
                b.color->SetColor(c);
            }
            break;
        }
        case AnimProperty::Sprite: {
            const std::shared_ptr<const Sprite>& s = b.valueSprite ? *b.valueSprite : b.baseSprite;
            if (b.sprite->GetSprite() != s) b.sprite->SetSprite(s);
            break;
        }
        case AnimProperty::Active: node->SetActive(v[0] >= 0.5f); break;
    }
}

// Events of the clip between clip times (from, to], or [from, to] when `includeFrom`, over as
// many loops as the span covers.
void CollectEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                   std::vector<AnimPendingEvent>& out) {
    const auto& events = clip.Events();
    if (events.empty() || to < from) return;
    const double length = clip.Length();
    const auto inSpan = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    if (!clip.Loop()) {
        for (const AnimEvent& e : events)
            if (inSpan(e.time)) out.push_back({&e, &clip});
        return;
    }
    constexpr int kMaxLoops = 64;  // a tiny looping clip under a long frame fires a bounded number
    const double first = std::floor(from / length);
    const double last = std::floor(to / length);
    for (double k = first; k <= last && k < first + kMaxLoops; ++k)
        for (const AnimEvent& e : events)
            if (inSpan(k * length + e.time)) out.push_back({&e, &clip});
}

// Binds every track of every state's clip once, the first time the animator runs.
void BindAll(Animator::Runtime& r, Node& root, const AnimatorController& ctrl) {
    r.bound = true;
    r.trackBindings.assign(ctrl.layers.size(), {});
    for (size_t l = 0; l < ctrl.layers.size(); ++l) {
        const AnimLayer& layer = ctrl.layers[l];
        r.trackBindings[l].assign(layer.states.size(), {});
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const AnimationClip* clip = layer.states[s].clip.get();
            if (!clip) continue;
            for (const AnimTrack& t : clip->Tracks()) r.trackBindings[l][s].push_back(Bind(r.bindings, root, t, *clip));
        }
    }
}

// A state asked for by Play takes over, at the time asked for or from its start.
void EnterPending(const AnimLayer& layer, AnimLayerRun& run) {
    if (run.pending < 0) return;
    const AnimState& s = layer.states[run.pending];
    if (run.pendingTime != Animator::kKeepTime) {
        run.time = std::max(0.0f, run.pendingTime) * static_cast<double>(StateLength(s));
        run.entered = true;
    } else if (run.pending != run.state) {
        run.time = 0;
        run.entered = true;
    }
    run.state = run.pending;
    run.pending = -1;
}

// The transition that fires after the state moved from `nBefore` to `nNow` (normalised times):
// the layer's any-state transitions first, then the state's own, each in order.
const AnimTransition* FiringTransition(const AnimLayer& layer, const AnimLayerRun& run, const AnimState& state,
                                       const std::vector<bool>& parameters, double nBefore, double nNow) {
    const auto fires = [&](const AnimTransition& t) {
        return ConditionsHold(t, parameters) && (!t.hasExitTime || ExitReached(t, state, nBefore, nNow));
    };
    for (const AnimTransition& t : layer.anyState) {
        if (t.to == run.state && !t.canTransitionToSelf) continue;
        if (fires(t)) return &t;
    }
    for (const AnimTransition& t : state.transitions)
        if (fires(t)) return &t;
    return nullptr;
}

// One layer's time by `dt` seconds: its events on the way, then at most one transition.
void StepLayer(const AnimLayer& layer, AnimLayerRun& run, double dt, Animator::Runtime& r) {
    EnterPending(layer, run);
    if (run.state < 0) return;
    const AnimState& state = layer.states[run.state];
    const double before = run.time;
    run.time += dt * std::max(0.0f, state.speed);
    if (state.clip && run.weight > 0) CollectEvents(*state.clip, before, run.time, run.entered, r.events);
    run.entered = false;
    const double length = StateLength(state);
    if (const AnimTransition* fire = FiringTransition(layer, run, state, r.parameters, before / length, run.time / length)) {
        run.state = fire->to;
        run.time = 0;
        run.entered = true;
    }
}

// One layer's clip sampled at its time and laid over the pose with the layer's weight (stepped
// properties such as sprites switch only from half weight on).
void BlendLayer(const AnimationClip& clip, const AnimLayerRun& run, const std::vector<int>& bound,
                std::vector<AnimBinding>& bindings) {
    const double length = clip.Length();
    const float t = static_cast<float>(clip.Loop() ? std::fmod(run.time, length) : std::min(run.time, length));
    const auto& tracks = clip.Tracks();
    float sample[4];
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (bound[i] < 0) continue;
        AnimBinding& b = bindings[bound[i]];
        SampleTrack(tracks[i], t, sample);
        if (!AnimPropertySteps(b.property)) {
            for (int k = 0; k < 4; ++k) b.value[k] = Lerp(b.value[k], sample[k], run.weight);
        } else if (run.weight >= 0.5f) {
            if (b.property == AnimProperty::Sprite) {
                const int index = static_cast<int>(sample[0]);
                const auto& sprites = clip.Sprites();
                b.valueSprite = index >= 0 && index < static_cast<int>(sprites.size()) ? &sprites[index] : nullptr;
            } else {
                b.value[0] = sample[0];
            }
        }
    }
}

// The pose: every bound property from its base, each weighted layer over it in order, written
// to the nodes (colour before alpha, so an alpha track wins over a colour track's alpha).
void ApplyPose(Animator::Runtime& r, const AnimatorController& ctrl) {
    for (AnimBinding& b : r.bindings) {
        std::copy(b.base, b.base + 4, b.value);
        b.valueSprite = nullptr;
    }
    for (size_t l = 0; l < ctrl.layers.size(); ++l) {
        const AnimLayerRun& run = r.layers[l];
        if (run.state < 0 || run.weight <= 0) continue;
        if (const AnimationClip* clip = ctrl.layers[l].states[run.state].clip.get())
            BlendLayer(*clip, run, r.trackBindings[l][run.state], r.bindings);
    }
    for (AnimBinding& b : r.bindings)
        if (b.property != AnimProperty::Alpha) Write(b);
    for (AnimBinding& b : r.bindings)
        if (b.property == AnimProperty::Alpha) Write(b);
}

}  // namespace

void Animator::Update(float deltaTime) {
    if (!controller_) return;
    const std::shared_ptr<const AnimatorController> keep = controller_;  // events may swap it
    const AnimatorController& ctrl = *keep;
    Runtime& r = *run_;
    if (!r.bound) BindAll(r, GetNode(), ctrl);
    const double dt = std::max(0.0f, deltaTime) * static_cast<double>(speed_);
    r.events.clear();
    for (size_t l = 0; l < ctrl.layers.size(); ++l) StepLayer(ctrl.layers[l], r.layers[l], dt, r);
    ApplyPose(r, ctrl);
    // Events last: their handlers see the new pose and may change anything.
    if (!r.events.empty()) DeliverEvents();
}

void Animator::DeliverEvents() {
    Node& root = GetNode();
    std::vector<AnimPendingEvent> events;
    events.swap(run_->events);
    // Handlers may replace the runtime (a new controller) or destroy the animator: run_ is read
    // afresh after each, and nothing is touched once the animator is gone.
    const Ref<Animator> self(this);
    std::vector<Ref<Component>> receivers;
    for (const AnimPendingEvent& e : events) {
        if (!self) return;
        bool received = false;
        receivers.clear();
        for (const auto& c : root.Components()) receivers.emplace_back(c.get());
        for (const Ref<Component>& c : receivers) {
            if (!c) continue;
            try {
                received = c->TryCallOperation(e.event->function) || received;
            } catch (const std::exception& ex) {
                received = true;
                LogError(fmt::format("Animation event '{}' of clip '{}' on '{}' failed: {}", e.event->function,
                                     e.clip->Name(), root.Name(), ex.what()));
            }
        }
        if (!received && run_->reportedMissing.insert(e.event->function).second)
            LogError(fmt::format("Animation event '{}' of clip '{}' on '{}' has no receiver", e.event->function,
                                 e.clip->Name(), root.Name()));
    }
    if (self) {
        events.clear();
        run_->events.swap(events);  // keep the capacity
    }
}

}  // namespace engine
