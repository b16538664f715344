// Scene objects: hierarchy, transforms, copies of templates, lookups, handles.
#include <gtest/gtest.h>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CopyMap.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"

namespace
{
// Compares each axis by itself, so a failure names the one that is off; the tolerance absorbs
// rounding from rotations.
void ExpectNear(const Vec3& a_got, const Vec3& a_want, float a_tol = 1e-4f)
{
    EXPECT_NEAR(a_got.x, a_want.x, a_tol);
    EXPECT_NEAR(a_got.y, a_want.y, a_tol);
    EXPECT_NEAR(a_got.z, a_want.z, a_tol);
}

// A component with a single number, used to tell which instance a lookup or a copy returned.
struct Marker : ComponentT<Marker>
{
    int m_value = 0;
};
} // namespace

TEST(SceneGraph, WorldTransformComposesParentPositionRotationAndScale)
{
    Scene scene;
    SceneObject* parent = scene.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale({2, 2, 1});
    SceneObject* child = scene.CreateObject("child", parent);
    child->SetLocalPosition({1, 0, 0});
    // Scale is applied first, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns
    // 90 degrees about z to (0, 2, 0), and moves by 10 along x to (10, 2, 0).
    ExpectNear(child->GetPosition(), {10, 2, 0});
    ExpectNear(child->InverseTransformPoint(child->GetPosition()), {0, 0, 0});

    // Setting a world position recomputes the local one. Relative to the parent at (10, 0, 0) only
    // z = 5 is left, which neither the turn about z nor the z scale of 1 alters.
    child->SetPosition({10, 0, 5});
    ExpectNear(child->GetLocalPosition(), {0, 0, 5});

    // Re-parenting keeps the world position, rotation and size.
    child->SetParent(nullptr);
    ExpectNear(child->GetPosition(), {10, 0, 5});
    // With no parent, the scale and angle that used to come from it have to be held by the object
    // itself.
    ExpectNear(child->GetLossyScale(), {2, 2, 1});
    ExpectNear(child->GetLocalEulerAngles(), {0, 0, 90});
}

TEST(SceneGraph, EulerAnglesRoundTripAndRotationsCompose)
{
    for (Vec3 deg : {Vec3(0, 0, 0), Vec3(10, 20, 30), Vec3(0, 180, 0), Vec3(350, 45, 270)})
    {
        Quat q = Quat::Euler(deg);
        // The angles read back may differ from those put in and still mean the same turn, so the
        // two rotations are compared by what they do to a vector.
        Quat back = Quat::Euler(q.EulerAngles());
        Vec3 v{0.3f, -1.2f, 2};
        ExpectNear(back * v, q * v);
    }
    // z first, then x, then y.
    ExpectNear(Quat::Euler(90, 90, 0) * Vec3(0, 1, 0),
               Quat::Euler(0, 90, 0) * (Quat::Euler(90, 0, 0) * Vec3(0, 1, 0)));
    // Two turns of 45 degrees about z add up to 90, which takes the x axis to the y axis.
    ExpectNear((Quat::Euler(0, 0, 45) * Quat::Euler(0, 0, 45)) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(SceneGraph, InstantiateCopiesTheWholeTreeWithEditorSetValues)
{
    Scene scene;
    SceneObject* templ = scene.CreateObject("row");
    // An inactive template shows that copying neither skips it nor switches the copy on.
    templ->SetActive(false);
    templ->SetLayer(5);
    templ->AddComponent<Marker>()->m_value = 7;
    SceneObject* label = scene.CreateObject("label", templ);
    label->AddComponent<TextLabel>()->m_text = "hello";
    label->SetLocalPosition({1, 2, 3});

    SceneObject* parent = scene.CreateObject("list");
    SceneObject* copy = scene.Instantiate(*templ, parent, "row_0");
    EXPECT_EQ(copy->GetName(), "row_0");
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_EQ(copy->GetLayer(), 5);
    EXPECT_FALSE(copy->IsActiveSelf()) << "a copy keeps the template's own flag";
    ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Marker>()->m_value, 7);
    // The copy needs a component of its own; a shared one would let a change to either show in
    // both.
    EXPECT_NE(copy->GetComponent<Marker>(), templ->GetComponent<Marker>());
    SceneObject* copiedLabel = copy->FindChild("label");
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->GetComponent<TextLabel>()->m_text, "hello");
    ExpectNear(copiedLabel->GetLocalPosition(), {1, 2, 3});

    // Editing the copy leaves the template alone.
    copiedLabel->GetComponent<TextLabel>()->m_text = "changed";
    EXPECT_EQ(label->GetComponent<TextLabel>()->m_text, "hello");
    // With no name given, the copy takes the template's name with "(Clone)" added, and no parent
    // has to be passed.
    EXPECT_EQ(scene.Instantiate(*templ)->GetName(), "row(Clone)");
}

TEST(SceneGraph, LookupsGoDepthFirstFromTheObjectItself)
{
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    SceneObject* a = scene.CreateObject("a", root);
    SceneObject* a1 = scene.CreateObject("a1", a);
    SceneObject* b = scene.CreateObject("b", root);
    // The deeper object gets 1 and the shallower one 2, so the value found tells depth-first from
    // breadth-first order.
    a1->AddComponent<Marker>()->m_value = 1;
    b->AddComponent<Marker>()->m_value = 2;
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->m_value, 1) << "pre-order: a's subtree before b";
    root->AddComponent<Marker>()->m_value = 0;
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->m_value, 0) << "the object itself comes first";

    // Switching off the middle object also hides a1 below it, though a1's own flag is untouched.
    a->SetActive(false);
    std::vector<Marker*> found;
    root->GetComponentsInChildren<Marker>(found);
    // Root and b remain, in that order; the Marker on a1 is left out.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1]->m_value, 2);
    found.clear();
    // The extra argument takes in inactive objects, which brings a1 back and makes three.
    root->GetComponentsInChildren<Marker>(found, true);
    EXPECT_EQ(found.size(), 3u);

    EXPECT_EQ(scene.FindObject("a1"), nullptr) << "inactive subtrees are not found";
    EXPECT_EQ(scene.FindObject("b"), b);
    // Unlike the scene-wide search by name, this one also reaches objects under an inactive
    // parent.
    EXPECT_EQ(root->FindDescendant("a1"), a1);
}

TEST(SceneGraph, HandlesReadAsGoneAfterDestroyNeverDangle)
{
    Scene scene;
    SceneObject* o = scene.CreateObject("o");
    SceneObject* child = scene.CreateObject("c", o);
    Handle<SceneObject> ho = o->GetHandle(), hc = child->GetHandle();
    Handle<Marker> hm =
        child->AddComponent<Marker>() ? child->GetComponentHandle<Marker>() : Handle<Marker>();
    scene.Commit();
    // Only marks the object: pointers and handles stay usable until the frame ends, as the next
    // check shows.
    scene.Destroy(o);
    EXPECT_TRUE(ho) << "Destroy waits for the end of the frame";
    // The end of this tick carries out the removal, which takes the child and its component along
    // with the parent.
    scene.Tick(0.01f);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hm);
    EXPECT_EQ(ho, Handle<SceneObject>()) << "a gone handle equals none";
    EXPECT_TRUE(scene.GetRoots().empty());
}

// The lookups remember per kind whether it is the kind asked for; a kind derived from it counts,
// another kind never does, whatever was asked before.
TEST(SceneGraph, LookupsFindAKindAndWhatDerivesFromItInAnyOrder)
{
    struct Base : ComponentT<Base>
    {
    };
    // It gets its component base through Base, so it supplies its own Clone(), which makes a copy
    // of the full derived type.
    struct Derived : Base
    {
        std::shared_ptr<Component> Clone() const override { return std::make_shared<Derived>(*this); }
    };
    Scene scene;
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    auto* marker = a->AddComponent<Marker>();
    auto* derived = b->AddComponent<Derived>();
    // Later rounds ask again once answers have been remembered, and the mix of hits and misses
    // would show an answer stored for one kind being used for another.
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_EQ(a->GetComponent<Base>(), nullptr);
        EXPECT_EQ(b->GetComponent<Base>(), derived) << "a derived kind is its base's kind too";
        EXPECT_EQ(a->GetComponent<Marker>(), marker);
        EXPECT_EQ(b->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(b->GetComponent<Derived>(), derived);
        // Component is the base of them all, so asking for it returns the first component on the
        // object.
        EXPECT_EQ(a->GetComponent<Component>(), marker);
    }
    // The element type of the vector tells the lookup which kind to collect.
    std::vector<Base*> bases;
    scene.CreateObject("root")->GetComponentsInChildren(bases);
    EXPECT_TRUE(bases.empty());
    b->GetComponentsInChildren(bases);
    EXPECT_EQ(bases, std::vector<Base*>{derived});
    EXPECT_EQ(b->GetComponentHandle<Base>().Get(), derived);
}

// Asked once, the answer is remembered; it must follow every change above the object.
TEST(SceneGraph, ActiveInHierarchyFollowsChangesAfterItWasAsked)
{
    Scene scene;
    SceneObject* root = scene.CreateObject("root");
    SceneObject* mid = scene.CreateObject("mid", root);
    SceneObject* leaf = scene.CreateObject("leaf", mid);
    SceneObject* other = scene.CreateObject("other");
    // This first question matters: it makes the leaf remember an answer that the changes below
    // must overturn.
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(leaf->IsActiveInHierarchy()) << "a grandparent switched off";
    root->SetActive(true);
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
    other->SetActive(false);
    // The leaf itself is not touched; its answer changes because an object above it got a new,
    // inactive parent.
    mid->SetParent(other);
    EXPECT_FALSE(leaf->IsActiveInHierarchy()) << "moved under an inactive object";
    mid->SetParent(root);
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
}

TEST(SceneGraph, FindComponentSeesOnlyActiveObjects)
{
    Scene scene;
    // Created before the active one, so a search that ignored the flag would come upon it first.
    SceneObject* off = scene.CreateObject("off");
    off->SetActive(false);
    off->AddComponent<Marker>()->m_value = 1;
    EXPECT_EQ(scene.FindComponent<Marker>(), nullptr);
    scene.CreateObject("on")->AddComponent<Marker>()->m_value = 2;
    ASSERT_NE(scene.FindComponent<Marker>(), nullptr);
    EXPECT_EQ(scene.FindComponent<Marker>()->m_value, 2);
}

TEST(SceneGraph, CameraMapsScreenPointsToWorldAndBack)
{
    Scene scene;
    // Sets the screen size in pixels that the camera's conversions work with.
    scene.Input().BeginFrame({}, 1080, 1920);
    SceneObject* camObj = scene.CreateObject("cam");
    camObj->SetPosition({0, 100, -10});
    Camera* cam = camObj->AddComponent<Camera>();
    // This is half the visible height: 100 units span 1920 pixels, or 19.2 pixels a unit.
    cam->m_orthographicSize = 50;
    // The middle of the screen lies on the camera's axis. The z of a screen point is the distance
    // ahead of the camera, so 10 from z = -10 gives 0.
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {0, 100, 0});
    // The screen origin is the bottom left corner: y is 100 - 50 = 50, and x is minus half the
    // width, 50 * 0.5625 = 28.125.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-50 * 1080.0f / 1920.0f, 50, -10});
    // 10 units right is 192 pixels and 20 up is 384, giving (732, 1344) at depth 10.
    ExpectNear(cam->WorldToScreenPoint({10, 120, 0}),
               {540 + 10 * 1920 / 100.0f, 960 + 20 * 1920 / 100.0f, 10}, 1e-2f);
    scene.Input().BeginFrame({}, 1080, 0);
    EXPECT_FLOAT_EQ(cam->GetAspect(), 9.0f / 16.0f) << "a zero screen height is guarded";
}

TEST(SceneGraph, RaycastFindsTheNearestColliderOnTheMaskedLayers)
{
    Scene scene;
    auto box = [&](const char* a_name, float a_z, int a_layer)
    {
        SceneObject* o = scene.CreateObject(a_name);
        o->SetPosition({0, 0, a_z});
        o->SetLayer(a_layer);
        // A depth of 0.2 puts the front face 0.1 before the object's position.
        o->AddComponent<BoxCollider>()->m_size = {2, 2, 0.2f};
        return o;
    };
    // The far box is made first, so taking the first hit instead of the nearest would fail.
    SceneObject* far = box("far", 5, 8);
    SceneObject* near = box("near", 1, 5);
    // Closest to the ray's start but on layer 2, which the masks below leave out.
    box("shadow", 0, 2);
    scene.Commit();
    const Ray ray{{0.5f, 0.5f, -10}, {0, 0, 1}};
    auto hit = scene.Raycast(ray, 100, (1u << 5) | (1u << 8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, near);
    // The front face is at 1 - 0.1 = 0.9, and the ray starts at -10, so the distance is 10.9. It
    // is measured to the surface, not the centre.
    EXPECT_NEAR(hit->distance, 10.9f, 1e-4f);
    ExpectNear(hit->point, {0.5f, 0.5f, 0.9f});
    EXPECT_EQ(scene.Raycast(ray, 100, 1u << 8)->object, far);
    // The far box's face is at 4.9, which is 14.9 away.
    EXPECT_FALSE(scene.Raycast(ray, 10.5f, 1u << 8)) << "beyond the maximum distance";
    // The mask takes in all layers, so the miss is due to position: x = 3 lies outside boxes that
    // reach from -1 to 1.
    EXPECT_FALSE(scene.Raycast({{3, 0, -10}, {0, 0, 1}}, 100, ~0u)) << "beside every box";
    near->SetActive(false);
    EXPECT_EQ(scene.Raycast(ray, 100, (1u << 5) | (1u << 8))->object, far)
        << "inactive colliders are not hit";
}

namespace
{
// Holds handles to parts inside and outside its own tree, to show which of them follow a copy.
struct PartsHolder : ComponentT<PartsHolder>
{
    Handle<SceneObject> m_part;
    Handle<TextLabel> m_label;
    Handle<SceneObject> m_outside;
    // Each handle has to be passed to the map by hand. Passing one that points outside the copied
    // tree is harmless, because the map leaves it as it is.
    void RemapReferences(const CopyMap& a_map) override
    {
        a_map.Remap(m_part);
        a_map.Remap(m_label);
        a_map.Remap(m_outside);
    }
};
} // namespace

TEST(SceneGraph, ACopysReferencesIntoTheTemplatePointAtTheCopysOwnParts)
{
    Scene scene;
    SceneObject* outside = scene.CreateObject("outside");
    SceneObject* templ = scene.CreateObject("fighter");
    SceneObject* part = scene.CreateObject("head", templ);
    SceneObject* labelObj = scene.CreateObject("bar", templ);
    // Two labels on one object, so that finding the right object is not enough and the right
    // component has to be matched as well.
    labelObj->AddComponent<TextLabel>()->m_text = "first";
    labelObj->AddComponent<TextLabel>()->m_text = "second";
    auto* holder = templ->AddComponent<PartsHolder>();
    holder->m_part = part->GetHandle();
    // Takes the second label by its position, since a lookup by kind would give the first. The
    // cast shares ownership with the object's own pointer, so the handle refers to the label that
    // is really attached.
    holder->m_label = Handle<TextLabel>(std::dynamic_pointer_cast<TextLabel>(labelObj->GetComponents()[1]));
    holder->m_outside = outside->GetHandle();

    SceneObject* copy = scene.Instantiate(*templ);
    auto* copied = copy->GetComponent<PartsHolder>();
    // The copied handle has to lead to the new head, or the copy would go on driving the
    // template's parts.
    EXPECT_EQ(copied->m_part.Get(), copy->FindChild("head"));
    ASSERT_NE(copied->m_label.Get(), nullptr);
    EXPECT_EQ(&copied->m_label->GetObject(), copy->FindChild("bar"));
    EXPECT_EQ(copied->m_label->m_text, "second") << "the same component of the kind, by position";
    EXPECT_EQ(copied->m_outside.Get(), outside) << "references outside the template stay";
    EXPECT_EQ(holder->m_part.Get(), part) << "the template keeps its own";
}
