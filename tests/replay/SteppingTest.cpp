/*
 * Covers frame stepping in ReplayCore, the slalom course arithmetic, and the marker line with its
 * two scales. The BuoySteps fixture stores frames 95 to 560, starts the run at frame 100, and
 * presses next Buoy until the shown frame stops moving, recording each frame and how far the line
 * has risen from its rest at top 159.
 */
#include "ReplayFixture.h"

#include "common/ActionGuard.h"
#include "replay/SlalomCourse.h"

#include <QFile>

using replay::MarkerGroup;

using Stepping = ReplayFixture;

TEST_F(Stepping, LimitsOfStepsAndJumps)
{
    core->FirstFrame = 100;
    core->RecordedCount = 1200;
    struct Case {
        const char* name;
        int from;
        void (replay::ReplayCore::*action)();
        int to;
    };
    // With FirstFrame 100 and 1200 frames recorded: stepping back stops at -20 and forward at 100
    // + 624 = 724. A 499 jump back needs more than 499, a 499 jump forward needs less than 1200 -
    // 499 = 701, and last goes to 100 + 499 = 599.
    const Case cases[] = {
        {"back above the floor", -19, &replay::ReplayCore::stepBack, -20},
        {"back at the floor", -20, &replay::ReplayCore::stepBack, -20},
        {"forward below the limit", 723, &replay::ReplayCore::stepForward, 724},
        {"forward at first frame + 624", 724, &replay::ReplayCore::stepForward, 724},
        {"499 back at 499", 499, &replay::ReplayCore::back499, 499},
        {"499 back at 500", 500, &replay::ReplayCore::back499, 1},
        {"499 forward below count - 499", 700, &replay::ReplayCore::forward499, 1199},
        {"499 forward at count - 499", 701, &replay::ReplayCore::forward499, 701},
        {"first frame", 555, &replay::ReplayCore::bfirstClick, 100},
        {"last frame", 5, &replay::ReplayCore::blastClick, 599},
    };
    for (const Case& c : cases) {
        core->ShownFrame = c.from;
        (core.get()->*c.action)();
        EXPECT_EQ(core->ShownFrame, c.to) << c.name;
    }
}

TEST_F(Stepping, StepShowsNumbersAndThePictureWhenItExists)
{
    writeFrames(10, 10);
    core->FirstFrame = 8;
    core->ShownFrame = 9;
    core->stepForward();
    EXPECT_EQ(view.status[1], "Show: 10");
    // Play is the shown frame minus the first frame plus 1: 10 - 8 + 1 = 3.
    EXPECT_EQ(view.play, "Play: 3");
    EXPECT_EQ(view.picture, storeFile(10));
    core->stepForward();
    EXPECT_EQ(view.play, "Play: 4");
    EXPECT_EQ(view.picture, storeFile(10)) << "a missing file leaves the picture";
}

TEST_F(Stepping, FirstAndLastResetTheMarkersPlayResetsTheLine)
{
    MarkerGroup& m = core->markers();
    m.place(12, false);
    core->bPlayClick();
    EXPECT_EQ(m.rect(MarkerGroup::Image::Line).top(), 159);
    // Play puts the line back at its rest of 159 but leaves the scale raised by 12; only last
    // resets the scale.
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleB).top(), 147);
    EXPECT_TRUE(core->TimerPlay.isActive());
    core->bPauseClick();
    EXPECT_FALSE(core->TimerPlay.isActive());
    core->blastClick();
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleB).top(), 159);
}

TEST_F(Stepping, SlowMotionStretchesTheTick)
{
    EXPECT_EQ(core->TimerPlay.interval(), 40);
    core->setPlaySlowdown(4);
    EXPECT_EQ(core->TimerPlay.interval(), 160);
    core->setPlaySlowdown(1);
    EXPECT_EQ(core->TimerPlay.interval(), 40);
}

TEST(SlalomCourse, MarkFramesAndMarkerOffsets)
{
    using namespace replay::course;
    // courseFrames is 0.259 / speed * 90000; at 37 km/h that is 23310 / 37 = 630 exactly.
    // markFrames divides the distance the same way: 0.150 / 52 * 90000 = 259.615.
    EXPECT_NEAR(courseFrames(58), 401.897, 5e-4);
    EXPECT_NEAR(courseFrames(55), 423.818, 5e-4);
    EXPECT_DOUBLE_EQ(courseFrames(37), 630.0);
    EXPECT_NEAR(markFrames(0.150, 52), 259.615, 5e-4);
    EXPECT_NEAR(markFrames(0.232, 58), 360.0, 1e-9);

    // The offset steps by 4 in bands a quarter wide: below 0.125 it is 0, and from 0.875 on it is
    // 16.
    const std::pair<double, int> offsets[] = {{0.0, 0},    {0.1249, 0}, {0.125, 4},  {0.3749, 4},
                                              {0.375, 8},  {0.6249, 8}, {0.625, 12}, {0.8749, 12},
                                              {0.875, 16}, {0.999, 16}};
    for (const auto& [r, c] : offsets)
        EXPECT_EQ(markerOffset(r), c) << r;
}

class BuoySteps : public ReplayFixture {
protected:
    BuoySteps()
    {
        writeFrames(95, 560);
        core->FirstFrame = 100;
        core->ShownFrame = 100;
    }
    // The frame and the line's rise after each press until nothing moves any more.
    std::vector<std::pair<int, int>> visit()
    {
        std::vector<std::pair<int, int>> shown;
        for (int i = 0; i < 20; ++i) {
            const int before = core->ShownFrame;
            core->bnextBClick();
            if (core->ShownFrame == before)
                break;
            shown.push_back(
                {core->ShownFrame, 159 - core->markers().rect(MarkerGroup::Image::Line).top()});
        }
        return shown;
    }
};

TEST_F(BuoySteps, EveryBuoyAndTheExitGateAtFiftyEight)
{
    const std::vector<std::pair<int, int>> expected = {{141, 16}, {205, 8}, {269, 4}, {332, 12},
                                                       {396, 8},  {460, 0}, {501, 16}};
    // Stop frames are truncated: 0.027 / 58 * 90000 = 41.9 gives frame 141, and the exit gate at
    // 100 + 401 = 501 is Play 402.
    EXPECT_EQ(visit(), expected);
    EXPECT_EQ(view.play, "Play: 402");
    EXPECT_EQ(view.picture, storeFile(501));
    // The scales rise with the line.
    EXPECT_EQ(core->markers().rect(MarkerGroup::Image::ScaleA).top(), 159 - 16);
}

TEST_F(BuoySteps, OffsetVisitsEachMarkTwice)
{
    core->setBuoyOffset(5);
    const auto shown = visit();
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0], std::make_pair(141, 16));
    // With an offset of 5, each mark is shown and then the frame 5 after it, with the same rise.
    EXPECT_EQ(shown[1], std::make_pair(146, 16));
    EXPECT_EQ(shown[2].first, 205);
    EXPECT_EQ(shown[3].first, 210);
    EXPECT_EQ(shown[13].first, 506);
}

TEST_F(BuoySteps, OffsetOfHalfAFrameCountsAsNone)
{
    core->setBuoyOffset(0.5);
    // Half a frame moves no stop, so each of the seven marks is visited once.
    EXPECT_EQ(visit().size(), 7u);
}

TEST_F(BuoySteps, SpeedFieldKeepsItsRange)
{
    core->setBoatSpeed(80);
    // Speeds are clamped to the range 37 to 58.
    EXPECT_EQ(core->boatSpeed(), 58);
    core->setBoatSpeed(10);
    EXPECT_EQ(core->boatSpeed(), 37);
    core->bnextBClick();
    EXPECT_EQ(core->ShownFrame, 100 + 65) << "27 m at 37 km/h is frame 65.68";
}

TEST_F(BuoySteps, MissingPictureShowsThePreviousOne)
{
    QFile::remove(storeFile(141));
    core->bnextBClick();
    EXPECT_EQ(core->ShownFrame, 141);
    // The shown number is 141, but frame 140's picture is displayed.
    EXPECT_EQ(view.picture, storeFile(140));
}

TEST_F(BuoySteps, NeitherPictureIsAnErrorAndTheMarkersStay)
{
    QFile::remove(storeFile(141));
    QFile::remove(storeFile(140));
    core->markers().place(8, false);
    EXPECT_FALSE(common::guarded(boxes, [&] { core->bnextBClick(); }));
    ASSERT_EQ(boxes.errors().size(), 1);
    // With both pictures gone, the error names 140, play still moves on to 42, and the line keeps
    // the rise of 8 set by place.
    EXPECT_TRUE(boxes.errors()[0].contains("picture140.bmp"));
    EXPECT_EQ(view.play, "Play: 42");
    EXPECT_EQ(core->markers().rect(MarkerGroup::Image::Line).top(), 151);
}

TEST(MarkerGroup, DraggingTheLineMovesTheScalesAScaleMovesSideways)
{
    MarkerGroup m;
    m.move(MarkerGroup::Image::Line, {5, 30});
    // Without a button down, move is ignored.
    EXPECT_EQ(m.rect(MarkerGroup::Image::Line).top(), 159) << "no drag without a button down";

    m.down({100, 16});
    m.move(MarkerGroup::Image::Line, {120, 6});
    // The line rises by the 10 pixels the mouse rose (16 to 6), and the sideways movement is
    // ignored; both scales follow to top 149, which becomes MarkerBaseTop.
    EXPECT_EQ(m.rect(MarkerGroup::Image::Line).topLeft(), QPoint(368, 149));
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleA).topLeft(), QPoint(472, 149));
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleB).topLeft(), QPoint(840, 149));
    EXPECT_EQ(m.MarkerBaseTop, 149);
    m.up();

    m.down({10, 4});
    m.move(MarkerGroup::Image::ScaleB, {-30, 40});
    // A scale moves only sideways: 840 - 40 = 800, and its top stays at 149.
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleB).topLeft(), QPoint(800, 149));
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleA).topLeft(), QPoint(472, 149));
    m.up();
    EXPECT_FALSE(m.Dragging);

    // Placing works from the dragged base.
    m.place(4, true);
    // place measures from the dragged base of 149: the line rises 4 to 145, while ScaleA stays at
    // 149.
    EXPECT_EQ(m.rect(MarkerGroup::Image::Line).top(), 145);
    EXPECT_EQ(m.rect(MarkerGroup::Image::ScaleA).top(), 149);
}

TEST(MarkerGroup, PicturesHaveTheirDarkRedPixels)
{
    const QImage line = MarkerGroup::linePicture();
    ASSERT_EQ(line.size(), QSize(649, 18));
    for (int y = 0; y < 18; ++y)
        for (int x : {0, 300, 648})
            EXPECT_EQ(line.pixel(x, y) == MarkerGroup::kColour, y == 16) << x << "," << y;

    const QImage scale = MarkerGroup::scalePicture();
    ASSERT_EQ(scale.size(), QSize(70, 18));
    QStringList rows;
    for (int y = 0; y < 18; ++y) {
        QString row;
        for (int x = 0; x < 20; ++x)
            row += scale.pixel(x, y) == MarkerGroup::kColour ? '#' : '.';
        rows << row;
    }
    const QStringList expected = {
        "......##############", ".............#......", ".............#......",
        ".............#......", ".........#########..", ".............#......",
        ".............#......", ".............#......", "......##############",
        ".............#......", ".............#......", ".............#......",
        ".........#########..", ".............#......", ".............#......",
        ".............#......", "####################", "....................",
    };
    EXPECT_EQ(rows, expected);
    // In the right edge column, row 0 is coloured and row 4 is fully transparent.
    EXPECT_EQ(scale.pixel(69, 0), MarkerGroup::kColour);
    EXPECT_EQ(qAlpha(scale.pixel(69, 4)), 0);
}
