/*
 * Tests the show tool, Ondivo, on its ReplayCore alone: a run of fixed length after the start
 * frame, key bindings that jump 499 frames where Ondivo Slalom steps from buoy to buoy, and a
 * close that keeps the frame store.
 */
#include "ReplayFixture.h"

#include <QFileInfo>

using replay::Control;
using replay::ReplayAction;
using replay::ReplayTool;

namespace {

class ShowTool : public ReplayFixture {
protected:
    ShowTool()
    {
        core = std::make_unique<replay::ReplayCore>(ReplayTool::ondivo(), *engine, view, boxes,
                                                    programDir.path() + '/');
    }
    ReplayAction actionOfKey(int key) const
    {
        // Returns the first action bound to the key; if none is bound, the test fails and Pause is
        // returned so the caller still gets a value.
        for (const auto& binding : core->tool().keys)
            if (binding.key == key)
                return binding.action;
        ADD_FAILURE() << "no action for key " << key;
        return ReplayAction::Pause;
    }
};

} // namespace

TEST_F(ShowTool, RunsAFixedLengthOf499Frames)
{
    core->bStartClick();
    recordUntil(250);
    core->bStartClick();
    EXPECT_EQ(core->FirstFrame, 243);
    EXPECT_FALSE(core->enabled(Control::bnextB)) << "no buoy stepping";

    recordUntil(741);
    EXPECT_EQ(core->EndArmed, 1);
    render(1);
    EXPECT_EQ(core->RecordedCount, 742);
    EXPECT_EQ(core->EndArmed, 0);
    // 742 = 243 + 499: the end frame is shown as soon as it is recorded, and the end is disarmed.
    EXPECT_EQ(core->ShownFrame, 742);

    render(200);
    // Recording goes on to 867 = 243 + 624 and then stops.
    EXPECT_EQ(core->RecordedCount, 867);
    EXPECT_EQ(core->Recording, 0);

    playFromFirst();
    EXPECT_EQ(core->ShownFrame, 742);
    // Play numbers count from the first frame as 1, so frame 742 is 742 - 243 + 1 = 500.
    EXPECT_EQ(view.play, "Play: 500");
}

TEST_F(ShowTool, KeypadTwoAndEightJump499Frames)
{
    // Every other key does what it does in Ondivo Slalom, whose keys the window tests press.
    for (const auto& binding : ReplayTool::ondivoSlalom().keys) {
        if (binding.key != Qt::Key_2) {
            EXPECT_EQ(actionOfKey(binding.key), binding.action) << binding.key;
        }
    }
    EXPECT_EQ(actionOfKey(Qt::Key_2), ReplayAction::Back499);
    EXPECT_EQ(actionOfKey(Qt::Key_8), ReplayAction::Forward499);
    for (const auto& binding : core->tool().keys)
        EXPECT_NE(binding.action, ReplayAction::NextBuoy);

    core->RecordedCount = 1200;
    core->ShownFrame = 499;
    core->run(actionOfKey(Qt::Key_2));
    EXPECT_EQ(core->ShownFrame, 499) << "only above 499";
    core->ShownFrame = 600;
    core->run(actionOfKey(Qt::Key_2));
    // From 600, the jump lands on 600 - 499 = 101; key 8 then jumps forward again because 101 is
    // below 1200 - 499.
    EXPECT_EQ(core->ShownFrame, 101);
    core->run(actionOfKey(Qt::Key_8));
    EXPECT_EQ(core->ShownFrame, 600);
}

TEST_F(ShowTool, ClosingKeepsTheFrameStore)
{
    writeFrames(1, 3);
    core->closing();
    EXPECT_TRUE(QFileInfo::exists(storeFile(1)));
    EXPECT_TRUE(QFileInfo::exists(storeFile(3)));
}
