// The one pointer the game sees from raw mouse and finger events, as every window backend feeds it:
// taps between frames, a second finger, releases that never come, cancelled touches.
#include "platform/PointerTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One raw event, or a game frame's sample with what it must show.
struct Step
{
    // Buttons come in two forms: eMouseDown and eMouseUp report one button changing, while
    // eMouseButtons gives the whole held state and leaves the tracker to find what changed.
    enum class eKind
    {
        eMouseDown,
        eMouseUp,
        eMouseMove,
        eMouseButtons, // id: the mask held
        eTouchDown,
        eTouchMove,
        eTouchUp,
        eTouchCancel,
        eReleaseAll,
        eTake,
    };
    // The kind decides which of the other fields the test loop reads; a cancel uses the id alone,
    // and eReleaseAll uses none.
    eKind kind;
    // As a button, 0 is primary, 1 secondary and 2 neither. As a mask, 1 is primary and 2
    // secondary, so 3 holds both.
    long long id = 0;       // finger id; mouse button
    float x = 0;            // position (y is always 10); for eTake the position expected
    // With a finger already held, true on a new touch means the old release was lost; false means
    // a real second finger, which is ignored unless it has the held finger's id.
    bool flag = false;      // eTouchDown: the device says no other finger touches; eTake: primary expected
    bool secondary = false; // eTake: secondary expected
};

using K = Step::eKind;
// Builds an expected sample. The values are matched to the fields of Step by position, so
// reordering those fields would change what the cases mean.
Step Take(float a_x, bool a_primary, bool a_secondary = false)
{
    return {K::eTake, 0, a_x, a_primary, a_secondary};
}

struct Case
{
    std::string name;
    std::vector<Step> steps;
};

// Two rules run through the cases. A press and release between two samples is not lost: down at 5
// and up at 6 give one pressed sample at 6, then a released one. A new press that replaces a hold
// already sampled is delayed by one sample: finger 1 is sampled at 5, lone finger 2 lands at 50,
// and the next samples are released at 5, then pressed at 50. If no sample saw the first press,
// there is nothing to let go and 50 comes at once.
const std::vector<Case> c_cases = {
    {"a tap between two frames shows as pressed for one frame",
     {{K::eTouchDown, 1, 5, true}, {K::eTouchUp, 1, 6}, Take(6, true), Take(6, false)}},
    {"a hold stays down and follows the finger",
     {{K::eTouchDown, 1, 5, true},
      Take(5, true),
      {K::eTouchMove, 1, 7},
      Take(7, true),
      {K::eTouchUp, 1, 8},
      Take(8, false)}},
    {"a second finger neither presses nor moves the pointer",
     {{K::eTouchDown, 1, 5, true},
      Take(5, true),
      {K::eTouchDown, 2, 50, false},
      {K::eTouchMove, 2, 60},
      {K::eTouchUp, 2, 70},
      Take(5, true),
      {K::eTouchUp, 1, 9},
      Take(9, false)}},
    {"the second finger does not take over when the first lifts",
     {{K::eTouchDown, 1, 5, true},
      {K::eTouchDown, 2, 50, false},
      {K::eTouchUp, 1, 6},
      Take(6, true),
      {K::eTouchMove, 2, 60},
      Take(6, false),
      {K::eTouchUp, 2, 70},
      Take(6, false)}},
    {"a lost release: the next lone touch is let go first, then pressed",
     {{K::eTouchDown, 1, 5, true},
      Take(5, true),
      {K::eTouchDown, 2, 50, true},
      Take(5, false),
      Take(50, true),
      {K::eTouchUp, 2, 51},
      Take(51, false)}},
    {"a lost release of a finger whose id comes back",
     {{K::eTouchDown, 1, 5, true},
      Take(5, true),
      {K::eTouchDown, 1, 40, false},
      Take(5, false),
      Take(40, true)}},
    {"a lost release no frame saw: simply the new press",
     {{K::eTouchDown, 1, 5, true},
      {K::eTouchDown, 2, 50, true},
      Take(50, true),
      {K::eTouchUp, 2, 50},
      Take(50, false)}},
    {"a lost mouse release",
     {{K::eMouseDown, 0, 5},
      Take(5, true),
      {K::eMouseDown, 0, 30},
      Take(5, false),
      Take(30, true),
      {K::eMouseUp, 0, 31},
      Take(31, false)}},
    {"a cancel before any frame saw the touch is no tap",
     {{K::eTouchDown, 1, 5, true}, {K::eTouchMove, 1, 6}, {K::eTouchCancel, 1}, Take(6, false)}},
    {"a cancel after a frame saw the touch lets go where it was",
     {{K::eTouchDown, 1, 5, true},
      Take(5, true),
      {K::eTouchMove, 1, 6},
      {K::eTouchCancel, 1},
      Take(6, false)}},
    {"a cancel of another finger changes nothing",
     {{K::eTouchDown, 1, 5, true}, {K::eTouchCancel, 2}, Take(5, true), Take(5, true)}},
    {"released all: held buttons and the finger let go, the next finger is followed",
     {{K::eTouchDown, 1, 5, true},
      {K::eMouseDown, 1, 5},
      Take(5, true, true),
      {K::eReleaseAll},
      Take(5, false),
      {K::eTouchDown, 3, 20, false},
      Take(20, true)}},
    {"a right click between frames shows once",
     {{K::eMouseDown, 1, 5}, {K::eMouseUp, 1, 5}, Take(5, false, true), Take(5, false, false)}},
    {"the mouse does not move a pointer a finger holds",
     {{K::eTouchDown, 1, 5, true},
      {K::eMouseMove, 0, 80},
      Take(5, true),
      {K::eTouchUp, 1, 6},
      {K::eMouseMove, 0, 80},
      Take(80, false)}},
    {"buttons as a held mask: a right press during a left hold, then both let go in turn",
     {{K::eMouseButtons, 1, 5},
      Take(5, true),
      {K::eMouseButtons, 3, 6},
      Take(6, true, true),
      {K::eMouseButtons, 2, 7},
      Take(7, false, true),
      {K::eMouseButtons, 0, 8},
      Take(8, false, false),
      {K::eMouseButtons, 0, 9},
      Take(9, false, false)}},
    {"a tap as a held mask between frames still shows",
     {{K::eMouseButtons, 1, 5}, {K::eMouseButtons, 0, 5}, Take(5, true), Take(5, false)}},
    {"a middle button is no button but moves the pointer",
     {{K::eMouseDown, 2, 12}, Take(12, false), {K::eMouseUp, 2, 13}, Take(13, false)}},
};
} // namespace

// Plays each case in order, passing raw events to the tracker and comparing at each eTake. The
// traces name the case and the number of the sample in it, since a case may take several samples.
TEST(PointerTrackerTest, EventSequencesGiveTheSamplesAPlayerExpects)
{
    for (const Case& c : c_cases)
    {
        SCOPED_TRACE(c.name);
        // A new tracker for each case, so that no held finger or pending press carries over into
        // the next.
        PointerTracker tracker;
        int take = 0;
        for (const Step& s : c.steps)
        {
            // All events share y = 10, and each case sends a position before its first sample, so
            // y can be checked against a constant.
            const Vec2 at{s.x, 10};
            switch (s.kind)
            {
            case K::eMouseDown:
                tracker.MouseButton(static_cast<int>(s.id), true, at);
                break;
            case K::eMouseUp:
                tracker.MouseButton(static_cast<int>(s.id), false, at);
                break;
            case K::eMouseMove:
                tracker.MouseMove(at);
                break;
            case K::eMouseButtons:
                // The change comes from comparing masks: going from 1 to 3 presses the secondary
                // button, and from 3 to 2 lets the primary go.
                tracker.MouseButtons(static_cast<int>(s.id), at);
                break;
            case K::eTouchDown:
                tracker.TouchDown(s.id, at, s.flag);
                break;
            case K::eTouchMove:
                tracker.TouchMove(s.id, at);
                break;
            case K::eTouchUp:
                tracker.TouchUp(s.id, at);
                break;
            case K::eTouchCancel:
                // A cancel carries no position, so the pointer stays where the last event put it.
                // Unlike TouchUp, it drops a press that no sample has seen.
                tracker.TouchCancel(s.id);
                break;
            case K::eReleaseAll:
                tracker.ReleaseAll();
                break;
            case K::eTake:
            {
                SCOPED_TRACE("sample " + std::to_string(++take));
                // Take is more than a read: it moves the tracker on, so two calls with no event
                // between them can differ, as after a tap. It must run exactly once per step.
                const PointerSample got = tracker.Take();
                EXPECT_EQ(got.primary, s.flag);
                EXPECT_EQ(got.secondary, s.secondary);
                EXPECT_FLOAT_EQ(got.position.x, s.x);
                EXPECT_FLOAT_EQ(got.position.y, 10);
                break;
            }
            }
        }
    }
}

// Through the engine's input: a lost release still gives the game an up and then a down, so the
// new touch is a tap and not the old hold going on.
TEST(PointerTrackerTest, ALostReleaseReachesTheGameAsUpThenDown)
{
    PointerTracker tracker;
    InputState input;
    tracker.TouchDown(1, {5, 5}, true);
    input.BeginFrame(tracker.Take(), 100, 100);
    EXPECT_TRUE(input.GetButtonDown(0));
    // Finger 1 is still held when finger 2 reports that it is alone, which can only mean that the
    // first release was lost.
    tracker.TouchDown(2, {50, 50}, true);
    input.BeginFrame(tracker.Take(), 100, 100);
    EXPECT_TRUE(input.GetButtonUp(0));
    // No event comes between this frame and the last; the press at 50 was held back by the tracker
    // and comes out with this second Take.
    input.BeginFrame(tracker.Take(), 100, 100);
    EXPECT_TRUE(input.GetButtonDown(0));
    EXPECT_FLOAT_EQ(input.GetPointerPosition().x, 50);
}
