/*
 * Logs through the host that a PlayerSession installs and compares the recorded level and text: 1
 * for logError, 0 for logMsg. Three tests log while a session is open. The last one logs before
 * and after a session, when no host is set.
 */
#include "support/CapturingHost.h"

#include "vantle/core/log.h"
#include "vantle/vantle.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantle;
using vantle_test::CapturingHost;
using vantle_test::PlayerSession;

TEST(VantleLog, MessagesReachTheHostWithTheirLevel)
{
    PlayerSession session;
    EXPECT_EQ(getHostInterface(), &session.host);
    logError("error: %s %d\n", "bad", 3);
    logMsg("message %.1f\n", 1.25);
    // 1.25 is exact in binary, so %.1f meets a tie and rounds to the even digit, 1.2.
    const std::vector<CapturingHost::Line> expected = {{1, "error: bad 3\n"}, {0, "message 1.2\n"}};
    EXPECT_EQ(session.host.lines, expected);
}

TEST(VantleLog, LongMessagesAreCutTo499Characters)
{
    PlayerSession session;
    std::string text(600, 'w');
    logError("%s", text.c_str());
    logIndent();
    logIndent();
    logMsg("%s", text.c_str());
    logUnindent();
    logUnindent();
    ASSERT_EQ(session.host.lines.size(), 2u);
    EXPECT_EQ(session.host.lines[0].text, text.substr(0, 499));
    // The two tabs count towards the limit: 2 + 497 = 499.
    EXPECT_EQ(session.host.lines[1].text, "\t\t" + text.substr(0, 497));
}

TEST(VantleLog, IndentationAppliesToMessagesOnly)
{
    PlayerSession session;
    logIndent();
    logMsg("in\n");
    logError("error\n");
    logUnindent();
    logMsg("out\n");
    const std::vector<CapturingHost::Line> expected = {{0, "\tin\n"}, {1, "error\n"}, {0, "out\n"}};
    EXPECT_EQ(session.host.lines, expected);
}

TEST(VantleLog, WithoutAHostNothingHappens)
{
    EXPECT_EQ(getHostInterface(), nullptr);
    logError("nobody listens\n");
    {
        PlayerSession session;
    }
    EXPECT_EQ(getHostInterface(), nullptr);
    logMsg("nobody listens\n");
}
