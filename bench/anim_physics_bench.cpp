// Animators and trigger colliders: the cost of one fixed step (a physics step plus one animator
// update) for 100 animated characters, each swinging a hand with a trigger collider in and out of
// its own cat's collider (200 colliders, contacts beginning and ending all the time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocCounter.h"

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

using namespace engine;

// The first and last keys of each track are equal, so the loop closes without a jump. At either
// end of the sweep the hand is clear of the cat; as the arm passes 0 degrees it is inside it. One
// loop of 1 s therefore begins two contacts.
const char* kSwing = R"({"loop": true, "tracks": [
    {"path": "Arm", "property": "localRotation", "keys": [{"time": 0, "value": -40}, {"time": 0.5, "value": 40}, {"time": 1, "value": -40}]},
    {"path": "Arm/Hand", "property": "localPosition", "keys": [{"time": 0, "value": [1.5, 0]}, {"time": 0.5, "value": [2.5, 0]}, {"time": 1, "value": [1.5, 0]}]},
    {"path": "Arm/Hand", "property": "localScale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.5, "value": [1.2, 0.9]}, {"time": 1, "value": [1, 1]}]}]})";
const char* kBob = R"({"loop": true, "tracks": [
    {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.6, "value": [1.05, 0.95]}, {"time": 1.2, "value": [1, 1]}]}]})";
// Layer order matters: Hand is the second layer, and Scene100 starts its Swing state by passing
// layer 1 to Play.
const char* kController = R"({"parameters": [{"name": "IsFast"}], "layers": [
    {"name": "Body", "states": [{"name": "Bob", "clip": "bob.anim"}]},
    {"name": "Hand", "states": [
        {"name": "Swing", "clip": "swing.anim", "transitions": [{"to": "Fast", "conditions": [{"parameter": "IsFast"}]}]},
        {"name": "Fast", "clip": "swing.anim", "speed": 2}]}]})";

// Counts the contacts that begin on a cat, so the benchmark shows that they happen.
struct ContactCounter final : Component {
    // Shared by all cats and scenes and not reset between benchmarks, so readers must take a
    // difference.
    static inline uint64_t begun = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++begun; }
};

// The engine member is built before the constructor body creates any node. The animators list only
// borrows pointers to components held by the nodes.
struct Scene100 {
    Engine engine;
    std::vector<Animator*> animators;

    Scene100() {
        AnimationSources sources;
        // The address bob.anim selects kBob; any other address gets kSwing.
        sources.clip = [](const std::string& address) -> std::shared_ptr<const AnimationClip> {
            return ParseAnimationClip(address == "bob.anim" ? kBob : kSwing, address, {});
        };
        auto ctrl = ParseAnimatorController(kController, "bench.controller", sources);
        for (int i = 0; i < 100; ++i) {
            // A 10 x 10 grid, 6 units apart: i = 37 stands at (42, 18). A cat ends 3 units from
            // its human, so a hand meets its own cat and not a neighbour's.
            const Vec3 at{static_cast<float>(i % 10) * 6, static_cast<float>(i / 10) * 6, 0};
            Node* cat = Node::Create("Cat");
            cat->SetLocalPosition(at + Vec3{2.2f, 0, 0});
            cat->AddComponent<CircleCollider2D>().SetRadius(0.8f);
            cat->AddComponent<ContactCounter>();
            Node* human = Node::Create("Human");
            human->SetLocalPosition(at);
            Node* arm = Node::Create("Arm", human);
            Node* hand = Node::Create("Hand", arm);
            auto& box = hand->AddComponent<BoxCollider2D>();
            box.SetIsTrigger(true);
            box.SetSize({0.6f, 0.4f});
            auto& animator = human->AddComponent<Animator>();
            animator.SetController(ctrl);
            // Character 25 starts a quarter into the swing. Spreading the phases spreads the
            // contacts over the steps, where equal phases would bunch them into a few.
            animator.Play("Swing", 1, static_cast<float>(i) / 100);  // out of step with each other
            animators.push_back(&animator);
        }
        engine.RunFrames(3);  // bound, and the first contacts found
    }
    ~Scene100() = default;
};

void BM_FixedStep100(benchmark::State& state) {
    Scene100 scene;
    // Looked up after the scene has built its engine and components; the results are dereferenced
    // without a check.
    Physics2D& physics = *Physics2D::Find();
    AnimatorSystem& animators = *AnimatorSystem::Find();
    uint64_t allocations = 0, steps = 0;
    // Read after the scene's warm-up frames, so the contacts found there are left out.
    const uint64_t contactsBefore = ContactCounter::begun;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        // The animators go first, so the physics step sees the hands where this update put them.
        animators.UpdateAll(0.02f);
        physics.Step();
        allocations += bench::AllocationCount() - before;
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    // Expect roughly 4: a loop takes 1 / 0.02 = 50 steps, and 100 cats with two contacts each make
    // 200 per loop.
    state.counters["contacts_per_step"] =
        static_cast<double>(ContactCounter::begun - contactsBefore) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedStep100)->Unit(benchmark::kMicrosecond);

void BM_AnimatorUpdate100(benchmark::State& state) {
    Scene100 scene;
    AnimatorSystem& animators = *AnimatorSystem::Find();
    for (auto _ : state) animators.UpdateAll(0.02f);
}
BENCHMARK(BM_AnimatorUpdate100)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep100(benchmark::State& state) {
    Scene100 scene;
    Physics2D& physics = *Physics2D::Find();
    float t = 0;
    for (auto _ : state) {
        // Move the hands without the animators, so only the physics is timed.
        t += 0.02f;
        // Follows the clip's range and period: at t = 0.25 the sine is about 1, giving 40 degrees.
        // All arms share one angle here, so their contacts come together, and the hands keep the
        // local position the warm-up left.
        for (Animator* a : scene.animators) a->GetNode().Find("Arm")->SetLocalRotation(40 * std::sin(t * 6.28f));
        physics.Step();
    }
}
BENCHMARK(BM_PhysicsStep100)->Unit(benchmark::kMicrosecond);

}  // namespace
