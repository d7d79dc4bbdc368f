/*
 * Turns pointer samples into calls on components. Each sample goes to Press, Move, Release or
 * Scroll; Raycast tries the canvases before the world's colliders, and Receiver climbs from the
 * hit node to one that has behaviour. Between samples, a PointerState per pointer id holds the
 * pressed node, the drag handler and the last position, so a Down must come before a Move or Up
 * can reach a component. ClickNode sends the same Press and Release from code.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// These types draw, clip or scale but do not handle a press, so Receiver looks past a node that
// has nothing else.
bool IsPassive(const Component& c) {
    return dynamic_cast<const Graphic*>(&c) || dynamic_cast<const Canvas*>(&c) ||
           dynamic_cast<const CanvasScaler*>(&c) || dynamic_cast<const RectMask*>(&c);
}

template <class Fn>
void WalkLoaded(Engine& engine, Fn&& fn) {
    for (Scene* scene : engine.scenes().LoadedScenes())
        for (Node* root : scene->Roots()) root->Walk(fn);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    // The hook holds a bare `this`, so this object must stay alive and in place for as long as the
    // engine runs it.
    engine_.AddPhaseHook(FramePhase::AfterInput, [this] { ProcessInput(); });
}

// Adds a blank entry the first time an id is seen. PressedNode only looks, so asking about an
// unknown id adds nothing.
EventSystem::PointerState& EventSystem::State(int pointerId) {
    for (auto& p : pointers_)
        if (p.id == pointerId) return p;
    pointers_.push_back({});
    pointers_.back().id = pointerId;
    return pointers_.back();
}

Node* EventSystem::PressedNode(int pointerId) const {
    for (auto& p : pointers_)
        if (p.id == pointerId) return p.press.Get();
    return nullptr;
}

void EventSystem::ProcessInput() {
    for (const PointerSample& s : engine_.input().PointerSamples()) {
        switch (s.phase) {
            case PointerSample::Phase::Down: Press(s.screen, s.pointerId); break;
            case PointerSample::Phase::Up: Release(s.screen, s.pointerId); break;
            case PointerSample::Phase::Move: Move(s.screen, s.pointerId); break;
            case PointerSample::Phase::Wheel: Scroll(s.screen, s.wheel); break;
        }
    }
}

EventSystem::Hit EventSystem::RaycastUi(Vec2 screen) {
    std::vector<Canvas*> canvases;
    WalkLoaded(engine_, [&](Node& n) {
        if (!n.ActiveInHierarchy() || n.IsDestroyed()) return;
        // Nested canvases are left out because the walk of their root canvas reaches them.
        if (auto* c = n.GetComponent<Canvas>(); c && c->IsActiveAndEnabled() && c->IsRootCanvas()) canvases.push_back(c);
    });
    // Topmost first: higher sorting order, and among equals the one drawn later.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    // Sorted upwards and read backwards: A, B and C with orders 0, 5 and 5 are tried as C, B, A.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Node* top = nullptr;
        WalkCanvas(**it, engine_.platform().ScreenSize(),
                   [&](Node& node, const UiPlacement& placement, const std::optional<ScreenClip>& clip) {
                       if (clip && !clip->Contains(screen)) return;
                       for (auto& c : node.Components()) {
                           auto* g = dynamic_cast<Graphic*>(c.get());
                           if (!g || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
                           Vec2 local;
                           // The walk goes on after a match: it follows drawing order, so the last
                           // match is the topmost.
                           if (placement.ScreenToLocal(screen, local) && placement.rect.Contains(local)) top = &node;
                       }
                   });
        if (top) return {top, true, {}};
    }
    return {};
}

EventSystem::Hit EventSystem::RaycastWorld(Vec2 screen) {
    Camera* camera = Camera::Main();
    if (!camera) return {};
    const Vec2 world = camera->ScreenToWorld(screen, engine_.platform().ScreenSize());
    Node* best = nullptr;
    int bestOrder = 0;
    WalkLoaded(engine_, [&](Node& n) {
        if (!n.ActiveInHierarchy() || n.IsDestroyed()) return;
        for (auto& c : n.Components()) {
            auto* col = dynamic_cast<Collider2D*>(c.get());
            if (!col || !col->IsActiveAndEnabled() || !col->OverlapPoint(world)) continue;
            // A collider takes the sorting order of the sprite on its own node, or 0 without one.
            const auto* sr = n.GetComponent<SpriteRenderer>();
            const int order = sr ? sr->SortingOrder() : 0;
            // Later in the hierarchy draws on top among equal sorting orders.
            if (!best || order >= bestOrder) {
                best = &n;
                bestOrder = order;
            }
        }
    });
    // The world point is returned even when no collider was hit.
    return {best, false, world};
}

// A raycast-target graphic under the pointer hides the colliders behind it.
EventSystem::Hit EventSystem::Raycast(Vec2 screen) {
    Hit hit = RaycastUi(screen);
    if (hit.node) return hit;
    return RaycastWorld(screen);
}

// A label on a button's child node resolves to the button's node. Only types are checked, so a
// disabled button still takes the hit; if no ancestor has behaviour, the hit node itself is
// returned.
Node* EventSystem::Receiver(Node* hit) {
    for (Node* n = hit; n; n = n->Parent()) {
        for (auto& c : n->Components())
            if (!IsPassive(*c)) return n;
    }
    return hit;
}

void EventSystem::Deliver(Node* node, const std::function<void(Component&)>& fn) {
    if (!node) return;
    // The targets are gathered before any call, since a callback may add or destroy components
    // while the node's list is being walked. A destroyed one then reads as null and is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : node->Components())
        if (c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (Component* c = t.Get()) fn(*c);
}

void EventSystem::Press(Vec2 screen, int pointerId) {
    PointerState& st = State(pointerId);
    const Hit hit = Raycast(screen);
    st.down = true;
    st.pressPosition = st.lastPosition = screen;
    st.world = hit.world;
    st.dragging = false;
    st.drag.Reset();
    Node* receiver = hit.node ? Receiver(hit.node) : nullptr;
    st.press = receiver;
    // The drag handler is searched for separately from the receiver and may sit higher up: a
    // button inside a scrolling list gets the press while the list gets the drag. The nearest
    // enabled handler wins.
    for (Node* n = hit.node; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<IDragHandler*>(c.get())) {
                st.drag = c.get();
                break;
            }
        }
        if (st.drag) break;
    }
    if (!receiver) return;
    PointerEventData data{pointerId, screen, screen, {}, hit.world, 0, false, receiver, receiver};
    Deliver(receiver, [&](Component& c) { c.OnPointerDown(data); });
    // Read again from st, because OnPointerDown may have destroyed the handler. One that drags at
    // once skips the distance check in Move.
    if (auto* drag = st.drag.Get(); drag && dynamic_cast<IDragHandler*>(drag)->DragsAtOnce()) {
        st.dragging = true;
        PointerEventData d = data;
        d.dragging = true;
        d.target = &drag->GetNode();
        dynamic_cast<IDragHandler*>(drag)->OnBeginDrag(d);
    }
}

void EventSystem::Move(Vec2 screen, int pointerId) {
    PointerState& st = State(pointerId);
    const Vec2 delta = screen - st.lastPosition;
    // Updated even with the pointer up, so the next delta covers just one step.
    st.lastPosition = screen;
    if (!st.down) return;
    Component* dragComponent = st.drag.Get();
    if (!dragComponent) return;
    auto* drag = dynamic_cast<IDragHandler*>(dragComponent);
    PointerEventData data{pointerId, screen, st.pressPosition, delta, st.world, 0, true, st.press.Get(),
                          &dragComponent->GetNode()};
    if (!st.dragging) {
        const Vec2 moved = screen - st.pressPosition;
        // Measured from the press and not from the last sample, so slow movement adds up: 3 across
        // and 4 down count as 5.
        if (std::hypot(moved.x, moved.y) < dragThreshold_) return;
        st.dragging = true;
        // A drag that begins elsewhere than the pressed widget cancels the press.
        if (Node* pressed = st.press.Get(); pressed && pressed != &dragComponent->GetNode()) {
            // The pressed node is told the pointer went up so that it can drop its pressed look,
            // and clearing the press keeps Release from clicking it. When the handler sits on the
            // pressed node, the press stays and a click can still follow.
            PointerEventData up = data;
            up.target = pressed;
            up.dragging = false;
            Deliver(pressed, [&](Component& c) { c.OnPointerUp(up); });
            st.press.Reset();
        }
        drag->OnBeginDrag(data);
    }
    drag->OnDrag(data);
}

void EventSystem::Release(Vec2 screen, int pointerId) {
    PointerState& st = State(pointerId);
    if (!st.down) return;
    // The last stretch is handled as a move, which may start a drag and cancel the press. It has
    // to run while st.down is still true, as Move ignores a raised pointer, and before st.press is
    // read below.
    if (screen.x != st.lastPosition.x || screen.y != st.lastPosition.y) Move(screen, pointerId);
    st.down = false;
    Node* pressed = st.press.Get();
    PointerEventData data{pointerId, screen, st.pressPosition, {}, st.world, 0, st.dragging, pressed, pressed};
    if (pressed) {
        Deliver(pressed, [&](Component& c) { c.OnPointerUp(data); });
        const Hit hit = Raycast(screen);
        // A click needs the release to resolve to the node that was pressed. OnPointerUp may have
        // destroyed that node or changed the scene, hence the liveness check and a raycast made
        // after it.
        if (pressed->IsLive() && hit.node && Receiver(hit.node) == pressed) {
            data.worldPosition = hit.world;
            Deliver(pressed, [&](Component& c) { c.OnPointerClick(data); });
        }
    }
    if (st.dragging) {
        // The drag ends after the up and click calls, any of which may have destroyed the handler.
        if (Component* dragComponent = st.drag.Get()) {
            data.target = &dragComponent->GetNode();
            dynamic_cast<IDragHandler*>(dragComponent)->OnEndDrag(data);
        }
    }
    st.press.Reset();
    st.drag.Reset();
    st.dragging = false;
}

// Needs no press: the nearest enabled scroll handler from the hit node upwards takes the steps,
// and the search stops there.
void EventSystem::Scroll(Vec2 screen, float steps) {
    const Hit hit = Raycast(screen);
    for (Node* n = hit.node; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* s = dynamic_cast<IScrollHandler*>(c.get())) {
                PointerEventData data;
                data.position = screen;
                data.scrollDelta = steps;
                data.target = n;
                s->OnScroll(data);
                return;
            }
        }
    }
}

Node* EventSystem::FindByPath(std::string_view path) {
    const size_t slash = path.find('/');
    // "Menu/Panel/Ok" splits into the root "Menu" and the rest "Panel/Ok". Several roots may share
    // a name, so the search goes on until one has an active match.
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Scene* scene : engine_.scenes().LoadedScenes()) {
        for (Node* root : scene->Roots()) {
            if (root->Name() != rootName || root->IsDestroyed()) continue;
            Node* found = root->Find(rest);
            if (found && found->ActiveInHierarchy()) return found;
        }
    }
    return nullptr;
}

// A node with a rect and a placement uses the centre of that; others go through the main camera.
// On false, `screen` is left as it was.
bool EventSystem::NodeScreenCenter(Node& node, Vec2& screen) {
    const Vec2 size = engine_.platform().ScreenSize();
    UiPlacement placement;
    if (node.Rect() && ComputePlacement(node, size, placement)) {
        screen = placement.ScreenCenter();
        return true;
    }
    Camera* camera = Camera::Main();
    if (!camera) return false;
    Vec3 world = node.Position();
    // A collider may be offset from its node, so its centre is the better point to hit.
    if (auto* col = node.GetComponent<Collider2D>()) world = col->BoundsCenter();
    screen = camera->WorldToScreen(world.xy(), size);
    return true;
}

// True means the press and release were sent, not that this node got them: the raycast at its
// centre decides, so a graphic on top takes the click.
bool EventSystem::ClickNode(std::string_view path) {
    Node* node = FindByPath(path);
    Vec2 at;
    if (!node || !NodeScreenCenter(*node, at)) {
        engine_.log().Warning(fmt::format("EventSystem: no active node '{}' to click", path));
        return false;
    }
    // A pointer of its own, so a click never disturbs a press the player holds.
    constexpr int kScriptPointer = 1000;
    Press(at, kScriptPointer);
    Release(at, kScriptPointer);
    return true;
}

}  // namespace engine
