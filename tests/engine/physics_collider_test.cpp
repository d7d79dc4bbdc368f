// Collider shapes in world space: point tests and bounds under offset, rotation and scale.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Places box and circle colliders through node transforms and checks in world space which points
// they contain and how large their bounds are. This struct holds one node's local placement, with
// the rotation in degrees; the box cases use one for a parent and one for its child, so that both
// levels act on the shape. No frames are run: the colliders answer directly after the nodes have
// been placed.
struct Placement {
    Vec3 position;
    float rotation;
    Vec3 scale;
};

class ColliderShapeTest : public testsupport::EngineTest {};

TEST_F(ColliderShapeTest, BoxPointsFollowNodePlacement) {
    struct Case {
        const char* what;
        Placement parent, child;
        Vec2 size, offset, point;
        bool inside;
    };
    // Half the size reaches to each side of the offset centre. With parent scale 3 the unit box
    // reaches x = 1.5, so 1.4 is inside. Mirrored, offset 1 becomes -1 and the box spans -1.5 to
    // -0.5. Turned by 90 degrees at x = 5, offset (2, 0) becomes (0, 2), which puts the centre at
    // (5, 2).
    const Case cases[] = {
        {"centre", {{}, 0, {1, 1, 1}}, {{2, 3, 0}, 0, {1, 1, 1}}, {2, 1}, {}, {2, 3}, true},
        {"on the edge counts", {{}, 0, {1, 1, 1}}, {{}, 0, {1, 1, 1}}, {2, 1}, {}, {1, 0.5f}, true},
        {"just outside", {{}, 0, {1, 1, 1}}, {{}, 0, {1, 1, 1}}, {2, 1}, {}, {1.01f, 0}, false},
        {"offset moves the box", {{}, 0, {1, 1, 1}}, {{}, 0, {1, 1, 1}}, {1, 1}, {3, 0}, {3.4f, 0}, true},
        {"offset leaves the origin", {{}, 0, {1, 1, 1}}, {{}, 0, {1, 1, 1}}, {1, 1}, {3, 0}, {0, 0}, false},
        {"rotated 90: long side vertical", {{}, 0, {1, 1, 1}}, {{}, 90, {1, 1, 1}}, {4, 1}, {}, {0, 1.9f}, true},
        {"rotated 90: short side horizontal", {{}, 0, {1, 1, 1}}, {{}, 90, {1, 1, 1}}, {4, 1}, {}, {1.9f, 0}, false},
        {"parent scale grows it", {{}, 0, {3, 1, 1}}, {{}, 0, {1, 1, 1}}, {1, 1}, {}, {1.4f, 0}, true},
        {"negative scale mirrors", {{}, 0, {-1, 1, 1}}, {{}, 0, {1, 1, 1}}, {1, 1}, {1, 0}, {-1.2f, 0}, true},
        {"offset rotates with node", {{5, 0, 0}, 90, {1, 1, 1}}, {{}, 0, {1, 1, 1}}, {1, 1}, {2, 0}, {5, 2}, true},
    };
    for (const Case& c : cases) {
        Node* parent = Node::Create("parent");
        parent->SetLocalPosition(c.parent.position);
        parent->SetLocalRotation(c.parent.rotation);
        parent->SetLocalScale(c.parent.scale);
        Node* child = Node::Create("child", parent);
        child->SetLocalPosition(c.child.position);
        child->SetLocalRotation(c.child.rotation);
        child->SetLocalScale(c.child.scale);
        auto& box = child->AddComponent<BoxCollider2D>();
        box.SetSize(c.size);
        box.SetOffset(c.offset);
        // Asks this one box, not the scene, so nodes from earlier cases cannot affect the answer.
        EXPECT_EQ(box.OverlapPoint(c.point), c.inside) << c.what;
        Destroy(parent);
    }
}

TEST_F(ColliderShapeTest, CircleStaysRoundUnderNonUniformScale) {
    Node* node = Node::Create("ball");
    node->SetLocalPosition({1, 1, 2});
    node->SetLocalScale({2, 0.5f, 1});
    auto& circle = node->AddComponent<CircleCollider2D>();
    circle.SetRadius(1);
    EXPECT_TRUE(circle.OverlapPoint({1, 2.9f}));   // radius 2 upward although y scale is 0.5
    // The larger scale, 2, applies in all directions: the point lies 2.1 from the centre, past the
    // radius of 2, while the one above lies 1.9 away.
    EXPECT_FALSE(circle.OverlapPoint({3.1f, 1}));
    const Bounds2D b = circle.Bounds();
    EXPECT_EQ(b.center, (Vec3{1, 1, 2}));
    // Flat in z, though the centre keeps the node's depth of 2.
    EXPECT_EQ(b.extents, (Vec3{2, 2, 0}));
}

TEST_F(ColliderShapeTest, RotatedBoxBoundsEncloseCorners) {
    Node* node = Node::Create("box");
    node->SetLocalPosition({0, 0, 0});
    node->SetLocalRotation(45);
    auto& box = node->AddComponent<BoxCollider2D>();
    box.SetSize({2, 2});
    const Bounds2D b = box.Bounds();
    // Turned by 45 degrees, the corners of the 2 by 2 square lie on the axes, half a diagonal or
    // about 1.414 from the centre.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.extents.y, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.center.x, 0, 1e-5f);
    // The corner region of the axis box is outside the rotated square.
    EXPECT_FALSE(box.OverlapPoint({1.2f, 1.2f}));
    // The turned square holds points with |x| + |y| up to about 1.414: 1.3 fits, while the 2.4 of
    // the point above does not.
    EXPECT_TRUE(box.OverlapPoint({1.3f, 0}));
}

}  // namespace
