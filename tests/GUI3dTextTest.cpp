// GUI3dText: tint, text by language key and the drop shadow, in a running scene.
#include "presentation/GUI3dText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localisation/LNG.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshText.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "presentation/GUI3dMaster.h"
#include "scene/SceneLayers.h"
#include "support/FreshGame.h"

namespace
{
// Checks a 3D text label in a running scene: its tint, its text looked up by language key, and the
// black copy of itself that it makes as a drop shadow. The fixture supplies a camera and a
// GUI3dMaster, AddLabel builds a label, and Frame hands over one pointer state and advances the
// scene by a sixtieth of a second. A label reads its settings in its first frame, so the tests
// fill in its fields between AddLabel and the first Frame. What the label made is then read from
// its mesh and its child objects.
constexpr int c_width = 900;
constexpr int c_height = 1600;

class GUI3dTextTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    // Takes its services from fresh, so fresh has to be declared above it: members are constructed
    // in declaration order.
    Scene scene{fresh.Get()};
    Camera* camera = nullptr;
    GUI3dMaster* master = nullptr;

    void SetUp() override
    {
        // LNG is reached through static calls, so a language chosen by one test could outlive it.
        LNG::Reset();
        SceneObject* cam = scene.CreateObject("camera");
        cam->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        master = scene.CreateObject("gui3dmaster")->AddComponent<GUI3dMaster>();
    }

    // A clickable label as the scene's authors place one.
    GUI3dText* AddLabel(const std::string& a_name, const std::string& a_text, bool a_dropShadow,
                        SceneObject* a_parent = nullptr)
    {
        SceneObject* o = scene.CreateObject(a_name, a_parent);
        // One of the layers on which a press is found; the label without a mesh below uses
        // c_buttons instead.
        o->SetLayer(SceneLayers::c_ui);
        o->AddComponent<BoxCollider>();
        o->AddComponent<MeshText>()->m_text = a_text;
        auto* label = o->AddComponent<GUI3dText>();
        label->m_dropShadow = a_dropShadow;
        label->m_changePosOnRatioChange = false;
        return label;
    }
    // The pointer is aimed in world space and projected through the camera, so a test can point at
    // an object by its position. Called without arguments it leaves the button up, which also ends
    // a press made in the frame before.
    void Frame(bool a_press = false, const Vec3& a_world = {})
    {
        const Vec3 s = camera->WorldToScreenPoint(a_world);
        scene.Input().BeginFrame({{s.x, s.y}, a_press, false}, c_width, c_height);
        scene.Tick(1.0f / 60);
    }
    static MeshText& Mesh(const SceneObject& a_object) { return *a_object.GetComponent<MeshText>(); }
    int CountObjects() const
    {
        int n = 0;
        scene.Walk(
            [&](SceneObject&)
            {
                // Returning true lets the walk go on below the object, so nested shadows are
                // counted too.
                ++n;
                return true;
            });
        return n;
    }
    // Counts the whole subtree without its root. A label with one shadow gives 1; if that shadow
    // had a shadow of its own, the result would be 2.
    static int CountDescendants(const SceneObject& a_object)
    {
        int n = 0;
        for (size_t i = 0; i < a_object.GetChildCount(); ++i)
            n += 1 + CountDescendants(*a_object.GetChild(i));
        return n;
    }
};

void ExpectNear(const Vec3& a_actual, const Vec3& a_expected)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-4f);
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-4f);
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-4f);
}
} // namespace

TEST_F(GUI3dTextTest, TintAndTextByLanguageKeyOnceAtCreation)
{
    // The language comes from the stored preference and not from Init, so the first lookup after
    // the reset has to read it.
    Prefs::SetString(LNG::c_prefKey, "de");
    GUI3dText* keyed = AddLabel("keyed", "scene text", false);
    keyed->m_LNGkey = "TRAVEL";
    keyed->m_color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    GUI3dText* plain = AddLabel("plain", "scene text", false);
    Frame();

    EXPECT_EQ(Mesh(keyed->GetObject()).m_text, "Marschieren");
    EXPECT_EQ(Mesh(keyed->GetObject()).m_materialColor, Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(Mesh(plain->GetObject()).m_text, "scene text") << "an empty key keeps the scene's text";
    EXPECT_EQ(Mesh(plain->GetObject()).m_materialColor, Color::White());
    EXPECT_EQ(keyed->GetObject().GetChildCount(), 0u) << "no shadow unless asked for";

    // A switch after the first frame shows whether the key is looked up again; the German text has
    // to stay.
    LNG::Init("en");
    Frame();
    EXPECT_EQ(Mesh(keyed->GetObject()).m_text, "Marschieren") << "looked up once only";
}

TEST_F(GUI3dTextTest, DropShadowIsAnUnclickableBlackCopyAtTheOffset)
{
    GUI3dText* label = AddLabel("title", "Skirmora", true);
    label->m_color = Color(1, 0.8f, 0, 1);
    SceneObject& object = label->GetObject();
    object.SetLocalPosition({1, 1, 0});
    // With the label moved, turned and scaled, a copy that kept the label's own transform below it
    // would be off: scale 2 under scale 2 would come out as 4.
    object.SetLocalEulerAngles({0, 0, 30});
    object.SetLocalScale({2, 2, 1});
    // Taken before the first frame, so the difference after ten frames is exactly what the label
    // created.
    const int before = CountObjects();
    for (int i = 0; i < 10; ++i)
        Frame();

    ASSERT_EQ(object.GetChildCount(), 1u);
    SceneObject* shadow = object.GetChild(0);
    EXPECT_EQ(CountObjects(), before + 1) << "one shadow, made once";
    EXPECT_EQ(CountDescendants(*shadow), 0) << "the shadow has no shadow of its own";
    // The copy must lose this component, or it would go on to make a shadow itself.
    EXPECT_EQ(shadow->GetComponent<GUI3dText>(), nullptr);
    EXPECT_NE(shadow->GetComponent<BoxCollider>(), nullptr) << "a whole copy, collider included";
    // The copied collider stays, so it is the layer that keeps the pointer from hitting the
    // shadow.
    EXPECT_EQ(shadow->GetLayer(), c_ignoreRaycastLayer);
    EXPECT_TRUE(shadow->IsActiveSelf());
    EXPECT_EQ(Mesh(*shadow).m_materialColor, Color::Black());
    EXPECT_EQ(Mesh(*shadow).m_text, "Skirmora");
    EXPECT_EQ(Mesh(object).m_materialColor, Color(1, 0.8f, 0, 1));

    ExpectNear(shadow->GetLocalPosition(), {-1, -2, 0});
    EXPECT_EQ(shadow->GetLocalRotation(), Quat::Identity());
    ExpectNear(shadow->GetLocalScale(), {1, 1, 1});
    // The offset is in the label's own space. Scaled by 2, (-1, -2) becomes (-2, -4); turned by 30
    // degrees about (0.27, -4.46); with the label at (1, 1) the shadow stands near (1.27, -3.46).
    ExpectNear(shadow->GetPosition(), object.TransformPoint({-1, -2, 0}));
}

TEST_F(GUI3dTextTest, TheShadowIsDrawnBehindItsText)
{
    GUI3dText* label = AddLabel("title", "Skirmora", true);
    Mesh(label->GetObject()).m_sortingOrder = 4;
    Frame();
    ASSERT_EQ(label->GetObject().GetChildCount(), 1u);
    const MeshText* text = &Mesh(label->GetObject());
    const MeshText* shadow = &Mesh(*label->GetObject().GetChild(0));
    std::vector<const MeshText*> order;
    for (const DrawItem& item : DrawList::Collect(scene))
        if (item.meshText == text || item.meshText == shadow) order.push_back(item.meshText);
    // Items are drawn in list order, so the shadow has to come first. Comparing whole vectors also
    // fails if either text is missing or drawn twice.
    EXPECT_EQ(order, (std::vector<const MeshText*>{shadow, text}));
}

TEST_F(GUI3dTextTest, ShadowKeepsTheLabelsSizeUnderAScaledParent)
{
    SceneObject* panel = scene.CreateObject("panel");
    panel->SetLocalScale({3, 3, 1});
    GUI3dText* label = AddLabel("caption", "x", true, panel);
    label->GetObject().SetLocalScale({0.5f, 0.5f, 1});
    label->m_shadowOffset = {0.1f, -0.1f, 0.01f};
    Frame();

    ASSERT_EQ(label->GetObject().GetChildCount(), 1u);
    SceneObject* shadow = label->GetObject().GetChild(0);
    // The label's total scale is 3 * 0.5 = 1.5. A shadow that kept the copied 0.5 would end at
    // 0.75, so its local scale has to be 1.
    ExpectNear(shadow->GetLossyScale(), label->GetObject().GetLossyScale());
    ExpectNear(shadow->GetLocalPosition(), {0.1f, -0.1f, 0.01f});
}

TEST_F(GUI3dTextTest, ShadowMirrorsTheLabelsTextInTheSameFrame)
{
    GUI3dText* label = AddLabel("counter", "Day 1", true);
    Frame();
    SceneObject* shadow = label->GetObject().GetChild(0);
    ASSERT_NE(shadow, nullptr);

    // Written straight into the mesh, without a call on the label, which has to carry it over
    // during the next tick.
    Mesh(label->GetObject()).m_text = "Day 2";
    Frame();
    EXPECT_EQ(Mesh(*shadow).m_text, "Day 2");
}

TEST_F(GUI3dTextTest, ShadowTakesNoClicksAndFollowsTheClickAnimation)
{
    GUI3dText* label = AddLabel("btn_label", "Go", true);
    Frame();
    SceneObject* shadow = label->GetObject().GetChild(0);
    ASSERT_NE(shadow, nullptr);

    Frame(true, shadow->GetPosition()); // where only the shadow is
    EXPECT_EQ(master->GetClickedButton(), nullptr);
    // The button goes up here, so the next press counts as a new one.
    Frame();

    Frame(true, {0, 0, 0});
    EXPECT_EQ(master->GetClickedButton(), &label->GetObject());
    EXPECT_TRUE(label->IsAnimating());
    EXPECT_GT(shadow->GetLossyScale().x, 1.0f) << "as a child it grows with the label";
}

TEST_F(GUI3dTextTest, SceneMadeDropShadowIsReplaced)
{
    GUI3dText* label = AddLabel("heading", "Varosta", true);
    SceneObject* old = scene.CreateObject("DropShadow", &label->GetObject());
    old->AddComponent<MeshText>()->m_text = "stale";
    // The handle turns false once its object is destroyed, where a plain pointer could no longer
    // be looked at.
    const Handle<SceneObject> oldHandle = old->GetHandle();
    Frame();

    EXPECT_FALSE(oldHandle);
    ASSERT_EQ(label->GetObject().GetChildCount(), 1u);
    SceneObject* shadow = label->GetObject().GetChild(0);
    EXPECT_EQ(Mesh(*shadow).m_text, "Varosta");
    EXPECT_EQ(CountDescendants(*shadow), 0) << "the old shadow was gone before the label was copied";
}

TEST_F(GUI3dTextTest, TemplateMakesNoShadowButEachCopyMakesOne)
{
    GUI3dText* templ = AddLabel("row_template", "row", true);
    // Switched off before its first frame, so the template does not start and has no shadow for
    // its copies to inherit.
    templ->GetObject().SetActive(false);
    Frame();
    EXPECT_EQ(templ->GetObject().GetChildCount(), 0u);

    SceneObject* copy = scene.Instantiate(templ->GetObject(), nullptr, "row_1");
    copy->SetActive(true);
    Mesh(*copy).m_text = "row 1"; // set up by the caller before the copy starts
    for (int i = 0; i < 5; ++i)
        Frame();

    EXPECT_EQ(templ->GetObject().GetChildCount(), 0u);
    ASSERT_EQ(copy->GetChildCount(), 1u);
    EXPECT_EQ(CountDescendants(*copy), 1);
    EXPECT_EQ(Mesh(*copy->GetChild(0)).m_text, "row 1");
    EXPECT_EQ(Mesh(*copy->GetChild(0)).m_materialColor, Color::Black());
}

TEST_F(GUI3dTextTest, LabelWithoutMeshTextStillAnimates)
{
    SceneObject* o = scene.CreateObject("bare");
    o->SetLayer(SceneLayers::c_buttons);
    o->AddComponent<BoxCollider>();
    auto* label = o->AddComponent<GUI3dText>();
    // A shadow is asked for, but without a MeshText there is nothing to copy; the click animation
    // must work all the same.
    label->m_dropShadow = true;
    Frame();
    EXPECT_EQ(o->GetChildCount(), 0u);
    Frame(true, {0, 0, 0});
    EXPECT_TRUE(label->IsAnimating());
}
