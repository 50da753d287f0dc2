/*
 * Checks when a Ref counts as none and when two Refs count as equal, for objects that are live,
 * destroyed or never set. MakeKinds builds real objects and fills one RefKinds per test, and the
 * table tests then pass its members through the operators. A Ref to a destroyed object has to act
 * like an empty one, even after a new object has moved into the same slot. The last test compares
 * Refs of a base and a derived component type that name one object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using kivo::test::EngineTest;

class Marker : public Component {};

// Every kind of Ref a game can hold, made once per test.
struct RefKinds {
    Ref<GameObject> unset;
    Ref<GameObject> fromNullptr = nullptr;
    Ref<GameObject> reset;
    Ref<GameObject> liveA;
    Ref<GameObject> liveAAgain;
    Ref<GameObject> liveB;
    Ref<GameObject> destroyed;       // its object is gone
    Ref<GameObject> otherDestroyed;  // another object, also gone
    Ref<GameObject> slotHeir;        // a live object that took over `destroyed`'s slot
};

RefKinds MakeKinds() {
    RefKinds kinds;
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    kinds.reset = a;
    // Reset follows a real assignment, so this Ref has something to clear, unlike `unset`.
    kinds.reset.Reset();
    kinds.liveA = a;
    kinds.liveAAgain = &a;
    kinds.liveB = b;
    GameObject& doomed = GameObject::Create("doomed");
    GameObject& otherDoomed = GameObject::Create("otherDoomed");
    // The Ref is taken while the object is still alive, because the reference must not be used
    // after DestroyImmediate.
    kinds.otherDestroyed = otherDoomed;
    Object::DestroyImmediate(otherDoomed);
    kinds.destroyed = doomed;
    Object::DestroyImmediate(doomed);
    // New objects (and their transforms) take freed slots; keep making them until one lands in
    // the destroyed object's slot.
    for (int i = 0; i < 8 && kinds.slotHeir.Handle().slot != kinds.destroyed.Handle().slot; ++i) {
        // Earlier heirs are overwritten here but not destroyed, so they keep their slots and the
        // next Create has to take another one. After eight tries the loop gives up without a
        // match, which is why the equality test asserts the slot before it relies on it.
        kinds.slotHeir = GameObject::Create("heir");
    }
    return kinds;
}

TEST_F(EngineTest, RefNullTestsAgreeThatADestroyedObjectCountsAsNone) {
    RefKinds k = MakeKinds();
    struct Case {
        const char* name;
        // Refers into the local RefKinds, which therefore has to outlive the table.
        const Ref<GameObject>& ref;
        bool none;
    };
    const std::vector<Case> cases = {
        {"unset", k.unset, true},
        {"fromNullptr", k.fromNullptr, true},
        {"reset", k.reset, true},
        {"liveA", k.liveA, false},
        {"liveB", k.liveB, false},
        {"destroyed", k.destroyed, true},
        {"otherDestroyed", k.otherDestroyed, true},
        {"slotHeir", k.slotHeir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!c.ref, c.none);
        EXPECT_EQ(static_cast<bool>(c.ref), !c.none);
        EXPECT_EQ(c.ref == nullptr, c.none);
        EXPECT_EQ(c.ref != nullptr, !c.none);
        EXPECT_EQ(c.ref.IsNull(), c.none);
        EXPECT_EQ(c.ref.Get() == nullptr, c.none);
        EXPECT_EQ(c.ref == Ref<GameObject>(), c.none);
    }
}

TEST_F(EngineTest, RefsAreEqualWhenTheyNameOneLiveObjectOrAreBothNone) {
    RefKinds k = MakeKinds();
    // The heir really sits in the destroyed object's slot, with a newer generation.
    ASSERT_EQ(k.slotHeir.Handle().slot, k.destroyed.Handle().slot);
    // Same slot but different handles, so the table's last row would catch a comparison that
    // looked at the slot alone.
    ASSERT_NE(k.slotHeir.Handle(), k.destroyed.Handle());

    struct Case {
        const char* name;
        const Ref<GameObject>& left;
        const Ref<GameObject>& right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"one live object, two Refs", k.liveA, k.liveAAgain, true},
        {"two live objects", k.liveA, k.liveB, false},
        {"live against unset", k.liveA, k.unset, false},
        {"live against destroyed", k.liveA, k.destroyed, false},
        {"unset against nullptr", k.unset, k.fromNullptr, true},
        {"unset against reset", k.unset, k.reset, true},
        {"destroyed against unset", k.destroyed, k.unset, true},
        {"destroyed against another destroyed", k.destroyed, k.otherDestroyed, true},
        {"destroyed against itself", k.destroyed, k.destroyed, true},
        {"destroyed against the heir of its slot", k.destroyed, k.slotHeir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Repeated with the sides swapped, since a rule for destroyed Refs could hold on the left
        // operand and be missed on the right.
        EXPECT_EQ(c.right == c.left, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST_F(EngineTest, RefsOfBaseAndDerivedTypesCompareByTheirObject) {
    GameObject& object = GameObject::Create("marked");
    Marker& marker = object.AddComponent<Marker>();
    Ref<Marker> derived = marker;
    Ref<Component> base = derived;
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(derived == base);

    // The component goes with its game object, so both Refs to it turn into none without being
    // touched.
    Object::DestroyImmediate(object);
    EXPECT_TRUE(base == nullptr);
    // Mixes the two types once more, this time with none on both sides.
    EXPECT_TRUE(derived == Ref<Component>());
}

}  // namespace
