// The letter-by-letter reveal on its own label: whole characters, the strict "later than" rule of
// the letter clock, and what ends a reveal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessAudio.h"
#include "presentation/AudioBox.h"
#include "presentation/TextAnim.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

class TextAnimTest : public ::testing::Test
{
protected:
    Scene scene;
    TextAnim* anim = nullptr;
    TextLabel* label = nullptr;

    void SetUp() override
    {
        SceneObject* sound = scene.CreateObject("sound");
        AudioBox* box = sound->AddComponent<AudioBox>();
        box->m_clips.push_back(NamedAudioClip{"click", "click"});
        SceneObject* o = scene.CreateObject("popup_text");
        label = o->AddComponent<TextLabel>();
        anim = o->AddComponent<TextAnim>();
        scene.Tick(c_frame);
    }
    int Clicks()
    {
        int n = 0;
        for (auto& p : dynamic_cast<HeadlessAudio&>(scene.Audio()).TakePlayed())
            n += (p.clip == "click" && p.volume == 0.1f);
        return n;
    }
};
} // namespace

TEST_F(TextAnimTest, NoLetterInAFrameThatTakesNoTime)
{
    anim->SetText("abc");
    Clicks();
    scene.Tick(0); // the letter is due at this very time: not later than it, so nothing yet
    EXPECT_EQ(label->m_text, "");
    EXPECT_EQ(Clicks(), 0);
    scene.Tick(c_frame);
    EXPECT_EQ(label->m_text, "a");
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(TextAnimTest, LettersAreWholeCharactersAndTheRevealEndsWithTheText)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> shown; // after each frame
    };
    const Case cases[] = {
        {"ab", {"a", "ab", "ab"}},
        {"Ход", {"Х", "Хо", "Ход", "Ход"}},
        {"中a", {"中", "中a", "中a"}},
        {"<color=#f00>", {"<", "<c"}}, // a tag is revealed like any other text
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        anim->SetText(c.text);
        for (const std::string& expected : c.shown)
        {
            scene.Tick(1.0f); // a slow frame still adds one letter only
            EXPECT_EQ(label->m_text, expected);
        }
    }
    anim->SetText("ab");
    scene.Tick(1.0f);
    scene.Tick(1.0f);
    EXPECT_FALSE(anim->IsRevealing()) << "the whole text is shown";
}

TEST_F(TextAnimTest, EmptyTextStopAndAForeignLongerLabelEndTheReveal)
{
    anim->SetText("abcdef");
    scene.Tick(c_frame);
    anim->SetText("");
    EXPECT_FALSE(anim->IsRevealing());
    EXPECT_EQ(label->m_text, "");
    Clicks();
    scene.Tick(1.0f);
    EXPECT_EQ(label->m_text, "");
    EXPECT_EQ(Clicks(), 0);

    anim->SetText("abc");
    scene.Tick(1.0f);
    anim->Stop();
    scene.Tick(1.0f);
    EXPECT_EQ(label->m_text, "a") << "stopped where it was";

    // Someone else filled the label past the text: the next letter shows the whole text and ends.
    anim->SetText("abc");
    label->m_text = "wxyz!";
    scene.Tick(1.0f);
    EXPECT_EQ(label->m_text, "abc");
    EXPECT_FALSE(anim->IsRevealing());
}

TEST_F(TextAnimTest, ShowAllPutsUpTheWholeTextAndEndsTheReveal)
{
    anim->SetText("Three\nlines\nhere");
    for (int i = 0; i < 3; ++i)
        scene.Tick(c_frame);
    ASSERT_TRUE(anim->IsRevealing());
    ASSERT_LT(label->m_text.size(), 5u);
    EXPECT_EQ(label->m_reservedText, "Three\nlines\nhere")
        << "the finished text's room is kept from the start";
    anim->ShowAll();
    EXPECT_EQ(label->m_text, "Three\nlines\nhere");
    EXPECT_FALSE(anim->IsRevealing());
    Clicks();
    scene.Tick(c_frame);
    EXPECT_EQ(Clicks(), 0) << "no more letters, no more clicks";
    // Once shown, a second call changes nothing.
    label->m_text = "kept";
    anim->ShowAll();
    EXPECT_EQ(label->m_text, "kept");
}
