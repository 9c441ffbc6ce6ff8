// The lens correction's checkbox and the buoy 4 check on "Info".
#include "common/LocaleNumbers.h"
#include "tests/jump/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class InfoTabLens : public testing_support::MainWindowFixture {
protected:
    // The default coordinates taken over, buoy 4 on buoy 3, and a landing line moved on "Info",
    // which measures.
    void measureOnInfo()
    {
        form->findChild<QLineEdit*>("Edit_XCA")
            ->setText(QString("66") + common::decimalSeparator() + "6");
        form->takeOverButton->click();
        form->SpeedButtons[0]->click();
    }
    QString shownCheck() const { return form->Label_Boje4->text(); }
};

TEST_F(InfoTabLens, TheCheckboxReachesTheMeasuringAndIsKeptInTheSettingsFile)
{
    measureOnInfo();
    EXPECT_TRUE(shownCheck().startsWith("A +180")) << shownCheck().toStdString();
    EXPECT_EQ(form->calculationListing->toPlainText().split('\n').size(), 28);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();

    // With the correction chosen the same site cannot be measured.
    form->CheckBox_Linse->setChecked(true);
    form->SpeedButtons[0]->click();
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(shownCheck(), "-");

    messages.answerYes();
    ASSERT_TRUE(form->close());
    const QByteArray ini = testing_support::readBytes(programDir.filePath("settings.ini"));
    EXPECT_TRUE(ini.contains("[Messung]\nLinsenkorrektur=1\n")) << ini.toStdString();
    restart(QString::fromUtf8(ini));
    EXPECT_TRUE(form->CheckBox_Linse->isChecked());
}

} // namespace
