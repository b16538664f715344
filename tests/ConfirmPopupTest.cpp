// The dialog over every screen: questions and notices, their answers, a language switch while one
// is open, and its size on the close-up battle view.
#include "presentation/ConfirmPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "localisation/LNG.h"
#include "platform/Camera.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/TextLabel.h"
#include "scene/CameraViews.h"
#include "scene/GameScene.h"
#include "support/GameSceneFixture.h"

namespace
{
constexpr float c_frame = 1.0f / 60.0f;

class ConfirmPopupTest : public GameSceneFixture
{
protected:
    ConfirmPopup* popup = nullptr;

    void SetUp() override
    {
        BuildGame();
        popup = scene.FindComponent<ConfirmPopup>();
        ASSERT_NE(popup, nullptr);
    }

    // Builds a two-button question whose answers count into the caller's integers. The callbacks
    // keep the pointers, so both counters must live as long as the request can be answered.
    ConfirmPopup::Request Question(int* a_yes, int* a_no)
    {
        ConfirmPopup::Request r;
        r.captionKey = "QUESTION_QUIT";
        // The body is a function, not a finished text, so it can be asked again after the language
        // has changed.
        r.body = [] { return LNG::Get("QUESTION_UNSAVED"); };
        r.confirmKey = "EXIT";
        r.cancelKey = "QUESTION_CANCEL";
        r.onConfirm = [a_yes] { ++*a_yes; };
        r.onCancel = [a_no] { ++*a_no; };
        return r;
    }
};
} // namespace

TEST_F(ConfirmPopupTest, HiddenUntilAskedThenEachAnswerRunsOnceAndCloses)
{
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(popup->m_dialog->IsActiveSelf()) << "built shown, hidden from the first frame";
    int yes = 0, no = 0;
    popup->Open(Question(&yes, &no));
    EXPECT_TRUE(popup->m_dialog->IsActiveSelf());
    EXPECT_TRUE(popup->m_btnCancel->IsActiveSelf());
    EXPECT_EQ(popup->m_caption->m_text, "Quit Skirmora?");
    EXPECT_EQ(popup->m_confirmText->m_text, "Exit");
    EXPECT_EQ(popup->m_cancelText->m_text, "Cancel");
    popup->Confirm();
    popup->Confirm(); // closed: nothing more
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(popup->IsOpen());

    popup->Open(Question(&yes, &no));
    popup->Cancel();
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
}

TEST_F(ConfirmPopupTest, ANewQuestionReplacesAnOpenOneWithoutAnsweringIt)
{
    int yes = 0, no = 0, yes2 = 0, no2 = 0;
    popup->Open(Question(&yes, &no));
    popup->Open(Question(&yes2, &no2));
    popup->Confirm();
    // A sum of zero shows that replacing the first question ran neither its confirm nor its cancel
    // callback.
    EXPECT_EQ(yes + no, 0);
    EXPECT_EQ(yes2, 1);
}

TEST_F(ConfirmPopupTest, ANoticeHasOneButtonInTheMiddle)
{
    // Neither cancelKey nor onCancel is set, and that makes this request a notice.
    ConfirmPopup::Request r;
    r.captionKey = "HELP_CAPTION";
    r.body = [] { return LNG::Get("HELP_TEXT"); };
    r.confirmKey = "POPUP_OK";
    popup->Open(std::move(r));
    EXPECT_FALSE(popup->m_btnCancel->IsActiveSelf());
    EXPECT_FLOAT_EQ(popup->m_btnConfirm->GetLocalPosition().x, 0);
    EXPECT_EQ(popup->m_confirmText->m_text, "OK");
    int yes = 0, no = 0;
    popup->Open(Question(&yes, &no));
    // The notice before it moved the confirm button to x = 0, so opening a question must put it
    // back at its place in the pair.
    EXPECT_FLOAT_EQ(popup->m_btnConfirm->GetLocalPosition().x, popup->m_pairX) << "a question has two again";
}

TEST_F(ConfirmPopupTest, AnOpenDialogFollowsALanguageSwitch)
{
    int yes = 0, no = 0;
    popup->Open(Question(&yes, &no));
    // The language changes while the dialog is open, and the tick after it gives the popup its
    // chance to refresh the texts.
    LNG::Init("de");
    scene.Tick(c_frame);
    EXPECT_EQ(popup->m_caption->m_text, LNG::Get("QUESTION_QUIT"));
    EXPECT_EQ(popup->m_body->m_text, LNG::Get("QUESTION_UNSAVED"));
    // A fixed German word is needed here: the two checks above compare with LNG::Get and would
    // also pass if the language had not changed at all.
    EXPECT_EQ(popup->m_cancelText->m_text, "Abbrechen");
}

TEST_F(ConfirmPopupTest, OnTheCloseUpBattleViewTheDialogShrinksWithTheView)
{
    int yes = 0, no = 0;
    Camera* cam = scene.GetMainCamera();
    cam->m_orthographicSize = CameraViews::c_battleOrthoSize;
    popup->Open(Question(&yes, &no));
    scene.Tick(c_frame);
    // The view is smaller by this ratio, so the same ratio as scale keeps the dialog's share of
    // the screen unchanged.
    EXPECT_FLOAT_EQ(popup->m_dialog->GetLossyScale().x,
                    CameraViews::c_battleOrthoSize / CameraViews::c_orthoSize);
    // It stays in front of the camera wherever the camera goes.
    cam->GetObject().SetPosition(CameraViews::c_battle);
    // No tick runs between moving the camera and this read, so the dialog's position must follow
    // the camera's by itself.
    const Vec3 at = popup->m_dialog->GetPosition();
    EXPECT_FLOAT_EQ(at.x, CameraViews::c_battle.x);
    EXPECT_FLOAT_EQ(at.y, CameraViews::c_battle.y);
    EXPECT_GT(at.z, CameraViews::c_battle.z);
}
