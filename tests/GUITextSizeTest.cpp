// The text size setting: restored from the store at creation, stored at once when chosen, applied
// to the main camera, the chosen button lit, and its caption in the current language.
#include "presentation/GUITextSize.h"

#include <gtest/gtest.h>

#include "localisation/LNG.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/TextLabel.h"
#include "support/FreshGame.h"

namespace
{
class GUITextSizeTest : public ::testing::Test
{
protected:
    FreshGame fresh;
    // The camera has to exist before Make, since a stored size is applied to it during the first
    // tick.
    void SetUp() override { m_camera = m_scene.CreateObject("camera")->AddComponent<Camera>(); }

    // Wires the caption and the three faces before the tick, so that the component starts with
    // them in place. Each call adds another settings object to the same scene and reads the store
    // anew.
    GUITextSize* Make()
    {
        SceneObject* o = m_scene.CreateObject("settings");
        auto* size = o->AddComponent<GUITextSize>();
        size->m_caption = o->AddComponent<TextLabel>()->GetObject().GetComponentHandle<TextLabel>();
        // Red marks the chosen button and blue the others, so the red channel alone tells them
        // apart: 1 is lit, 0 is not.
        size->m_chosenFace = {1, 0, 0, 1};
        size->m_otherFace = {0, 0, 1, 1};
        for (int i = 0; i < 3; ++i)
        {
            // The order matters: index 1 is the face lit for 125 and index 2 the one for 150.
            SceneObject* b = m_scene.CreateObject("choice", o);
            size->m_faces.push_back(
                b->AddComponent<SpriteView>()->GetObject().GetComponentHandle<SpriteView>());
        }
        m_scene.Tick(1.0f / 60);
        return size;
    }

    Scene m_scene;
    Camera* m_camera = nullptr;
};
} // namespace

TEST_F(GUITextSizeTest, AStoredSizeIsAppliedAtCreationAndAChoiceIsStoredAtOnce)
{
    // Stored before Make, which is when it is read. 125 percent becomes a scale of 1.25.
    Prefs::SetInt(GUITextSize::c_prefKey, 125);
    GUITextSize* size = Make();
    EXPECT_EQ(size->GetPercent(), 125);
    EXPECT_FLOAT_EQ(m_camera->m_textScale, 1.25f);
    EXPECT_EQ(size->m_faces[1]->m_color.r, 1);
    EXPECT_EQ(size->m_faces[0]->m_color.r, 0);

    size->OnTextSizeChange(150);
    EXPECT_FLOAT_EQ(m_camera->m_textScale, 1.5f);
    EXPECT_EQ(Prefs::GetInt(GUITextSize::c_prefKey, 0), 150);
    EXPECT_EQ(size->m_faces[2]->m_color.r, 1);

    size->OnTextSizeChange(175); // not offered
    EXPECT_EQ(size->GetPercent(), 150);
    EXPECT_EQ(Prefs::GetInt(GUITextSize::c_prefKey, 0), 150);
}

TEST_F(GUITextSizeTest, NothingOrSomethingDamagedStoredReadsAsTheNormalSize)
{
    EXPECT_EQ(Make()->GetPercent(), 100);
    // A negative size must fall back to 100 and not reach the camera as a scale of -0.03.
    Prefs::SetInt(GUITextSize::c_prefKey, -3);
    EXPECT_EQ(Make()->GetPercent(), 100);
    EXPECT_FLOAT_EQ(m_camera->m_textScale, 1);
}

TEST_F(GUITextSizeTest, TheCaptionFollowsTheLanguage)
{
    GUITextSize* size = Make();
    EXPECT_EQ(size->m_caption->m_text, "Text Size");
    // A language without its own text shows the English one. French follows Chinese here, so the
    // caption has to change back and can't just be left over.
    for (const auto& [lng, text] : {std::pair<const char*, const char*>{"de", "Textgröße"},
                                    {"ru", "Размер текста"},
                                    {"zh", "文字大小"},
                                    {"fr", "Text Size"}})
    {
        LNG::Init(lng);
        m_scene.Tick(1.0f / 60);
        EXPECT_EQ(size->m_caption->m_text, text) << lng;
    }
}
