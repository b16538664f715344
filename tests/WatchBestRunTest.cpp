// The best run's button: shown only while a best run is kept (and, on the end screen, only beside
// the OK), and a press asks the journal to show it.
#include <gtest/gtest.h>

#include "platform/Scene.h"
#include "presentation/WatchBestRun.h"

namespace
{
class FakeJournal : public RunJournal
{
public:
    bool HasBestRun() const override { return best; }
    void WatchBestRun() override { ++watched; }
    bool best = false;
    int watched = 0;
};
} // namespace

TEST(WatchBestRun, TheButtonShowsOnlyWithABestRunAndBesideWhatItFollows)
{
    Scene scene;
    auto journal = std::make_shared<FakeJournal>();
    scene.GetServices().runs = journal;
    SceneObject* page = scene.CreateObject("page");
    SceneObject* button = scene.CreateObject("BtnWatchBestRun", page);
    SceneObject* ok = scene.CreateObject("ok", page);
    auto* watch = page->AddComponent<WatchBestRun>();
    watch->m_button = button->GetHandle();
    watch->m_showWith = ok->GetHandle();
    watch->m_withOther = true;
    scene.Commit();

    struct Step
    {
        bool best, okShown, shown;
    };
    for (const Step& s : {Step{false, true, false}, Step{true, false, false}, Step{true, true, true},
                          Step{false, true, false}})
    {
        journal->best = s.best;
        ok->SetActive(s.okShown);
        scene.Tick(1.0f / 60);
        EXPECT_EQ(button->IsActiveSelf(), s.shown) << "best " << s.best << ", ok " << s.okShown;
    }
    watch->BtnWatchBestRun();
    EXPECT_EQ(journal->watched, 1);
}
