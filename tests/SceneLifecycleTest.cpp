// The documented callback order, pinned with a probe that records every callback it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"

namespace
{
using Journal = std::vector<std::string>;

// Turns each callback into one "tag.callback" string, so a test can compare a whole frame with a
// literal list. Log follows m_journal without a null check, so the pointer has to be set before
// anything can call the probe.
class Probe : public ComponentT<Probe>
{
public:
    Journal* m_journal = nullptr; // editor-set: shared by copies
    std::string m_tag = "p";

    void Start() override { Log("Start"); }
    void OnEnable() override { Log("OnEnable"); }
    void OnDisable() override { Log("OnDisable"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDestroy() override { Log("OnDestroy"); }
    bool OnMessage(const std::string& a_name, const std::string& a_arg) override
    {
        // Parentheses appear only around a non-empty argument: "Ping" alone is logged as
        // "a.Message:Ping", "Animate" with "x" as "a.Message:Animate(x)".
        Log("Message:" + a_name + (a_arg.empty() ? "" : "(" + a_arg + ")"));
        // The message is journaled either way; only the answer differs, so "Ignored" gives the
        // tests a name that reaches the probe and yet finds no receiver.
        return a_name != "Ignored";
    }

private:
    void Log(const std::string& a_what) { m_journal->push_back(m_tag + "." + a_what); }
};

class SceneLifecycle : public ::testing::Test
{
protected:
    // Declared before the scene and so destroyed after it: a callback made while the scene is torn
    // down would still find a live journal.
    Journal journal;
    Scene scene;

    // Journal and tag can be set after AddComponent because the lifecycle callbacks wait for the
    // next commit.
    Probe* AddProbe(SceneObject* a_object, const std::string& a_tag)
    {
        auto* p = a_object->AddComponent<Probe>();
        p->m_journal = &journal;
        p->m_tag = a_tag;
        return p;
    }
    // A frame too short for a fixed step, so the journal shows only the frame callbacks.
    void ShortFrame() { scene.Tick(0.001f); }
    // The swap leaves the member empty, so each call returns only what was logged since the one
    // before. A bare Take() throws away the entries of the setup.
    Journal Take()
    {
        Journal j;
        j.swap(journal);
        return j;
    }
};
} // namespace

// One tick both commits the new component and walks it, so all four callbacks fall into the first
// frame. The second frame shows that OnEnable and Start are not repeated.
TEST_F(SceneLifecycle, NewComponentEnablesThenStartsBeforeItsFirstUpdate)
{
    AddProbe(scene.CreateObject("a"), "a");
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, CopyMadeDuringUpdateStartsNextFrameAfterTheCallerSetItUp)
{
    SceneObject* templ = scene.CreateObject("template");
    // Keeps the template's own probe silent: no entry tagged "copy" turns up in either expected
    // journal.
    templ->SetActive(false);
    AddProbe(templ, "copy");

    // A spawner copies the template in its Update and changes the copy before returning.
    struct Spawner : ComponentT<Spawner>
    {
        SceneObject* m_template = nullptr;
        Journal* m_journal = nullptr;
        bool m_done = false;
        void Update() override
        {
            // Update runs in both frames of the test. Without this guard the second one would
            // spawn again and add another "spawned" to the journal.
            if (m_done) return;
            m_done = true;
            SceneObject* c = GetScene().Instantiate(*m_template);
            // Set before the copy has had any callback, so even its OnEnable is logged under the
            // new tag. The journal pointer came over from the template's probe, which is why the
            // spawner does not set it.
            c->GetComponent<Probe>()->m_tag = "set-up-copy";
            c->SetActive(true);
            m_journal->push_back("spawned");
        }
    };
    auto* s = scene.CreateObject("spawner")->AddComponent<Spawner>();
    s->m_template = templ;
    s->m_journal = &journal;

    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"spawned"})) << "a copy joins the walk only at the next commit point";
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"set-up-copy.OnEnable", "set-up-copy.Start", "set-up-copy.Update",
                               "set-up-copy.LateUpdate"}));
}

TEST_F(SceneLifecycle, DisableStopsCallbacksAtOnceAndReportsAtTheNextCommit)
{
    SceneObject* o = scene.CreateObject("o");
    AddProbe(o, "a");
    ShortFrame();
    Take();

    // The frame that reports OnDisable has no Update or LateUpdate in it, and the frame after that
    // is empty: the report comes once.
    o->SetActive(false);
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.OnDisable"}));
    ShortFrame();
    EXPECT_TRUE(Take().empty());

    o->SetActive(true);
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Update", "a.LateUpdate"})) << "Start runs only once";
}

// The scene remembers activity between changes; every kind of change must still reach the walk,
// also after quiet frames in which nothing changed.
TEST_F(SceneLifecycle, EveryKindOfActivityChangeReachesTheWalkAfterQuietFrames)
{
    using Change = void (*)(Scene&, SceneObject & a_parent, SceneObject & a_child, Probe & a_probe);
    // Change is a plain function pointer, so the lambdas below cannot capture anything and get the
    // scene, both objects and the probe as arguments. Two journals keep callbacks made inside the
    // change apart from those the next tick makes.
    struct Case
    {
        const char* what;
        Change change;
        Journal atOnce;    // during the change
        Journal nextFrame; // the frame after it
    };
    // The two destroy rows mirror each other: DestroyImmediate calls back inside the change and
    // leaves the next frame empty, while Destroy stays quiet and lets the child have its last
    // frame first. The last row is the control, a call that changes nothing and must not disturb
    // the walk.
    const Case cases[] = {
        {"the component disabled",
         [](Scene&, SceneObject&, SceneObject&, Probe& p) { p.SetEnabled(false); },
         {},
         {"c.OnDisable"}},
        {"the parent deactivated",
         [](Scene&, SceneObject& parent, SceneObject&, Probe&) { parent.SetActive(false); },
         {},
         {"c.OnDisable"}},
        {"moved under an inactive object",
         [](Scene& s, SceneObject&, SceneObject& child, Probe&)
         {
             // The child's own active flag is not touched here; the inactive new parent alone has
             // to stop it.
             SceneObject* off = s.CreateObject("off");
             off->SetActive(false);
             child.SetParent(off);
         },
         {},
         {"c.OnDisable"}},
        {"the parent destroyed at once",
         [](Scene& s, SceneObject& parent, SceneObject&, Probe&) { s.DestroyImmediate(&parent); },
         {"c.OnDisable", "c.OnDestroy"},
         {}},
        {"the parent destroyed at the end of the frame",
         [](Scene& s, SceneObject& parent, SceneObject&, Probe&) { s.Destroy(&parent); },
         {},
         {"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}},
        {"set active as it was",
         [](Scene&, SceneObject& parent, SceneObject&, Probe&) { parent.SetActive(true); },
         {},
         {"c.Update", "c.LateUpdate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, since most changes cannot be undone for the next row. The
        // journal is the fixture's and carries over, so the Take before the change also drops
        // anything an earlier case left behind.
        Scene s;
        SceneObject* parent = s.CreateObject("parent");
        SceneObject* child = s.CreateObject("child", parent);
        Probe* probe = child->AddComponent<Probe>();
        probe->m_journal = &journal;
        probe->m_tag = "c";
        // The first tick enables and starts the probe; the other two are the quiet frames in which
        // a remembered activity state could go stale.
        for (int i = 0; i < 3; ++i)
            s.Tick(0.001f);
        Take();
        c.change(s, *parent, *child, *probe);
        EXPECT_EQ(Take(), c.atOnce);
        s.Tick(0.001f);
        EXPECT_EQ(Take(), c.nextFrame);
    }
}

// A component switched back on comes back at the next commit, and a new kind of change after it too.
TEST_F(SceneLifecycle, ReenabledComponentIsToldAndWalkedAgain)
{
    SceneObject* o = scene.CreateObject("o");
    Probe* p = AddProbe(o, "a");
    ShortFrame();
    // The next frame reports the disabling and the one after it is quiet, so switching back on
    // meets a settled state. Start is missing from the expected journal because it already ran in
    // the first frame.
    p->SetEnabled(false);
    ShortFrame();
    ShortFrame();
    Take();
    p->SetEnabled(true);
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

// Activation here brings Start along with OnEnable, unlike a return from a pause, because the
// component has not started before.
TEST_F(SceneLifecycle, ComponentOnInactiveObjectWaitsForActivation)
{
    SceneObject* o = scene.CreateObject("o");
    o->SetActive(false);
    AddProbe(o, "a");
    ShortFrame();
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, DestroyAtEndOfFrameLetsTheFrameFinish)
{
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    AddProbe(a, "a");
    AddProbe(b, "b");
    ShortFrame();
    Take();

    // a destroys b during its Update: b still gets this frame, then goes.
    struct Killer : ComponentT<Killer>
    {
        SceneObject* m_victim = nullptr;
        void Update() override { GetScene().Destroy(m_victim); }
    };
    a->AddComponent<Killer>()->m_victim = b;
    Handle<SceneObject> hb = b->GetHandle();
    scene.Commit();
    ShortFrame();
    // Both Updates come before both LateUpdates, and the destruction follows the last LateUpdate,
    // with OnDisable ahead of OnDestroy.
    EXPECT_EQ(Take(), (Journal{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                               "b.OnDestroy"}));
    EXPECT_FALSE(hb) << "a destroyed object reads as gone";
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, DestroyImmediateDuringTheWalkSkipsTheRestOfTheFrame)
{
    struct Killer : ComponentT<Killer>
    {
        SceneObject* m_victim = nullptr;
        void Update() override
        {
            // Null during the first frame, so the killer idles while the probes start and acts
            // only once the test names a victim.
            if (m_victim) GetScene().DestroyImmediate(m_victim);
            // Update runs again in later frames and the object is gone after the call, so the
            // pointer must not be kept.
            m_victim = nullptr;
        }
    };
    // Were it created after b, b.Update would be logged before the kill and the skipped callbacks
    // could not be shown.
    auto* killer = scene.CreateObject("k")->AddComponent<Killer>(); // walks first
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    AddProbe(a, "a");
    AddProbe(b, "b");
    ShortFrame();
    Take();
    killer->m_victim = b;
    // Taken while b still exists; afterwards the handle can be asked whether the object is gone,
    // which a raw pointer cannot answer.
    Handle<SceneObject> hb = b->GetHandle();
    ShortFrame();
    // The entries of b come first because they are logged inside the killer's Update, before a has
    // its turn.
    EXPECT_EQ(Take(), (Journal{"b.OnDisable", "b.OnDestroy", "a.Update", "a.LateUpdate"}));
    EXPECT_FALSE(hb);
    EXPECT_EQ(scene.FindObject("b"), nullptr);
}

TEST_F(SceneLifecycle, RemovingANewComponentAtOnceMeansItNeverRuns)
{
    SceneObject* o = scene.CreateObject("o");
    Probe* p = AddProbe(o, "a");
    Handle<Probe> hp = o->GetComponentHandle<Probe>();
    // No commit has happened yet, so the probe was never enabled and is owed no OnDisable either.
    o->RemoveComponent(p);
    EXPECT_FALSE(hp);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    ShortFrame();
    EXPECT_TRUE(Take().empty()) << "no Start, no OnDestroy for a component that never started";
}

TEST_F(SceneLifecycle, FixedStepsFollowEngineTimeNotFrames)
{
    AddProbe(scene.CreateObject("a"), "a");
    scene.Commit();
    Take();
    int fixed = 0;
    // Fifty calls in one second mean a step of 0.02 s. A frame of about 0.0167 s is shorter than
    // that, so some frames carry no fixed step at all.
    for (int i = 0; i < 60; ++i) // one second of 1/60 s frames
    {
        scene.Tick(1.0f / 60.0f);
        for (auto& e : Take())
            fixed += (e == "a.FixedUpdate");
    }
    EXPECT_EQ(fixed, 50);
    // 0.1 s holds five steps of 0.02 s, all run within this one tick. Engine time then stands at 1
    // + 0.1 = 1.1 s.
    scene.Tick(0.1f); // one long frame catches up
    int late = 0;
    for (auto& e : Take())
        late += (e == "a.FixedUpdate");
    EXPECT_EQ(late, 5);
    EXPECT_NEAR(scene.GetTime().time, 1.1, 1e-6);
}

TEST_F(SceneLifecycle, InvokeCallsByNameAfterTheDelayUnlessTheTargetIsGone)
{
    SceneObject* a = scene.CreateObject("a");
    SceneObject* b = scene.CreateObject("b");
    AddProbe(a, "a")->Invoke("Ping", 0.5f);
    AddProbe(b, "b")->Invoke("Ping", 0.5f);
    scene.Commit();
    // Goes while its call is still pending, so the message to b has to be dropped when it falls
    // due.
    scene.DestroyImmediate(b);
    Take();
    // 29 frames make about 0.483 s, just short of the delay; the single tick further down is the
    // thirtieth and reaches 0.5 s. The journal also fills with frame callbacks, so the test
    // searches it instead of comparing it whole.
    for (int i = 0; i < 29; ++i)
        scene.Tick(1.0f / 60.0f);
    for (auto& e : Take())
        EXPECT_EQ(e.find("Message"), std::string::npos) << e;
    scene.Tick(1.0f / 60.0f);
    Journal j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "a.Message:Ping"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "b.Message:Ping"), j.end());
}

TEST_F(SceneLifecycle, SendMessageReachesEveryComponentAndReportsAReceiver)
{
    SceneObject* o = scene.CreateObject("o");
    AddProbe(o, "a");
    AddProbe(o, "b");
    // The first probe already answers true, yet the second is called as well: a receiver does not
    // end the delivery. No tick has run, so messages do not wait for Start.
    EXPECT_TRUE(o->SendMessage("Animate", "x"));
    EXPECT_EQ(Take(), (Journal{"a.Message:Animate(x)", "b.Message:Animate(x)"}));
    EXPECT_FALSE(o->SendMessage("Ignored"));
    EXPECT_FALSE(scene.CreateObject("empty")->SendMessage("Animate", "", true));
}

// The walks visit only the callbacks a kind has; a kind derived from another concrete component
// names its own, and a callback it adds is walked.
TEST_F(SceneLifecycle, CallbacksAddedByADerivedKindAreWalked)
{
    struct Plain : ComponentT<Plain>
    {
    };
    // ComponentT<Plain> knows only Plain as its parameter and cannot name Added, so Added states
    // its own copy and callback mask. With Plain's mask of 0 the walk would pass over LateUpdate.
    struct Added : Plain
    {
        Journal* m_journal = nullptr;
        std::shared_ptr<Component> Clone() const override { return std::make_shared<Added>(*this); }
        unsigned GetCallbacks() const override { return CallbacksOf<Added>(); }
        void LateUpdate() override { m_journal->push_back("added.LateUpdate"); }
    };
    EXPECT_EQ(Plain().GetCallbacks(), 0u) << "nothing to walk";
    scene.CreateObject("o")->AddComponent<Added>()->m_journal = &journal;
    ShortFrame();
    ShortFrame();
    EXPECT_EQ(Take(), (Journal{"added.LateUpdate", "added.LateUpdate"}));
}
