#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/TestPaths.h"

namespace {

class JumpSessionLists : public JumpSessionFixture {
protected:
    QStringList names() const
    {
        QStringList names;
        for (const jump::Jumper& jumper : state.table.jumpers())
            names << jumper.name;
        return names;
    }

    testing_support::ScopedLocale locale{"de_DE"};
};

// A time fault is a made jump too: its jumper goes only after a Yes, and a question left
// unanswered is a No.
TEST_F(JumpSessionLists, AJumperWithOnlyATimeFaultIsDeletedOnlyAfterAYes)
{
    addJumper("7", "Huber");
    addJumper("9", "Kurz", {"", " T"});
    session.chooseRow(1);
    session.deleteJumper();
    EXPECT_EQ(messages.questions(),
              QStringList{messageTexts[settings::MessageText::DeleteJumperWithJumps].arg("Kurz")});
    EXPECT_EQ(names(), QStringList({"Huber", "Kurz"}));

    messages.answerYes();
    session.deleteJumper();
    EXPECT_EQ(names(), QStringList{"Huber"});
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

} // namespace
