#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RuntimeErrors.h"
#include "tests/support/TestPaths.h"

namespace {

// Choosing jumpers and jumps on a project in de_DE.
class JumpSessionSelection : public JumpSessionFixture {
protected:
    testing_support::ScopedLocale locale{"de_DE"};
};

TEST_F(JumpSessionSelection, TheSelectedJumpShowsItsStoredDistanceAndPictureKey)
{
    addJumper("7", "Huber", {"45,3", "105,2", "5,0"});
    state.appSettings.MetresFirst = false;
    session.chooseRow(0);
    session.jumperChosen();
    EXPECT_EQ(view.selectedJump, 1);
    EXPECT_EQ(view.distance, QStringList({"149 ft", "-"}));
    EXPECT_EQ(state.pictureKey, "7-Huber-1");

    struct Case {
        int jump;
        const char* shown;
    };
    for (const Case& c : {Case{2, "344 ft"}, Case{3, " 16 ft"}, Case{4, "-"}}) {
        session.selectJump(c.jump);
        EXPECT_EQ(view.distance, QStringList({c.shown, "-"})) << c.jump;
        EXPECT_EQ(state.pictureKey, "7-Huber-" + QString::number(c.jump));
    }

    // A stored text that is no number in feet: the distance and the key stay as they were.
    state.table.markTimeFault(0, 5);
    EXPECT_EQ(testing_support::errorOf([&] { session.selectJump(5); }),
              "' T' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(view.distance, QStringList({"-", "-"}));
    EXPECT_EQ(state.pictureKey, "7-Huber-4");
}

TEST_F(JumpSessionSelection, StepsGoToTheNextJumpersFirstJumpWithoutADistance)
{
    addJumper("1", "A", {"40,0", "41,0", "42,0", "43,0", "44,0"});
    addJumper("2", "B", {"40,0", "41,0"});
    addJumper("3", "C");
    session.chooseRow(0);
    session.selectJump(4);
    struct Step {
        int direction;
        const char* number;
        int jump;
        const char* shown;
    };
    const Step steps[] = {
        {1, "2", 3, "-"},  {1, "3", 1, "-"},       {1, "3", 1, "-"}, // the last jumper stays
        {-1, "2", 3, "-"}, {-1, "1", 3, "42,0 m"}, // all five made: the jump stays
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        view.events.clear();
        session.stepJumper(step.direction);
        EXPECT_EQ(view.events, QStringList{QString("jumper ") + step.number});
        EXPECT_EQ(state.table.jumper(state.selectedRow).number, step.number);
        EXPECT_EQ(view.selectedJump, step.jump);
        EXPECT_EQ(state.currentJump, step.jump);
        EXPECT_EQ(view.distance.value(0), step.shown);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(JumpSessionSelection, ChoosingAJumperAndTheStarterListSelectJumpOne)
{
    addJumper("1", "A", {"40,0"});
    addJumper("2", "B", {"", "41,0"});
    session.chooseRow(1);
    session.selectJump(5);
    session.jumperChosen();
    EXPECT_EQ(view.selectedJump, 1);
    EXPECT_EQ(view.distance, QStringList({"-", "-"}));
    EXPECT_EQ(state.pictureKey, "2-B-1");

    session.selectJump(2);
    session.showStarterList();
    EXPECT_EQ(state.currentJump, 1);
    EXPECT_EQ(view.selectedJump, 1);
    // Selected, not shown: the distance and the key stay those of jump 2.
    EXPECT_EQ(view.distance, QStringList({"41,0 m", "-"}));
    EXPECT_EQ(state.pictureKey, "2-B-2");
}

// Two jumpers may share a start number: the selection is a row, so each of them can be
// stepped to and stored into, and a store finds the first row of the number again.
TEST_F(JumpSessionSelection, ARepeatedStartNumberSelectsByRowAndIsFoundAgainAsItsFirstRow)
{
    addJumper("1", "A");
    addJumper("1", "B");
    addJumper("2", "C");
    session.chooseRow(0);
    session.stepJumper(1);
    EXPECT_EQ(state.selectedRow, 1);
    EXPECT_EQ(view.jumperName, "B");
    EXPECT_EQ(state.jumperNumber, "1");

    session.timeFault(1);
    EXPECT_EQ(column("Weite1"), QStringList({"", " T", ""}));
    EXPECT_EQ(state.selectedRow, 0); // the first row of start number 1
    EXPECT_EQ(view.jumperName, "A");
    EXPECT_EQ(view.currentRow, 0);

    session.stepJumper(1);
    session.stepJumper(1);
    EXPECT_EQ(view.jumperName, "C");
    EXPECT_EQ(state.jumperNumber, "2");
}

TEST_F(JumpSessionSelection, TheChosenJumperIsFoundAgainAfterAJumpIsStored)
{
    addJumper("7", "A", {"40,0"});
    addJumper("8", "B", {"41,0"});
    session.chooseJumper("8");
    EXPECT_EQ(state.selectedRow, 1);
    session.timeFault(1);
    EXPECT_EQ(column("Weite1"), QStringList({"40,0", "41,0 T"}));
    EXPECT_EQ(state.selectedRow, 1);

    // The grid's row becomes the chosen jumper, in the selector too.
    session.chooseRow(0);
    session.chooseCurrentJumper();
    EXPECT_EQ(state.jumperNumber, "7");
    EXPECT_EQ(view.events.back(), "jumper 7");
}

} // namespace
