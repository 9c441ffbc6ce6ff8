#pragma once

#include "tests/jump/JumpSessionFixture.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TestPaths.h"

#include <QDir>

// The session on the default site with the coordinates taken over (55,3 m with the initial
// lines), the LED board on a pseudo-terminal and the project's picture folder, under a comma
// locale.
class JumpSessionMeasuring : public JumpSessionFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath("Save/Cup"));
        state.projectName = "Cup";
        jump::takeOver(state.site, defaultSiteTexts());
        state.coordinatesTakenOver = true;
        state.appSettings.DisplayKind = settings::DisplayKind::Led;
        scoreboard::SerialSettings line;
        line.CommPort = board.slavePath();
        state.scoreboard.line().configure(line);
        state.scoreboard.line().open();
    }

    QByteArray boardBytes(int count) { return board.takeBytes(std::size_t(count)); }

    testing_support::ScopedLocale locale{"de_DE"};
    testing_support::PseudoTerminal board;
};
