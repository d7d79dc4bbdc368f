#pragma once
// The 2D physics world behind the colliders (an engine service). It keeps one Box2D body per
// running collider and, once per fixed step (FramePhase::Physics):
//   1. moves every body to its node's world transform and reshapes it to the node's scale;
//   2. updates the world's contacts (Box2D's broad phase and contact pass; the bodies never move
//      by themselves, so the solver is not run), which finds the contacts that began and ended;
//   3. sends OnTriggerEnter2D / OnTriggerExit2D to the components of both nodes, each with the
//      other collider, after the step (never from inside Box2D).
// Bodies are dynamic with gravity scale 0 and never sleep, because Box2D reports nothing between
// kinematic or static bodies nor for sleeping ones; every fixture is a sensor, so nothing pushes.
// A collider that stops running ends its contacts at once (both sides hear the exit then).
#include <memory>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Engine;
class Collider2D;

class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The running engine's world, or null when no collider has made one yet.
    static Physics2D* Find();

    // The first running collider (in the order they started) whose shape holds the point.
    Collider2D* OverlapPoint(Vec2 world) const;
    // Every running collider whose shape holds the point, in that order (out is cleared first).
    void OverlapPointAll(Vec2 world, std::vector<Collider2D*>& out) const;
    size_t BodyCount() const;

    // One fixed step; called by the Physics phase hook, public for tests and benchmarks.
    void Step();

private:
    friend class Collider2D;
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void TriggerFlagChanged(Collider2D& collider);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
