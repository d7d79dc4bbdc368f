#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace {

// Shapes smaller than this (an edge or a radius) cannot be a Box2D shape: such a collider (a node
// shrunk to scale zero, say) keeps its body switched off until it grows again.
constexpr float kMinLength = b2_linearSlop;

bool Degenerate(const b2Vec2 (&p)[4]) {
    float area2 = 0;
    for (int i = 0; i < 4; ++i) {
        const b2Vec2 a = p[i], b = p[(i + 1) % 4];
        if (b2Distance(a, b) < kMinLength) return true;
        area2 += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area2) < 2 * kMinLength * kMinLength;
}

}  // namespace

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter {
    struct Slot {
        Collider2D* collider = nullptr;
        b2Body* body = nullptr;
        b2Fixture* fixture = nullptr;
        // Last polygon given to Box2D, relative to the body. b2Vec2's constructor leaves it
        // unset, so `shaped` says whether it holds anything: a slot reused for a collider of the
        // same outline (a node switched off and on) would otherwise keep the placeholder box.
        b2Vec2 shape[4];
        bool shaped = false;
        bool enabled = true;
    };
    struct Message {
        bool begin;
        Ref<Collider2D> a, b;
    };

    explicit Impl(Engine& e) : engine(e), world(b2Vec2(0, 0)) {
        world.SetAllowSleeping(false);
        // Bodies are placed where their nodes are, never swept there: nothing to catch between
        // steps, and every fixture is a sensor anyway.
        world.SetContinuousPhysics(false);
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    Collider2D* ColliderOf(b2Fixture* fixture) const {
        const uintptr_t slot = fixture->GetUserData().pointer;
        return slot == 0 ? nullptr : slots[slot - 1].collider;
    }

    // ---- Box2D callbacks: only recorded here, delivered after the step ----
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        return ca && cb && (ca->IsTrigger() || cb->IsTrigger());
    }
    void BeginContact(b2Contact* contact) override { Record(true, contact); }
    void EndContact(b2Contact* contact) override { Record(false, contact); }
    void Record(bool begin, b2Contact* contact) {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (a && b) pending.push_back({begin, a, b});
    }

    // ---- delivery ----
    void Deliver() {
        if (delivering) return;  // the outer loop picks up what handlers cause
        if (engine.IsShuttingDown()) {
            pending.clear();
            return;
        }
        delivering = true;
        for (size_t i = 0; i < pending.size(); ++i) {
            const Message m = pending[i];
            if (m.a && m.b) Send(*m.a, *m.b, m.begin);
            if (m.a && m.b) Send(*m.b, *m.a, m.begin);  // the first side may have destroyed either
        }
        pending.clear();
        delivering = false;
    }

    void Send(Collider2D& self, Collider2D& other, bool begin) {
        Node& node = self.GetNode();
        if (node.IsDestroyed()) return;
        receivers.clear();
        for (const auto& c : node.Components()) receivers.emplace_back(c.get());
        const Ref<Collider2D> otherRef(&other);
        for (size_t i = 0; i < receivers.size(); ++i) {
            Component* c = receivers[i].Get();
            if (!c || !otherRef) continue;
            try {
                if (begin)
                    c->OnTriggerEnter2D(other);
                else
                    c->OnTriggerExit2D(other);
            } catch (const std::exception& e) {
                LogError(fmt::format("{} on '{}' failed in a trigger message: {}", c->TypeName(),
                                     node.Name(), e.what()));
            }
            // A handler may have sent messages of its own, which reused the list.
            if (i >= receivers.size()) break;
        }
    }

    // ---- bodies ----
    void Sync(Slot& s) {
        const WorldShape2D shape = s.collider->GetWorldShape();
        const b2Vec2 origin(shape.origin.x, shape.origin.y);
        bool ok;
        if (shape.kind == WorldShape2D::Kind::Circle) {
            auto* circle = static_cast<b2CircleShape*>(s.fixture->GetShape());
            ok = shape.radius >= kMinLength;
            if (ok) {
                circle->m_p.Set(shape.center.x - origin.x, shape.center.y - origin.y);
                circle->m_radius = shape.radius;
            }
        } else {
            b2Vec2 rel[4];
            for (int i = 0; i < 4; ++i) rel[i].Set(shape.points[i].x - origin.x, shape.points[i].y - origin.y);
            ok = !Degenerate(rel);
            if (ok && (!s.shaped || !SameShape(rel, s.shape))) {
                SetQuad(*static_cast<b2PolygonShape*>(s.fixture->GetShape()), rel);
                for (int i = 0; i < 4; ++i) s.shape[i] = rel[i];
                s.shaped = true;
            }
        }
        if (ok != s.enabled) {
            s.body->SetEnabled(ok);  // switching off ends its contacts (recorded, delivered later)
            s.enabled = ok;
        }
        if (ok) {
            s.body->SetTransform(origin, 0);
            s.body->SetLinearVelocity(b2Vec2(0, 0));
            s.body->SetAngularVelocity(0);
        }
    }

    // A collider's outline is the image of a rectangle, a parallelogram, so it is convex already:
    // only the winding may need turning (a mirrored node), with no hull to compute.
    static void SetQuad(b2PolygonShape& shape, const b2Vec2 (&p)[4]) {
        const bool counterClockwise = b2Cross(p[1] - p[0], p[2] - p[1]) > 0;
        b2Vec2 centroid(0, 0);
        for (int i = 0; i < 4; ++i) {
            shape.m_vertices[i] = p[counterClockwise ? i : 3 - i];
            centroid += p[i];
        }
        for (int i = 0; i < 4; ++i) {
            const b2Vec2 edge = shape.m_vertices[(i + 1) % 4] - shape.m_vertices[i];
            shape.m_normals[i] = b2Cross(edge, 1.0f);
            shape.m_normals[i].Normalize();
        }
        shape.m_count = 4;
        shape.m_centroid = 0.25f * centroid;
    }

    static bool SameShape(const b2Vec2 (&a)[4], const b2Vec2 (&b)[4]) {
        for (int i = 0; i < 4; ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
        return true;
    }

    Engine& engine;
    b2World world;
    std::vector<Slot> slots;
    std::vector<int32_t> freeSlots;
    std::vector<int32_t> order;  // slots in the order their colliders started
    std::vector<Message> pending;
    std::vector<Ref<Component>> receivers;
    bool delivering = false;
};

Physics2D::Physics2D(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    engine.AddPhaseHook(FramePhase::Physics, [&engine] {
        if (Physics2D* world = engine.TryService<Physics2D>()) world->Step();
    });
}

Physics2D::~Physics2D() = default;

Physics2D* Physics2D::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<Physics2D>() : nullptr;
}

void Physics2D::Add(Collider2D& collider) {
    if (collider.bodySlot_ >= 0) return;
    Impl& w = *impl_;
    int32_t index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<int32_t>(w.slots.size());
        w.slots.emplace_back();
    }
    Impl::Slot& s = w.slots[index];
    s = Impl::Slot{};
    s.collider = &collider;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    s.body = w.world.CreateBody(&def);

    b2FixtureDef fixture;
    fixture.isSensor = true;
    fixture.userData.pointer = static_cast<uintptr_t>(index) + 1;
    b2PolygonShape box;
    b2CircleShape circle;
    if (collider.GetWorldShape().kind == WorldShape2D::Kind::Circle) {
        fixture.shape = &circle;
    } else {
        box.SetAsBox(0.5f, 0.5f);  // replaced by the real outline in Sync
        fixture.shape = &box;
    }
    s.fixture = s.body->CreateFixture(&fixture);
    collider.bodySlot_ = index;
    w.order.push_back(index);
    w.Sync(s);
}

void Physics2D::Remove(Collider2D& collider) {
    if (collider.bodySlot_ < 0) return;
    Impl& w = *impl_;
    const int32_t index = collider.bodySlot_;
    // Destroying the body ends its contacts now; the exits still know both colliders.
    w.world.DestroyBody(w.slots[index].body);
    w.slots[index] = Impl::Slot{};
    w.freeSlots.push_back(index);
    std::erase(w.order, index);
    collider.bodySlot_ = -1;
    w.Deliver();
}

void Physics2D::TriggerFlagChanged(Collider2D& collider) {
    if (collider.bodySlot_ < 0) return;
    impl_->slots[collider.bodySlot_].fixture->Refilter();
}

void Physics2D::Step() {
    Impl& w = *impl_;
    w.Deliver();
    for (int32_t index : w.order) w.Sync(w.slots[index]);
    // Every body now stands where its node is, at rest: the step finds the new pairs, updates the
    // touching ones (the trigger messages) and has nothing to integrate.
    w.world.Step(static_cast<float>(Time::kFixedDeltaTime), 1, 1);
    w.Deliver();
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) const {
    for (int32_t index : impl_->order) {
        Collider2D* c = impl_->slots[index].collider;
        if (c->OverlapPoint(world)) return c;
    }
    return nullptr;
}

void Physics2D::OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out) const {
    out.clear();
    for (int32_t index : impl_->order) {
        Collider2D* c = impl_->slots[index].collider;
        if (c->OverlapPoint(world)) out.push_back(c);
    }
}

size_t Physics2D::BodyCount() const { return impl_->order.size(); }

}  // namespace engine
