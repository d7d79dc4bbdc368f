// Particle systems: bursts, motion, size and colour over life, looping, the stopped message.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Plays particle systems at 60 frames a second and checks particle counts, the drawn quads and how
// often the stopped message arrives. This component sits on the same node as the system and
// receives that message; it can also switch the node off from inside it. Make() builds the node
// inactive, lets the test edit the settings and then activates it, which starts the play with its
// first burst. Quads() collects what would be drawn. Timings follow from Make()'s defaults unless
// a test changes them.
struct StopCounter : Component {
    int stops = 0;
    bool deactivate = false;  // like a pool taking the effect back
    void OnParticleSystemStopped() override {
        ++stops;
        if (deactivate) GetNode().SetActive(false);
    }
};

class ParticlesTest : public testsupport::EngineTest {
protected:
    // An inactive node with a counter and a system; `tune` edits the settings before it runs.
    template <class Tune>
    ParticleSystem& Make(Tune tune) {
        node_ = Node::Create("fx");
        // Kept inactive until the settings are final; an active node would start playing with
        // settings not yet filled in.
        node_->SetActive(false);
        counter_ = &node_->AddComponent<StopCounter>();
        auto& ps = node_->AddComponent<ParticleSystem>();
        ParticleSettings& s = ps.Settings();
        s.sprite = sprite_;
        // Equal ends make the random range a fixed value, so the frame on which the particles die
        // can be worked out.
        s.lifetime = {0.5f, 0.5f};
        s.duration = 0.2f;
        s.burstCount = 4;
        tune(s);
        node_->SetActive(true);
        return ps;
    }
    std::vector<WorldQuad> Quads(const ParticleSystem& ps) const {
        std::vector<WorldQuad> out;
        ps.CollectWorldQuads(out);
        return out;
    }
    std::shared_ptr<Sprite> sprite_ = std::make_shared<Sprite>();
    Node* node_ = nullptr;
    StopCounter* counter_ = nullptr;
};

TEST_F(ParticlesTest, StoppedIsSentOnceAfterTheLastParticleDies) {
    ParticleSystem& ps = Make([](ParticleSettings&) {});
    EXPECT_EQ(ps.ParticleCount(), 4u);  // the burst comes at once
    Frames(12);                         // past the 0.2 s of emitting
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(counter_->stops, 0);  // the particles still live
    // 29 frames so far, about 0.483 s of the 0.5 s lifetime.
    Frames(17);
    EXPECT_EQ(counter_->stops, 0);
    Frames(1);  // 30 frames: 0.5 s, the particles' lifetime
    EXPECT_EQ(ps.ParticleCount(), 0u);
    EXPECT_EQ(counter_->stops, 1);
    Frames(30);
    EXPECT_EQ(counter_->stops, 1);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticlesTest, TimeScaleZeroFreezesThem) {
    ParticleSystem& ps = Make([](ParticleSettings&) {});
    E().time().SetTimeScale(0);
    // Two seconds at normal speed, four lifetimes; with game time standing still nothing ages.
    Frames(120);
    EXPECT_EQ(ps.ParticleCount(), 4u);
    EXPECT_EQ(counter_->stops, 0);
}

TEST_F(ParticlesTest, LoopingBurstsEveryDurationUntilStopped) {
    ParticleSystem& ps = Make([](ParticleSettings& s) {
        s.loop = true;
        s.duration = 0.25f;
        s.lifetime = {1, 1};
    });
    Frames(15);  // 0.25 s: the second burst
    // The first four live for 1 s and are still there when the second four arrive.
    EXPECT_EQ(ps.ParticleCount(), 8u);
    Frames(120);
    EXPECT_EQ(counter_->stops, 0);
    ps.Stop();
    // The 135 frames so far are 2.25 s, nine durations, so a burst has just come. Its particles
    // live another 60 frames, and the message waits for the last of them.
    Frames(59);
    EXPECT_EQ(counter_->stops, 0);
    Frames(1);
    EXPECT_EQ(counter_->stops, 1);
}

TEST_F(ParticlesTest, APooledEffectPlaysAgainWhenActivated) {
    ParticleSystem& ps = Make([](ParticleSettings&) {});
    counter_->deactivate = true;
    Frames(30);
    ASSERT_EQ(counter_->stops, 1);
    EXPECT_FALSE(node_->ActiveSelf());
    node_->SetActive(true);
    EXPECT_EQ(ps.ParticleCount(), 4u);
    // Deactivated mid-play: cleared, and no message for that play.
    node_->SetActive(false);
    node_->SetActive(true);
    Frames(30);
    // One message from the first play and one from the last; the play cut short in between sent
    // none.
    EXPECT_EQ(counter_->stops, 2);
}

TEST_F(ParticlesTest, MotionSizeAndColourOverLife) {
    ParticleSystem& ps = Make([](ParticleSettings& s) {
        s.burstCount = 1;
        s.lifetime = {1, 1};
        s.duration = 1;
        s.speed = {2, 2};
        s.angle = {90, 90};
        s.gravity = {0, -4};
        s.size = {0.5f, 0.5f};
        s.sizeOverLife = {2, 0};
        s.startColor = {1, 1, 1, 1};
        s.endColor = {1, 0, 0, 0};
    });
    node_->SetLocalPosition({3, 0, 0});
    Frames(30);  // half its life: y = 2 t - 2 t^2 = 0.5
    auto quads = Quads(ps);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].transform.tx, 3, 1e-4);  // in the node's space: it follows the node
    // Stepping speed and position by simple Euler at 60 frames a second would miss by about 0.017
    // here, well outside the tolerance, so the motion has to follow the formula closely.
    EXPECT_NEAR(quads[0].transform.ty, 0.5f, 1e-4);
    EXPECT_NEAR(quads[0].transform.a, 0.5f, 1e-4);  // 0.5 x (2 -> 0 at half life: 1)
    // Green fades from 1 to 0 and is halfway; alpha does the same.
    EXPECT_NEAR(quads[0].color.g, 0.5f, 1e-4);
    EXPECT_NEAR(quads[0].color.a, 0.5f, 1e-4);
    node_->SetLocalPosition({-3, 0, 0});
    EXPECT_NEAR(Quads(ps)[0].transform.tx, -3, 1e-4);
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayWhereTheyWereBorn) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({5, 0, 0});
    ParticleSystem& ps = Make([](ParticleSettings& s) {
        s.burstCount = 1;
        s.speed = {0, 0};
        s.worldSpace = true;
    });
    // With false the node keeps its local position of zero, and so moves to the parent's x = 5.
    node_->SetParent(parent, false);
    // Make() already played a burst before the node had its parent. Playing again gives birth to
    // the particle at x = 5, before the parent moves away.
    ps.Play();
    parent->SetLocalPosition({-5, 0, 0});
    Frames(1);
    // A particle in the node's space would have followed the parent to -5.
    EXPECT_NEAR(Quads(ps).at(0).transform.tx, 5, 1e-4);
}

TEST_F(ParticlesTest, NoSpriteDrawsNothing) {
    ParticleSystem& ps = Make([](ParticleSettings& s) { s.sprite = nullptr; });
    // The particles are simulated all the same; only the drawing is left out.
    EXPECT_EQ(ps.ParticleCount(), 4u);
    EXPECT_TRUE(Quads(ps).empty());
}

}  // namespace
