#include "common/ActionGuard.h"
#include "tests/support/ScriptedMessages.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A failure ends the action in an error box of the service it was given, keeps what the action
// did before it, and never leaves the signal's slot: the next click runs again.
TEST(ActionGuard, AFailureIsShownThroughTheGivenServiceAndTheNextClickRunsAgain)
{
    testing_support::ScriptedMessages messages;
    QPushButton button;
    int runs = 0;
    int failAt = 0; // the run that fails; 0 for none
    bool withRuntimeError = true;
    common::onSignal(messages, &button, &QPushButton::clicked, &button, [&] {
        ++runs;
        if (runs != failAt)
            return;
        if (withRuntimeError)
            throw common::RuntimeError("Datei X kann nicht erstellt werden");
        throw std::runtime_error("out of range");
    });

    failAt = 1;
    button.click();
    withRuntimeError = false;
    failAt = 2;
    button.click();
    button.click();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(messages.errors(),
              QStringList({"Datei X kann nicht erstellt werden", "out of range"}));

    EXPECT_TRUE(common::guarded(messages, [&] { ++runs; }));
    EXPECT_FALSE(common::guarded(messages, [&] {
        ++runs;
        throw common::RuntimeError("Gleitkommadivision durch Null");
    }));
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(messages.errors().size(), 3);
}

} // namespace
