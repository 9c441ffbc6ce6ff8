/*
 * Tests SavedRunActions, which saves, loads and exports a ReplayCore's runs through scripted
 * message boxes, for both tools. The fixture replaces the base core for each tool and rebuilds the
 * actions on it. It fakes a recorded run by writing frame files and setting the core's counters.
 * It saves by scripting the name box before beginSave, running the job on one thread and handing
 * it to endSave. The checks cover each tool's saved range, refused names, loading a saved folder
 * into the player, the question before an unsaved recording is left, export sizes, and the removal
 * of leftovers at start.
 */
#include "ReplayFixture.h"

#include "replay/SavedRunActions.h"
#include "replay/SavedRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using replay::Control;
using replay::ReplayTool;
using replay::SavedRunActions;

namespace {

struct ToolCase {
    const char* name; // also the saved run's name
    ReplayTool (*tool)();
    int lastPicture;
    // files is lastPicture + 21, for pictures -20 to lastPicture: 452 + 21 = 473 and 549 + 21 =
    // 570.
    int files;
};
const ToolCase kTools[] = {{"Ondivo Slalom at 58", &ReplayTool::ondivoSlalom, 452, 473},
                           {"Ondivo", &ReplayTool::ondivo, 549, 570}};

class SavedRunActionsTest : public ReplayFixture {
protected:
    SavedRunActionsTest() { QDir(programDir.path()).mkpath("save"); }

    void useTool(const ToolCase& c)
    {
        // The old actions go first because they refer to the core that is about to be replaced.
        actions.reset();
        core = std::make_unique<replay::ReplayCore>(c.tool(), *engine, view, boxes,
                                                    programDir.path() + '/');
        actions = std::make_unique<SavedRunActions>(*core, boxes);
    }
    QString saves() const { return programDir.path() + "/save/"; }
    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Saves the recorded run under `name`; false when nothing was to be saved.
    bool save(const QString& name)
    {
        boxes.answerText(name);
        // A null job covers both a refused or cancelled name and a round with nothing to save.
        auto job = actions->beginSave(QImage());
        if (!job)
            return false;
        job->run(1);
        actions->endSave(*job);
        return true;
    }
    // A recorded run: frames 1 ... 900, first frame 243, shown frame 300.
    void recordRun()
    {
        writeFrames(1, 900);
        // Setting the counters directly stands for a finished recording; frame 300 is on screen so
        // the tests can check that it is kept.
        core->RecordedCount = 900;
        core->FirstFrame = 243;
        core->ShownFrame = 300;
    }

    // The base fixture's constructor has already made core, so this initialiser can bind to it.
    std::unique_ptr<SavedRunActions> actions = std::make_unique<SavedRunActions>(*core, boxes);
};

} // namespace

TEST_F(SavedRunActionsTest, SaveWritesTheToolsRangeAndLeavesTheReplayAsItWas)
{
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        useTool(c);
        recordRun();
        EXPECT_TRUE(actions->holdsUnsavedRun());
        ASSERT_TRUE(save(c.name));
        const QString folder = saves() + c.name + '/';
        // The save leaves the view on the last saved picture, while the core still shows frame 300
        // from the bitmap frame store.
        EXPECT_EQ(entries(folder).size(), c.files);
        EXPECT_TRUE(QFileInfo::exists(folder + "picture-20.jpg"));
        EXPECT_TRUE(QFileInfo::exists(folder + replay::savedPictureName(c.lastPicture)));
        EXPECT_EQ(view.picture, folder + replay::savedPictureName(c.lastPicture));
        EXPECT_EQ(core->ShownFrame, 300);
        EXPECT_EQ(core->PlayFolder, core->frameStoreFolder());
        EXPECT_EQ(core->PictureExt, ".bmp");
        EXPECT_FALSE(actions->holdsUnsavedRun());
        EXPECT_TRUE(boxes.errors().isEmpty());
    }
}

TEST_F(SavedRunActionsTest, NamesThatCannotBeUsedWriteNothing)
{
    recordRun();
    ASSERT_TRUE(QDir(saves()).mkdir("run1"));
    const QStringList before = entries(programDir.path());

    EXPECT_FALSE(save("run1"));
    EXPECT_EQ(boxes.informations(), QStringList{"This name allready exist."});
    EXPECT_FALSE(save("")); // Cancel in the name box gives an empty name
    boxes.answerText(std::nullopt);
    // A closed name box gives no name at all, and beginSave returns null.
    EXPECT_FALSE(actions->beginSave(QImage()));
    for (const QString& hostile :
         {QString("../x"), QString("run1/b"), QString(".."), QString("a\nb")})
        EXPECT_FALSE(save(hostile)) << hostile.toStdString();
    // Each of the four names with path parts or a line break gets its own error; the existing name
    // gives the only information.
    EXPECT_EQ(boxes.errors().size(), 4);
    EXPECT_EQ(boxes.informations().size(), 1) << "no message for a cancelled name";

    // Nothing was written anywhere: the program folder and run1 look as they did before.
    EXPECT_EQ(entries(programDir.path()), before);
    EXPECT_EQ(entries(saves()), QStringList{"run1"});
    EXPECT_TRUE(entries(saves() + "run1").isEmpty());
    EXPECT_EQ(core->ShownFrame, 300);
}

TEST_F(SavedRunActionsTest, LoadReplaysTheSavedFolderWithFirstAndLast)
{
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        useTool(c);
        recordRun();
        ASSERT_TRUE(save(c.name));
        const QString folder = saves() + c.name;
        boxes.answerFile(folder);
        actions->loadRun();

        EXPECT_EQ(core->PlayFolder, folder + '/');
        EXPECT_EQ(core->PictureExt, ".jpg");
        // A loaded run starts at picture0, its first frame, so the play counter reads 1. The
        // recording and saving controls are off while the player's controls are on, and next-B
        // follows the tool's slalom flag.
        EXPECT_EQ(core->FirstFrame, 0);
        EXPECT_EQ(core->ShownFrame, 0);
        EXPECT_EQ(view.picture, folder + "/picture0.jpg");
        EXPECT_EQ(view.play, "Play: 1");
        for (Control off : {Control::bStart, Control::bSet, Control::SaveMenu})
            EXPECT_FALSE(core->enabled(off)) << int(off);
        for (Control on : {Control::bPlay, Control::bPause, Control::bpLeft, Control::bpRight,
                           Control::bfirst, Control::blast})
            EXPECT_TRUE(core->enabled(on)) << int(on);
        EXPECT_EQ(core->enabled(Control::bnextB), c.tool().slalom);

        core->stepForward();
        EXPECT_EQ(view.picture, folder + "/picture1.jpg");
        core->bfirstClick();
        EXPECT_EQ(view.picture, folder + "/picture0.jpg");
        EXPECT_EQ(view.play, "Play: 1");
        // Last goes to play number 500, which is picture 499. A Slalom run saved up to picture 452
        // has no such file, and the view stays on picture0.
        core->blastClick();
        EXPECT_EQ(view.play, "Play: 500");
        // Only a run saved at 52 km/h or slower, or by Ondivo, reaches picture 499.
        EXPECT_EQ(view.picture,
                  folder + (c.lastPicture >= 499 ? "/picture499.jpg" : "/picture0.jpg"));
    }
}

TEST_F(SavedRunActionsTest, CancelInThePickerReturnsToTheFrameStoreKeepingTheExtension)
{
    core->PlayFolder = saves() + "old/";
    core->PictureExt = ".jpg";
    core->ShownFrame = 12;
    boxes.answerFile(std::nullopt);
    actions->loadRun();
    // Cancel in the picker returns playback to the frame store but keeps the .jpg extension and
    // the shown frame.
    EXPECT_EQ(core->PlayFolder, core->frameStoreFolder());
    EXPECT_EQ(core->PictureExt, ".jpg");
    EXPECT_EQ(core->ShownFrame, 12);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().caption, "Select Directory");
    EXPECT_EQ(boxes.shown().front().text, saves()) << "opened on the save folder";
}

TEST_F(SavedRunActionsTest, LoadAsksBeforeLeavingAnUnsavedRecording)
{
    recordRun();
    ASSERT_TRUE(QDir(saves()).mkdir("other"));

    boxes.answerNo();
    // Answering No keeps the recording, still in bitmaps and still savable.
    actions->loadRun();
    EXPECT_EQ(boxes.questions().size(), 1);
    EXPECT_EQ(core->PictureExt, ".bmp");
    EXPECT_TRUE(core->enabled(Control::SaveMenu)) << "the run can still be saved";

    ASSERT_TRUE(save("kept"));
    boxes.clear();
    boxes.answerFile(saves() + "other");
    actions->loadRun();
    EXPECT_TRUE(boxes.questions().isEmpty()) << "a saved run needs no question";
    EXPECT_EQ(core->PictureExt, ".jpg");

    boxes.answerOk();
    // A new round and a fresh recording make the run unsaved again, so the question returns;
    // answering Yes lets the load go on.
    core->bNewClick();
    recordRun();
    boxes.clear();
    boxes.answerYes();
    boxes.answerFile(saves() + "other");
    actions->loadRun();
    EXPECT_EQ(boxes.questions().size(), 1);
    EXPECT_EQ(core->PlayFolder, saves() + "other/");
}

TEST_F(SavedRunActionsTest, ExportTakesTheLoadedRunOrTheRecording)
{
    recordRun();
    boxes.answerFile(programDir.path() + "/recorded");
    auto recorded = actions->beginExport(QImage());
    ASSERT_TRUE(recorded);
    // The recording exports the Slalom range of 473 pictures, and cancelling leaves no
    // recorded.webm behind.
    EXPECT_EQ(recorded->total(), 473);
    recorded->cancel();
    actions->endExport(*recorded);
    EXPECT_FALSE(QFileInfo::exists(programDir.path() + "/recorded.webm"));

    ASSERT_TRUE(QDir(saves()).mkdir("short"));
    // A loaded folder of pictures -20 to 9 exports exactly its 30 pictures; the Yes answers the
    // question about the unsaved recording being left.
    for (int i = -20; i <= 9; ++i)
        QImage(8, 8, QImage::Format_RGB32).save(saves() + "short/" + replay::savedPictureName(i));
    boxes.answerYes();
    boxes.answerFile(saves() + "short");
    actions->loadRun();
    boxes.answerFile(programDir.path() + "/short.webm");
    auto loaded = actions->beginExport(QImage());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->total(), 30);
    loaded->cancel();
    actions->endExport(*loaded);
}

TEST_F(SavedRunActionsTest, NothingRecordedSavesAndExportsNothing)
{
    // Ondivo keeps its frames over a restart; they are no run of this round.
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        writeFrames(1, 600);
        useTool(c);
        boxes.clear();
        // Frame files alone, with RecordedCount 0, count as no run: both calls stop with the
        // no-run message before any name box is shown.
        EXPECT_FALSE(actions->beginSave(QImage()));
        EXPECT_FALSE(actions->beginExport(QImage()));
        EXPECT_EQ(boxes.informations(),
                  (QStringList{replay::noRunMessage(replay::RunUse::Save),
                               replay::noRunMessage(replay::RunUse::Export)}));
        EXPECT_EQ(boxes.shown().size(), 2u) << "no name asked for";
        EXPECT_TRUE(entries(saves()).isEmpty());
    }
}

TEST_F(SavedRunActionsTest, ARecordingThatStoppedEarlySavesUpToItsLastFrameAndSaysSo)
{
    // A full disk stopped recording at frame 191: frames 1 ... 190 are in the store, but for
    // frame 100, lost on a busy machine.
    writeFrames(1, 190);
    ASSERT_TRUE(QFile::remove(storeFile(100)));
    // First frame 30 and last stored frame 190 put the last saved picture at 160, so there are 160
    // + 21 = 181 files, the lost frame 100 (picture 70) included.
    core->RecordedCount = 191;
    core->FirstFrame = 30;
    ASSERT_TRUE(save("short"));
    const QString folder = saves() + "short/";
    EXPECT_EQ(entries(folder).size(), 181); // picture-20 ... picture160
    EXPECT_TRUE(QFileInfo::exists(folder + "picture160.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder + "picture161.jpg"));
    EXPECT_EQ(view.picture, folder + "picture160.jpg");
    ASSERT_EQ(boxes.informations().size(), 1);
    const QString said = boxes.informations().front();
    // The message names the last picture saved, the 292 pictures short of the tool's picture 452
    // (452 - 160), and the one missing frame.
    EXPECT_TRUE(said.contains("picture160.jpg") && said.contains("292 pictures") &&
                said.contains("picture452.jpg") && said.contains("1 picture of the run is missing"))
        << said.toStdString();
}

TEST_F(SavedRunActionsTest, AStartRemovesWhatAKilledProgramLeft)
{
    const QString outside = programDir.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    QFile kept(outside + "/kept.jpg");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // A hidden working folder and a hidden link to an outside folder stand for a save cut off by a
    // killed program. Making the core and actions removes both without touching the link's target
    // or the visible run.
    ASSERT_TRUE(QDir().mkpath(saves() + ".saving-0badf00d"));
    QImage(4, 4, QImage::Format_RGB32).save(saves() + ".saving-0badf00d/picture-20.jpg");
    ASSERT_TRUE(QFile::link(outside, saves() + ".saving-link"));
    ASSERT_TRUE(QDir().mkpath(saves() + "kept run"));

    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.name);
        writeFrames(1, 548);
        useTool(c);
        EXPECT_EQ(entries(saves()), QStringList{"kept run"});
        EXPECT_TRUE(kept.exists()) << "a link is removed, not followed";
        // Slalom empties its store at close, so frames found at start are a killed run's;
        // Ondivo keeps its frames until New round.
        EXPECT_EQ(QFileInfo::exists(storeFile(1)), !c.tool().slalom);
        EXPECT_EQ(core->RecordedCount, 0);
    }
}
