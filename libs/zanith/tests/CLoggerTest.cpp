#include "QuietApp.h"
#include "TempFolder.h"
#include "brum/App.h"
#include "brum/Console.h"
#include "brum/CoreEvent.h"
#include "brum/EventManager.h"
#include "brum/EventReceiver.h"
#include "zanith/CLogEvent.h"
#include "zanith/CLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using zanith::CLogEvent;
using zanith::CLogger;

namespace {

// Keeps the text and level of every log event it sees; consumes them when told to.
class LogEventRecorder : public brum::EventReceiver
{
public:
    bool OnEvent(const brum::CoreEvent& event) override
    {
        if (event.type != CLogEvent::EVENT) {
            ++others;
            return false;
        }
        const CLogEvent& log = static_cast<const CLogEvent&>(event);
        flags.push_back(log.flags);
        lines.emplace_back(log.text, log.level);
        return consume;
    }

    bool consume = true;
    int others = 0;
    std::vector<std::uint16_t> flags;
    std::vector<std::pair<std::string, std::int32_t>> lines;
};

// HOME pointed at a folder of its own while the object lives, where the
// console opens its file again; when it goes, the file is closed, HOME put
// back and the folder removed.
class ScratchHome
{
public:
    ScratchHome()
    {
        if (const char* home = std::getenv("HOME"))
            previous = home;
        setenv("HOME", folder.path("").c_str(), 1);
        brum::ResetConsoleFile();
    }
    ~ScratchHome()
    {
        brum::ResetConsoleFile();
        if (previous.empty())
            unsetenv("HOME");
        else
            setenv("HOME", previous.c_str(), 1);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

private:
    zanith::test::TempFolder folder;
    std::string previous;
};

// An application with its event manager, the console switched on (writing its file
// into a scratch folder) and standard output captured.
class EngineLogger : public ::testing::Test
{
protected:
    void SetUp() override { previousOutput = brum::SetOutputDebugString(true); }
    void TearDown() override
    {
        events.RemoveEventReceiver(&recorder);
        brum::SetOutputDebugString(previousOutput);
    }

    // What the calls in body print on the console.
    template <class Body>
    std::string console(Body body)
    {
        ::testing::internal::CaptureStdout();
        body();
        return ::testing::internal::GetCapturedStdout();
    }

    ScratchHome home;
    brum::EventManager events;
    zanith::test::QuietApp app{&events};
    LogEventRecorder recorder;
    CLogger logger;
    bool previousOutput = false;
};

} // namespace

TEST_F(EngineLogger, ThresholdDecidesWhatGoesOut)
{
    events.AddEventReceiver(&recorder, 200);
    struct Case
    {
        std::int32_t threshold;
        std::vector<std::int32_t> passed;
    };
    for (const Case& c : {Case{1, {1, 2, 3}}, Case{2, {2, 3}}, Case{4, {}}}) {
        recorder.lines.clear();
        logger.setLogLevel(c.threshold);
        EXPECT_EQ(logger.getLogLevel(), c.threshold);
        const std::string printed = console([&] {
            for (std::int32_t level = 0; level <= 3; ++level) {
                logger.log("plain", level);
                logger.logf(level, "formatted %d", level);
                logger.log(L"wide", level);
            }
        });
        EXPECT_EQ(printed, "");
        std::vector<std::int32_t> levels;
        for (const auto& line : recorder.lines)
            levels.push_back(line.second);
        std::vector<std::int32_t> expected;
        for (std::int32_t level : c.passed)
            expected.insert(expected.end(), {level, level, level});
        EXPECT_EQ(levels, expected) << "threshold " << c.threshold;
    }
}

TEST_F(EngineLogger, EventCarriesTheMessageInItsRegisteredKind)
{
    events.AddEventReceiver(&recorder, 200);
    logger.log("as %d it stands", 2);
    logger.log("text", "hint", 3);
    logger.logf(1, "%s=%d", "count", 7);
    const wchar_t wide[] = {L'w', wchar_t(0x141), 0};
    logger.log(wide, L"h", 2);

    using Line = std::pair<std::string, std::int32_t>;
    const std::vector<Line> expected{{"as %d it stands", 2}, {"text: hint", 3}, {"count=7", 1}, {"wA: h", 2}};
    EXPECT_EQ(recorder.lines, expected);
    EXPECT_EQ(recorder.flags, std::vector<std::uint16_t>(4, 0));

    // One kind, registered once under its name with the size of its record.
    EXPECT_GE(CLogEvent::EVENT, 1000);
    EXPECT_EQ(events.GetEventTypeFromName("zanith::CLogEvent"), CLogEvent::EVENT);
    EXPECT_EQ(events.GetEventSize(CLogEvent::EVENT), sizeof(CLogEvent));
    const std::int32_t kind = CLogEvent::EVENT;
    EXPECT_EQ(CLogEvent::Register(events), kind);
}

// Kinds are numbered per event manager: the number an earlier manager gave
// the kind names nothing in the application's, which gets the kind itself.
TEST_F(EngineLogger, KindFromAnEarlierEventManagerIsRegisteredAgainInTheApplicationsOwn)
{
    {
        brum::EventManager earlier;
        earlier.RegisterUserEventType(nullptr, "earlier", 8);
        CLogEvent::Register(earlier);
    }
    events.AddEventReceiver(&recorder, 200);
    logger.log("seen", 2);
    EXPECT_EQ(recorder.lines, (std::vector<std::pair<std::string, std::int32_t>>{{"seen", 2}}));
    EXPECT_EQ(events.GetEventTypeFromName("zanith::CLogEvent"), CLogEvent::EVENT);
}

TEST_F(EngineLogger, UnconsumedMessagesArePrintedLiterally)
{
    recorder.consume = false;
    events.AddEventReceiver(&recorder, 200);
    const std::string printed = console([&] {
        logger.log("100%d done", 1);
        logger.logf(2, "%d of %s", 3, "four");
    });
    EXPECT_EQ(printed, "100%d done\n3 of four\n");
    EXPECT_EQ(recorder.lines.size(), 2u); // offered first all the same
}

TEST_F(EngineLogger, WithoutReceiversOrApplicationMessagesGoToTheConsole)
{
    // No receiver registered.
    EXPECT_EQ(console([&] {
                  logger.log("plain", 1);
                  logger.logf(1, "n=%d", 5);
              }),
              "plain\nn=5\n");

    // Console output off: nothing at all.
    brum::SetOutputDebugString(false);
    EXPECT_EQ(console([&] { logger.log("quiet", 3); }), "");
}

TEST(EngineLoggerWithoutApplication, PrintsOnTheConsole)
{
    ASSERT_EQ(brum::App::GetInstance(), nullptr);
    ScratchHome home;
    const bool previous = brum::SetOutputDebugString(true);
    CLogger logger;
    ::testing::internal::CaptureStdout();
    logger.log("alone", 2);
    logger.logf(3, "%d%%", 50);
    logger.log(L"wide", 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "alone\n50%\nwide\n");
    brum::SetOutputDebugString(previous);
}
