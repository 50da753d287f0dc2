/*
 * Checks the transform tree and the maths below it: quaternions, matrices and rectangles. World
 * values are worked out from local ones through the parent chain, and setting a world position
 * goes the opposite way. Changing the parent can keep either the world placement or the local
 * values, and it also affects whether an object is active. The maths tests mostly go there and
 * back and compare within a tolerance, since float results are rarely exact.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using kivo::test::EngineTest;

// Checks each component on its own, so a failure shows which axis is off. Callers that read Euler
// angles back pass a wider tolerance, as those conversions lose more precision.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(EngineTest, WorldValuesComposeThroughTheParentChain) {
    GameObject& parent = GameObject::Create("parent");
    Transform& p = parent.GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 0, 90});
    p.SetLocalScale({2, 2, 2});
    Transform& c = parent.CreateChild("child").GetTransform();
    c.SetLocalPosition({1, 0, 0});

    // Scaled by 2, turned 90 degrees about z: local +x becomes world +y.
    ExpectNear(c.Position(), {10, 2, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    ExpectNear(c.Right(), {0, 1, 0});
    ExpectNear(c.InverseTransformPoint(c.Position()), {0, 0, 0});

    // The way back: {10, 4, 0} less the parent's position is {0, 4, 0}, turned back by 90 degrees
    // it is {4, 0, 0}, and divided by the scale of 2 it is {2, 0, 0}.
    c.SetPosition({10, 4, 0});
    ExpectNear(c.LocalPosition(), {2, 0, 0});
}

TEST_F(EngineTest, ReparentingKeepsWorldPlacementOrLocalValuesAsAsked) {
    GameObject& a = GameObject::Create("a");
    a.GetTransform().SetPosition({5, 5, 0});
    a.GetTransform().SetLocalEulerAngles({0, 0, 45});
    GameObject& b = GameObject::Create("b");
    b.GetTransform().SetPosition({1, 2, 3});

    // World placement is kept by default, so b's local values have to be worked out anew against a
    // parent that is both moved and turned by 45 degrees.
    b.GetTransform().SetParent(&a.GetTransform());
    ExpectNear(b.GetTransform().Position(), {1, 2, 3});
    ExpectNear(b.GetTransform().EulerAngles(), {0, 0, 0}, 1e-3f);
    EXPECT_EQ(b.GetParent(), &a);

    // With false the local values stay as they are, and with no parent they become the world
    // values. The object may therefore jump.
    b.GetTransform().SetParent(nullptr, false);
    EXPECT_EQ(b.GetParent(), nullptr);
    ExpectNear(b.GetTransform().Position(), b.GetTransform().LocalPosition());
    EXPECT_THROW(a.GetTransform().SetParent(&a.GetTransform()), std::invalid_argument);
    // Sets up the loop test: with b under a, putting a under b would make each its own ancestor.
    b.GetTransform().SetParent(&a.GetTransform());
    EXPECT_THROW(a.GetTransform().SetParent(&b.GetTransform()), std::invalid_argument);
}

TEST_F(EngineTest, MovingUnderAnInactiveParentDeactivates) {
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    GameObject& item = GameObject::Create("item");
    item.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_FALSE(item.ActiveInHierarchy());
    item.GetTransform().SetParent(nullptr);
    // Active again without a SetActive call, so the hidden parent never changed the item's own
    // flag.
    EXPECT_TRUE(item.ActiveInHierarchy());
}

TEST_F(EngineTest, SiblingOrderAndPathLookup) {
    GameObject& root = GameObject::Create("Canvas");
    GameObject& home = root.CreateChild("Home");
    GameObject& play = home.CreateChild("_btnPlay");
    GameObject& other = root.CreateChild("Other");
    EXPECT_EQ(root.Find("Home/_btnPlay"), &play);
    EXPECT_EQ(root.Find("Home/missing"), nullptr);
    EXPECT_EQ(GameObject::FindByPath("Canvas/Home/_btnPlay"), &play);
    EXPECT_EQ(play.GetPath(), "Canvas/Home/_btnPlay");

    other.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &other);
    // Other moved to index 0, which pushed Home from 0 to 1.
    EXPECT_EQ(home.GetTransform().GetSiblingIndex(), 1u);

    home.SetActive(false);
    // The button itself was not switched off; an inactive parent on the path is enough to hide it
    // from the lookup unless true is passed.
    EXPECT_EQ(GameObject::FindByPath("Canvas/Home/_btnPlay"), nullptr);
    EXPECT_EQ(GameObject::FindByPath("Canvas/Home/_btnPlay", true), &play);
}

struct EulerCase {
    Vector3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// Compares the rotations and not the angles, because different angle triples can describe the same
// rotation and a correct result could then look wrong.
TEST_P(EulerRoundTrip, QuaternionGivesBackTheSameRotation) {
    Quaternion q = Quaternion::Euler(GetParam().degrees);
    Quaternion back = Quaternion::Euler(q.EulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.1f);
}

TEST(QuaternionMath, SingleAxisAnglesReadBackWrappedIntoOneTurn) {
    struct Case {
        Vector3 given;
        Vector3 expected;
    };
    // Angles come back in the range from 0 up to 360: -90 + 360 = 270, 450 - 360 = 90 and -30 +
    // 360 = 330.
    for (const Case& c : {Case{{0, 0, -90}, {0, 0, 270}}, Case{{0, 450, 0}, {0, 90, 0}},
                          Case{{-30, 0, 0}, {330, 0, 0}}, Case{{0, 0, 0}, {0, 0, 0}}}) {
        ExpectNear(Quaternion::Euler(c.given).EulerAngles(), c.expected, 1e-2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{0, 0, 30}},
                                           EulerCase{{0, 270, 0}}, EulerCase{{45, 0, 0}},
                                           EulerCase{{-30, 0, 0}}, EulerCase{{10, 20, 30}},
                                           EulerCase{{90, 45, 0}}, EulerCase{{170, -60, 200}}));

TEST(QuaternionMath, LookRotationPointsForwardAndKeepsUp) {
    Vector3 target = Vector3{1, 1, 1}.Normalized();
    Quaternion q = Quaternion::LookRotation(target);
    ExpectNear(q * Vector3::Forward(), target);
    // A right vector at a right angle to world up means the view has no roll.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, 1e-5f);
    // Straight up: no NaN, still forward.
    ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
}

TEST(MatrixMath, InverseUndoesATransform) {
    // The scales differ per axis, so a mix-up of axes would show. None is zero, since a matrix
    // that flattens an axis has no inverse.
    auto m = engine::Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(10, 20, 30), {2, 0.5f, 1});
    Vector3 p{1.5f, -4, 2};
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p);
}

TEST(RectMath, OverlapsNeedsSharedInteriorWhileContainsIncludesEdges) {
    engine::Rect a{0, 0, 10, 10};
    // The first rectangle spans 0 to 10 and the second 9 to 14 on both axes, so they share the
    // square from 9 to 10.
    EXPECT_TRUE(a.Overlaps({9, 9, 5, 5}));
    EXPECT_FALSE(a.Overlaps({10, 0, 5, 5}));  // touching edge only
    EXPECT_TRUE(a.Contains({10, 10}));
    EXPECT_FALSE(a.Contains({10.01f, 5}));
}

}  // namespace
