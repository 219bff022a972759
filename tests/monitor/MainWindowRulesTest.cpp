/*
 * Checks the rules behind the main window, as plain functions and small state machines. They
 * decide when the main menu opens and hides and which button of each pair it shows, which picture
 * a random draw animates and how it moves along its track, and which graph options the settings
 * allow. They also fix the history graph's geometry. The graph tests build a HistoryGraph by
 * pushing bars, then compare the rectangles BarFills paints inside an area and the area
 * ChangedArea reports between two pictures, so a tick repaints only the pixels that changed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "monitor/Animations.h"
#include "monitor/GraphOptions.h"
#include "monitor/HistoryGraph.h"
#include "monitor/MainMenu.h"

namespace korvane {
namespace {

// MouseEnter returns true only when it opens the menu. MouseLeave starts the hide timer; its first
// firing returns true, closes the menu and stops the timer, and a second firing returns false.
TEST(MainMenu, OpensOnEnterAndHidesWhenItsTimerFires) {
    MainMenu menu;
    EXPECT_FALSE(menu.ButtonsVisible());
    EXPECT_TRUE(menu.MouseEnter());
    EXPECT_TRUE(menu.ButtonsVisible());
    EXPECT_TRUE(menu.PauseVisible());
    EXPECT_FALSE(menu.PlayVisible());
    EXPECT_TRUE(menu.StartTestVisible());
    EXPECT_FALSE(menu.MouseMove());  // already open: no second sound
    menu.MouseLeave(false);
    EXPECT_TRUE(menu.HideTimerEnabled());
    EXPECT_TRUE(menu.HideTimerFired());
    EXPECT_FALSE(menu.ButtonsVisible());
    EXPECT_FALSE(menu.HideTimerEnabled());
    EXPECT_FALSE(menu.HideTimerFired());
}

// The hide timer started by leaving keeps running when the pointer comes back. Once it has closed
// the menu, the pointer has to move again to reopen it.
TEST(MainMenu, ReenteringDoesNotStopTheTimerAndTheNextMoveReopens) {
    MainMenu menu;
    menu.MouseEnter();
    menu.MouseLeave(false);
    menu.MouseEnter();  // back within five seconds
    EXPECT_TRUE(menu.HideTimerEnabled());
    EXPECT_TRUE(menu.HideTimerFired());  // hides under the pointer
    EXPECT_FALSE(menu.Open());
    EXPECT_TRUE(menu.MouseMove());
    EXPECT_TRUE(menu.Open());
}

// While the option is on, leaving starts no timer. Clearing it starts the timer at once, as if the
// pointer had just left.
TEST(MainMenu, AlwaysVisibleHoldsTheMenuOpen) {
    MainMenu menu;
    EXPECT_TRUE(menu.AlwaysVisibleChanged(true));
    menu.MouseLeave(true);
    EXPECT_FALSE(menu.HideTimerEnabled());
    EXPECT_FALSE(menu.AlwaysVisibleChanged(false));
    EXPECT_TRUE(menu.HideTimerEnabled());
    EXPECT_TRUE(menu.HideTimerFired());
}

// Start and Stop test follow the stress test, Play and Pause follow the pause, and the test
// buttons are disabled while paused.
TEST(MainMenu, PairsFollowPauseAndTheStressTest) {
    MainMenu menu;
    menu.MouseEnter();
    menu.StressTestRunning(true);
    EXPECT_TRUE(menu.StopTestVisible());
    EXPECT_FALSE(menu.StartTestVisible());
    menu.Paused(true);
    menu.StressTestRunning(false);
    EXPECT_TRUE(menu.PlayVisible());
    EXPECT_FALSE(menu.PauseVisible());
    EXPECT_FALSE(menu.TestButtonsEnabled());
    menu.HideTimerFired();
    menu.MouseLeave(false);
    menu.HideTimerFired();
    EXPECT_FALSE(menu.StartTestVisible());  // stopped with the menu closed: both hidden
    EXPECT_FALSE(menu.StopTestVisible());
    menu.MouseEnter();
    EXPECT_TRUE(menu.StartTestVisible());
    menu.Paused(false);
    EXPECT_TRUE(menu.TestButtonsEnabled());
}

// Draws 0–14 give sub.bmp, 15–24 ab.bmp, 25–49 ab2.bmp, 50–74 ab3.bmp, 75–89 ab4.bmp and 90–99
// ufo.bmp, which shares the fourth track. Each row tests one end of a range.
TEST(Animations, DrawsChooseThePictureAndTrack) {
    const struct {
        int r;
        const char* picture;
        const char* control;
    } cases[] = {{0, "sub.bmp", "ImageAB"},   {14, "sub.bmp", "ImageAB"},  {15, "ab.bmp", "ImageAB"},
                 {24, "ab.bmp", "ImageAB"},   {25, "ab2.bmp", "ImageAB2"}, {49, "ab2.bmp", "ImageAB2"},
                 {50, "ab3.bmp", "ImageAB3"}, {74, "ab3.bmp", "ImageAB3"}, {75, "ab4.bmp", "ImageAB4"},
                 {89, "ab4.bmp", "ImageAB4"}, {90, "ufo.bmp", "ImageAB4"}, {99, "ufo.bmp", "ImageAB4"}};
    for (const auto& c : cases) {
        const auto choice = AnimationFor(c.r);
        EXPECT_STREQ(choice.Picture, c.picture) << c.r;
        // Track is an index into AnimationTracks, and its Control names the image that moves.
        EXPECT_STREQ(AnimationTracks[choice.Track].Control, c.control) << c.r;
    }
}

// Track 0 moves one pixel left per step, from 690 to 689, and from 20 it goes back to its start at
// 690. Track 1 moves right, ends at 690 and goes back to 25.
TEST(Animations, APictureEndsWhenItPassesItsEndAndReturnsToItsStart) {
    const auto& leftward = AnimationTracks[0];
    EXPECT_EQ(StepAnimation(leftward, 690).Left, 689);
    EXPECT_FALSE(StepAnimation(leftward, 21).Ended);
    EXPECT_EQ(StepAnimation(leftward, 20).Left, 690);  // 19 is past the end
    const auto& rightward = AnimationTracks[1];
    EXPECT_FALSE(StepAnimation(rightward, 689).Ended);
    const auto end = StepAnimation(rightward, 690);
    EXPECT_TRUE(end.Ended);
    EXPECT_EQ(end.Left, 25);
}

// Delta is neither shown nor enabled without Min/Max, and the user-selected option is enabled only
// with the top-process indicator. Background 0 has no number in its file name; background 5 has
// one.
TEST(GraphOptions, DeltaNeedsMinMaxAndUserSelectedNeedsTheIndicator) {
    Settings options;
    options.CheckBoxDelta = true;
    auto view = GraphOptionsOf(options);
    EXPECT_FALSE(view.DeltaVisible);
    EXPECT_FALSE(view.DeltaEnabled);
    options.CheckBoxMinMax = true;
    view = GraphOptionsOf(options);
    EXPECT_TRUE(view.DeltaVisible);
    EXPECT_TRUE(view.MinMaxVisible);
    EXPECT_FALSE(view.UserSelectedEnabled);
    options.CheckBoxTPIndicator = true;
    EXPECT_TRUE(GraphOptionsOf(options).UserSelectedEnabled);
    EXPECT_STREQ(BackgroundPictureFor(0), "hills.jpg");
    EXPECT_STREQ(BackgroundPictureFor(5), "hills5.jpg");
}

// Goes through all four combinations: a notice comes back only when automatic warnings and graph
// attachment are both on.
TEST(GraphOptions, MinimisingTellsOnlyWhileWarningsMailTheGraph) {
    for (const bool warning : {false, true}) {
        for (const bool attach : {false, true}) {
            Settings options;
            options.CheckBoxAutoWarning = warning;
            options.CheckBoxGraphAttach = attach;
            EXPECT_EQ(MinimiseNotice(options).has_value(), warning && attach) << warning << attach;
        }
    }
}

TEST(HistoryGeometry, BarsAndLinesRoundHalvesToEven) {
    const struct {
        double percent;
        int height;
        int lineTop;
    } cases[] = {{0, 0, 340},      {100, 200, 140},  {37, 74, 266},
                 {12.34, 25, 315}, {12.25, 24, 316}, {1, 2, 338}};
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryBarHeight(c.percent), c.height) << c.percent;
        EXPECT_EQ(HistoryLineTop(c.percent), c.lineTop) << c.percent;
    }
}

// The fills of an area paint what the bars show there and nothing else: one wide fill where
// neighbours paint the same rows alike, an outline and then a body for bars of two colours, the
// part of a bar the area cuts, nothing for an area beside the bars or for an empty bar.
TEST(HistoryGeometry, BarFillsPaintTheBarsInTheAreaWithNeighboursJoined) {
    const Rgb green{0, 128, 0};
    const Rgb red{255, 0, 0};
    // Bars are four pixels wide and sit side by side, so all HistoryBarCount bars span 4 ×
    // HistoryBarCount pixels from the left of bar 1.
    const int left = HistoryBarLeft(1);
    const int top45 = GraphBottom - HistoryBarHeight(45);
    const int top46 = GraphBottom - HistoryBarHeight(46);
    const GraphDamage everything{0, 0, 1000, 1000};
    // Fills every slot, so no empty bar breaks the joined fill.
    const auto graphOf = [](const std::function<void(HistoryGraph&, int)>& push) {
        HistoryGraph graph;
        for (int i = 0; i < HistoryBarCount; ++i) push(graph, i);
        return graph;
    };

    const HistoryGraph flat = graphOf([&](HistoryGraph& g, int) { g.PushHistoryBar(45, green, ""); });
    EXPECT_EQ(BarFills(flat.Bars(), everything),
              (std::vector<BarFill>{{left, top45, 4 * HistoryBarCount, HistoryBarHeight(45), green}}));
    // The area starts 3 pixels above the bar tops and is 5 high, so 2 rows of bars lie inside it.
    // Its x and width are kept as they are.
    EXPECT_EQ(BarFills(flat.Bars(), {left + 6, top45 - 3, 9, 5}),
              (std::vector<BarFill>{{left + 6, top45, 9, 2, green}}))
        << "cut at both sides and above";
    EXPECT_TRUE(BarFills(flat.Bars(), {0, 0, left, GraphBottom}).empty()) << "left of the bars";
    // This area ends at top45, just above the first painted row, so it holds nothing.
    EXPECT_TRUE(BarFills(flat.Bars(), {left, 0, 100, top45}).empty()) << "above the bars";

    // A strip over the tops of a load that wavers: the higher bars fill it, the lower its foot.
    const HistoryGraph wavering =
        graphOf([&](HistoryGraph& g, int i) { g.PushHistoryBar(i < 2 ? 46 : 45, green, ""); });
    // The strip runs from top46 down to top45 inclusive. The first two bars pushed are the
    // leftmost 8 pixels and fill all of it; the rest fill only its bottom row.
    const GraphDamage strip{left, top46, 4 * HistoryBarCount, top45 + 1 - top46};
    EXPECT_EQ(BarFills(wavering.Bars(), strip),
              (std::vector<BarFill>{{left, top46, 8, top45 + 1 - top46, green},
                                    {left + 8, top45, 4 * HistoryBarCount - 8, 1, green}}));

    // The start-up bars have a grey outline round a grey body; a bar two pixels high has no body.
    HistoryGraph startUp;
    // A missing colour gives the grey start-up bar.
    startUp.PushHistoryBar(20, std::nullopt, "");
    startUp.PushHistoryBar(1, std::nullopt, "");
    startUp.PushHistoryBar(0, red, "");
    // Three bars were pushed, so the 20% bar is third from the newest and starts 8 pixels left of
    // it.
    const HistoryBar& grey = startUp.Bars()[HistoryBarCount - 3];
    const int newest = HistoryBarLeft(HistoryBarCount);
    // The 20% bar gives an outline in Pen and a body one pixel in on each side in Brush. The 1%
    // bar is 2 pixels high and gives only its outline, and the 0% red bar gives no fill.
    EXPECT_EQ(BarFills(startUp.Bars(), everything),
              (std::vector<BarFill>{{newest - 8, grey.Top, 4, grey.Height, grey.Pen},
                                    {newest - 7, grey.Top + 1, 2, grey.Height - 2, grey.Brush},
                                    {newest - 4, GraphBottom - 2, 4, 2, grey.Pen}}));
}

// A sample scrolls every bar one place; only the pixels of the bars that look different need a
// repaint: between the two tops for a bar of the same colours, the whole bar for a new colour.
TEST(HistoryGeometry, ATickRepaintsOnlyThePixelsThatChanged) {
    HistoryGraph graph;
    const Rgb green{0, 128, 0};
    const Rgb red{255, 0, 0};
    const auto push = [&](int load, Rgb colour) {
        // Returns the area that differs between the picture before and after one pushed bar.
        const GraphPicture before = graph.Picture();
        graph.PushHistoryBar(load, colour, "another hint");
        return ChangedArea(before, graph.Picture());
    };
    const int newest = HistoryBarLeft(HistoryBarCount);
    const int top45 = GraphBottom - HistoryBarHeight(45);
    const int top46 = GraphBottom - HistoryBarHeight(46);

    // On an empty graph, the first bar changes all of its own pixels and nothing else.
    EXPECT_EQ(push(10, green),
              (GraphDamage{newest, GraphBottom - HistoryBarHeight(10), 4, HistoryBarHeight(10)}))
        << "the first bar: all of it";
    for (int i = 0; i < HistoryBarCount; ++i) graph.PushHistoryBar(45, green, "hint " + std::to_string(i));
    EXPECT_EQ(push(45, green), std::nullopt) << "the same load again: the same picture, the hints aside";
    // Only the newest bar changes, and only in the rows between the old and new tops.
    EXPECT_EQ(push(46, green), (GraphDamage{newest, top46, 4, top45 + 1 - top46}));
    EXPECT_EQ(push(46, green), (GraphDamage{newest - 4, top46, 4, top45 + 1 - top46})) << "the step moved";
    // The newest bar changes colour, so all of it repaints from top46 to the bottom. The 45-to-46
    // step, now at newest - 8, joins it in one rectangle 12 pixels wide.
    EXPECT_EQ(push(46, red), (GraphDamage{newest - 8, top46, 12, GraphBottom - top46}))
        << "a step and a new colour three places apart: one rectangle over both";
    for (int i = 0; i < HistoryBarCount; ++i) graph.PushHistoryBar(46, red, "");
    EXPECT_EQ(push(0, red), (GraphDamage{newest, top46, 4, GraphBottom - top46})) << "a bar gone: all of it";
}

}  // namespace
}  // namespace korvane
