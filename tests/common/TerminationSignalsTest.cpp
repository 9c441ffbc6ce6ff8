#include "common/TerminationSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, EachSignalWaitsForItsHandlerAndEndingGivesBackTheDefault)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        int calls = 0;
        {
            common::TerminationSignals caught;
            // One that comes before there is a handler is kept for it; two together run it once.
            ASSERT_EQ(::raise(signal), 0);
            QCoreApplication::processEvents();
            caught.whenReceived([&calls] { ++calls; });
            ASSERT_EQ(::raise(signal), 0);
            QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
            QCoreApplication::processEvents();
            EXPECT_EQ(calls, 1) << "signal " << signal;
        }
        struct sigaction action = {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

} // namespace
