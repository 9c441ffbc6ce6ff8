/*
 * Checks the plain functions behind the line controls of the jump picture. These are the steps
 * named by button captions, the clamping of a step at the picture's edges, line values counted
 * from the right edge, the default line positions and how a button's object name selects its line.
 */
#include "jump/values/LinePositions.h"

#include <gtest/gtest.h>

namespace {

TEST(LineSteps, CaptionGivesTheStepOnlyWhenTheLineStaysInThePicture)
{
    struct Case {
        const char* caption;
        int leftEdge;
        int movedTo;
    };
    // A step is taken whole or not at all: at 50, "<<<" moves 50 to reach 0, but at 49 it would
    // leave the range 0..719, so it moves 0. Likewise ">>>" from 669 reaches 719, from 670 it
    // stays put.
    const Case cases[] = {
        {"<<", 5, 5},    {"<", 5, 4},       {"<<<", 50, 0},    {"<<<", 49, 49},   {"<<", 10, 0},
        {"<", 0, 0},     {">>>", 669, 719}, {">>>", 670, 670}, {">>", 709, 719},  {">>", 710, 710},
        {">", 718, 719}, {">", 719, 719},   {"<<<", 360, 310}, {">>>", 360, 410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " at " + std::to_string(c.leftEdge));
        const auto step = jump::stepOfCaption(QString::fromLatin1(c.caption));
        ASSERT_TRUE(step);
        // `permittedStep` gives the offset that is actually allowed, so the left edge plus that
        // offset is the final position.
        EXPECT_EQ(c.leftEdge + jump::permittedStep(*step, c.leftEdge), c.movedTo);
    }
    // Only one to three arrows are a caption; four arrows and an empty text give no step.
    EXPECT_FALSE(jump::stepOfCaption(u"<<<<"));
    EXPECT_FALSE(jump::stepOfCaption(u""));
}

TEST(LinePositions, ValuesCountFromTheRightEdge)
{
    // A value is 720 minus the left edge: 0 gives 720, 719 gives 1, and `leftEdgeOf` inverts it,
    // so 180 and 540 swap and 360 maps to itself.
    EXPECT_EQ(jump::lineValueAt(0), 720);
    EXPECT_EQ(jump::lineValueAt(719), 1);
    EXPECT_EQ(jump::leftEdgeOf(180), 540);
    EXPECT_EQ(jump::leftEdgeOf(540), 180);
    EXPECT_EQ(jump::leftEdgeOf(360), 360);

    const jump::LinePositions initial;
    EXPECT_EQ(initial.AB3, 180);
    EXPECT_EQ(initial.BB6, 540);
    EXPECT_EQ(initial.AF0, 360);
    EXPECT_EQ(initial.BB4, 360);
}

TEST(LinePositions, ButtonNamesGiveTheLine)
{
    // The line id is the part between "Button_" and the next underscore, whatever step follows.
    EXPECT_EQ(jump::lineIdOfButton(u"Button_AB3_minusminus"), "AB3");
    EXPECT_EQ(jump::lineIdOfButton(u"Button_BF0_plusplusplus"), "BF0");
    ASSERT_NE(jump::findLine(u"BB4"), nullptr);
    EXPECT_EQ(jump::findLine(u"BB4")->strip, jump::Strip::Lower);
    // AF1 is not among the known lines, so no entry is found.
    EXPECT_EQ(jump::findLine(u"AF1"), nullptr);
}

} // namespace
