// The online profile over a scripted storage service: construction, the
// two-step read of the logged-in player's profile, creation of a missing
// profile, retries and time limits, the supply-crate time, the change check's
// schedule, and the bounded log of a reply that does not parse.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/WallClock.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/ListeningConsole.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/ScriptedProfileStorage.h"
#include "webmoor/Json.h"

namespace {

using webmoor::Json::Value;

// Two kinds of time run through these tests. The wall clock stands still at this second until a
// test pins another one, and it measures the sixty-second limits. Frame time is what Update is
// handed, and it drives the change check's schedule. A profile is made, the scripted server is
// given its replies, and frames are run one by one so that the state can be checked between the
// start of a read and its reply.
constexpr std::int64_t kProfileNow = 1700000000;
constexpr const char* kProfile = "_AKWProfile";
constexpr const char* kGold = "_inventory.gold";
constexpr const char* kDate = "_AKWProfile.LastOnlineDate";

// Counts matches that do not overlap, because the search resumes behind the last match. The part
// must not be empty: an empty one is found again at the same place and the loop would not end.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class OnlineProfile : public ::testing::Test, public gametest::ListeningConsole
{
protected:
    // The pin is static state that outlives the fixture, so the destructor takes it back;
    // otherwise the next test in the process would start at this test's time.
    OnlineProfile() { WallClock::Pin(kProfileNow); }
    ~OnlineProfile() override { WallClock::Unpin(); }

    // A made profile already stands in PS_LOAD_PROFILE, and its first Update starts the read.
    // Server replies and host flags therefore have to be set before the first frame, and those the
    // constructor looks at before this call.
    std::unique_ptr<PlayerProfileOnline> Make(const char* credential)
    {
        return std::make_unique<PlayerProfileOnline>(kolvane::Client(), webmoor::Webmoor(), credential);
    }

    // A stored profile object as a profile writes it: xp experience, the
    // last online date, the supply crate's time.
    std::string Body(std::int32_t xp, std::uint32_t date = 1600000000, std::uint32_t crate = 0)
    {
        // The text comes from a real profile's Serialize, so the member names follow the code
        // under test. The date is overwritten afterwards, as a decimal string, so that a test can
        // make it equal to or different from the one stored under kDate.
        gametest::FakeOnlineProfile source("writer");
        source.profile.AddXp(xp);
        source.profile.SetNextSupplyCrateTime(crate);
        Value document = source.profile.Serialize();
        document["LastOnlineDate"] = std::to_string(date);
        return webmoor::WriteJson(document);
    }

    void Frames(PlayerProfileOnline& profile, std::int32_t count, std::int32_t dtMs = 1000)
    {
        // The wall clock does not move here. A thousand frames of one second still leave a pinned
        // time limit untouched.
        for (std::int32_t i = 0; i < count; ++i)
            profile.Update(dtMs);
    }

    // The logged-in player's profile, read and loaded.
    std::unique_ptr<PlayerProfileOnline> LoadedLocal(std::uint32_t date = 1600000000)
    {
        // The number after the body delays the reply by that many frames; with 0 it is handled on
        // the frame after the read starts. The date under kDate is the one inside the body, so a
        // later change check finds nothing new until a test replaces it.
        host.server.Put("player", kProfile, {200, Body(300, date), 0});
        host.server.Put("player", kGold, {200, "1234", 0});
        host.server.Put("player", kDate, {200, "\"" + std::to_string(date) + "\"", 0});
        auto profile = Make("player");
        // Two reads of two frames: start and reply for the profile object, then start and reply
        // for the credits.
        Frames(*profile, 4);
        EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
        return profile;
    }

    // Members are built in this order and destroyed in reverse, so the filter scope is there while
    // the tables and the host come and go. Profiles are locals of the tests and are gone before
    // the host is.
    gametest::LogFilterScope filters{true, 0};
    gametest::ProgressionTables tables;
    gametest::FakeOnlineProfileHost host;
};

TEST_F(OnlineProfile, ConstructionInvalidatesAndAsksForTheFirstRead)
{
    struct Case
    {
        bool clientUp;
        bool storageUp;
    };
    // A missing client or storage is logged but does not stop construction: all three cases must
    // end in PS_LOAD_PROFILE, not yet valid and not loaded.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        host.clientUp = c.clientUp;
        host.storageUp = c.storageUp;
        // Listening has to begin before Make, because the expected lines are written during
        // construction.
        Listen();
        auto profile = Make("friend");
        const std::string out = Take();
        EXPECT_NE(std::string::npos, out.find("InvalidateProfile before LoadProfile() ... don't panic"));
        EXPECT_NE(std::string::npos, out.find("LoadOnlineProfile friend"));
        EXPECT_NE(std::string::npos, out.find("INFO LoadProfile for friend"));
        EXPECT_NE(std::string::npos, out.find("PlayerProfileOnline::SetState  4"));
        EXPECT_NE(std::string::npos, out.find("PlayerProfileOnline::SetState  6"));
        // Comparing two booleans checks both directions: the error line must be there when the
        // client is down and must be missing when it is up.
        EXPECT_EQ(!c.clientUp, out.find("ERROR int PlayerProfileOnline: client not initialized") != std::string::npos);
        EXPECT_EQ(!c.storageUp, out.find("ERROR int PlayerProfileOnline: storage not initialized") != std::string::npos);
        EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, profile->GetState());
        EXPECT_FALSE(profile->IsValid());
        EXPECT_FALSE(profile->IsLoaded());
    }
    // Without storage the read waits; past its minute it says so on each frame.
    host.storageUp = false;
    auto waiting = Make("friend");
    Frames(*waiting, 1);
    // Construction and the first frame both happened at kProfileNow, so the wait is 61 seconds
    // whichever of them began it. The two frames that follow give two lines, and the state stays
    // the same.
    WallClock::Pin(kProfileNow + 61);
    Listen();
    Frames(*waiting, 2);
    // The line's own order: the name, then whether the storage is up, then
    // whether a read runs.
    EXPECT_EQ(2u, Count(Take(), "PlayerProfileOnline::Update friend timeout for credential false. "
                                        "m_storage.IsInitialized() = false && m_storage.IsRunning() = PS_LOAD_PROFILE"));
    EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, waiting->GetState());
}

TEST_F(OnlineProfile, TheLocalPlayerIsFoundWhateverTheCase)
{
    host.loggedIn = "Orbnet:Ann";
    EXPECT_TRUE(Make("orbnet:ann")->IsLocalPlayer());
    // One name is a letter longer than the logged-in one and the next a letter shorter, so a
    // comparison that stops at the end of either name would fail here.
    EXPECT_FALSE(Make("orbnet:anne")->IsLocalPlayer());
    EXPECT_FALSE(Make("orbnet:an")->IsLocalPlayer());
}

TEST_F(OnlineProfile, AnotherPlayersProfileIsLoadedAfterOneReply)
{
    // A delay of 2: frame 1 starts the read, frames 2 and 3 still wait, and frame 4 takes the
    // reply. With no credits to read, that one reply completes the load.
    host.server.Put("friend", kProfile, {200, Body(450), 2});
    auto profile = Make("friend");
    Frames(*profile, 1);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADING, profile->GetState());
    Frames(*profile, 2);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADING, profile->GetState()) << "the reply takes two frames";
    Frames(*profile, 1);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
    EXPECT_TRUE(profile->IsValid());
    EXPECT_TRUE(profile->IsLoaded());
    EXPECT_EQ(450, profile->GetCurrentXP());
    EXPECT_EQ(0, host.server.Reads("friend", kGold)) << "another player's credits are not read";
}

TEST_F(OnlineProfile, TheLocalPlayersProfileIsLoadedWithItsCreditsAndMirrored)
{
    PlayerProfileLocal local;
    // The host is given a bare pointer. The local profile is declared before the online one, so it
    // outlives the profile that mirrors into it.
    host.local = &local;
    host.server.Put("player", kProfile, {200, Body(300), 0});
    host.server.Put("player", kGold, {200, "1234", 0});
    auto profile = Make("player");
    // These frames complete the first read. The state goes back to PS_LOAD_PROFILE for the
    // credits, and the profile stays invalid until both replies are in, so nobody sees new XP
    // beside old credits.
    Frames(*profile, 2);
    // The profile object is read; the credits come next.
    EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, profile->GetState());
    EXPECT_FALSE(profile->IsValid());
    EXPECT_EQ(5000, local.GetOnlineCredits()) << "the values held before the reply";
    EXPECT_EQ(0, local.GetOnlineCurrentXp());
    Frames(*profile, 2);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
    ASSERT_TRUE(profile->IsValid());
    EXPECT_EQ(1234, profile->GetCredits());
    EXPECT_EQ(300, profile->GetCurrentXP());
    EXPECT_EQ(300, local.GetOnlineCurrentXp());
    EXPECT_EQ(300, local.GetOnlineXpAtLoad());
    // At this point the mirror has the loaded XP, but its credits are still the 5000 from before
    // the reply, although the profile itself already answers 1234.
    EXPECT_EQ(5000, local.GetOnlineCredits());
}

TEST_F(OnlineProfile, AMissingProfileOfTheLoggedInPlayerIsCreated)
{
    // Creation waits for idle operations, so this holds the profile in PS_CREATE_PROFILE. No
    // profile object is put on the server, which is what makes the read find it missing.
    host.operationsIdle = false;
    host.server.Put("player", kGold, {200, "10", 0});
    auto profile = Make("player");
    Frames(*profile, 2);
    EXPECT_EQ(PlayerProfileOnline::PS_CREATE_PROFILE, profile->GetState());
    Frames(*profile, 3);
    EXPECT_EQ(PlayerProfileOnline::PS_CREATE_PROFILE, profile->GetState()) << "waits for idle operations";
    host.operationsIdle = true;
    Listen();
    Frames(*profile, 1);
    EXPECT_NE(std::string::npos, Take().find("INFO Create Profile for player"));
    EXPECT_EQ(PlayerProfileOnline::PS_CREATING, profile->GetState());
    ASSERT_EQ(1u, host.PendingCreations());
    host.CompleteCreations(Body(0));
    // Completing the creation does not make the profile loaded by itself; frames have to follow.
    // The 10 credits, in place of the initial 5000, show that the credits were read on this path
    // too.
    Frames(*profile, 4);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
    EXPECT_EQ(10, profile->GetCredits());

    // Another player's missing profile is a failed read: retried.
    auto other = Make("friend");
    Listen();
    Frames(*other, 2);
    EXPECT_EQ(1u, Count(Take(), "INFO Retry..."));
    EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, other->GetState());
    EXPECT_EQ(0u, host.PendingCreations());
}

TEST_F(OnlineProfile, ACreationThatNeverAnswersEndsAfterAMinute)
{
    // The two values sit on either side of the limit: 60 seconds still waits, 61 ends it.
    for (const std::int64_t waited : {60, 61}) {
        auto profile = Make("player");
        Frames(*profile, 2);
        Frames(*profile, 1);
        ASSERT_EQ(PlayerProfileOnline::PS_CREATING, profile->GetState());
        WallClock::Pin(kProfileNow + waited);
        Frames(*profile, 1);
        // A creation that runs out of time goes to PS_IDLE and is not tried again, unlike a read
        // that runs out of time, which goes back to PS_LOAD_PROFILE.
        EXPECT_EQ(waited > 60 ? PlayerProfileOnline::PS_IDLE : PlayerProfileOnline::PS_CREATING, profile->GetState())
            << waited;
        // The next round's profile must start its wait at the same second, or its 61 would be
        // measured from a moved clock.
        WallClock::Pin(kProfileNow);
    }
}

TEST_F(OnlineProfile, FailedReadsAreRetriedTwiceThenGivenUp)
{
    host.server.Put("friend", kProfile, {403, "", 0});
    auto profile = Make("friend");
    Listen();
    // An attempt takes two frames, one to start and one to fail. The first attempt and two retries
    // use up exactly six, which is why three reads are counted below.
    Frames(*profile, 6);
    const std::string out = Take();
    EXPECT_EQ(2u, Count(out, "INFO Retry..."));
    EXPECT_EQ(1u, Count(out, "PlayerProfileOnline::OnLoadProfileFailed - Kick credential friend after 2 retry"));
    EXPECT_EQ(PlayerProfileOnline::PS_IDLE, profile->GetState());
    EXPECT_EQ(3, host.server.Reads("friend", kProfile));

    // Only a successful read restores the retries: the next failure gives up.
    Listen();
    profile->LoadOnlineProfile(false);
    Frames(*profile, 2);
    const std::string again = Take();
    EXPECT_EQ(0u, Count(again, "INFO Retry..."));
    EXPECT_EQ(1u, Count(again, "Kick credential friend after 2 retry"));

    // A read that cannot start ends at once.
    host.server.refuseStarts = true;
    profile->LoadOnlineProfile(false);
    // One frame is enough: the refused start goes straight to PS_IDLE and spends no frame in
    // PS_LOADING.
    Frames(*profile, 1);
    EXPECT_EQ(PlayerProfileOnline::PS_IDLE, profile->GetState());
}

TEST_F(OnlineProfile, AReadWithoutReplyFailsAfterSixtyOneSeconds)
{
    // The delay is far longer than the frames run here, so the reply never arrives and the wall
    // clock alone can end the read.
    host.server.Put("friend", kProfile, {200, Body(1), 1000000});
    for (const std::int64_t waited : {60, 61}) {
        auto profile = Make("friend");
        Frames(*profile, 1);
        ASSERT_EQ(PlayerProfileOnline::PS_LOADING, profile->GetState());
        WallClock::Pin(kProfileNow + waited);
        Listen();
        Frames(*profile, 1);
        const bool failed = Take().find("PlayerProfileOnline::Update PS_LOADING timeout for credential friend. "
                                                "m_storage.IsRunning() = true") != std::string::npos;
        EXPECT_EQ(waited > 60, failed) << waited;
        // Running out of time counts as a failed read with retries left, so at 61 seconds the
        // state is PS_LOAD_PROFILE again and not PS_IDLE.
        EXPECT_EQ(waited > 60 ? PlayerProfileOnline::PS_LOAD_PROFILE : PlayerProfileOnline::PS_LOADING,
                  profile->GetState())
            << waited;
        WallClock::Pin(kProfileNow);
    }
}

TEST_F(OnlineProfile, AReplyThatDoesNotParseIsLoggedBoundedAndEndsTheRead)
{
    // A body of one repeated character lets the test measure how much of it was logged by finding
    // the end of the run.
    const std::string body(1000, '{');
    host.server.Put("friend", kProfile, {200, body, 0});
    auto profile = Make("friend");
    Listen();
    Frames(*profile, 2);
    const std::string out = Take();
    const std::string head = "Unable to parse profile string : ";
    const std::size_t at = out.find(head);
    ASSERT_NE(std::string::npos, at);
    // The console shows one brace of each doubled pair.
    const std::size_t braces = out.find_first_not_of('{', at + head.size()) - (at + head.size());
    // The logged text is cut at the limit, while the full length of 1000 bytes is reported beside
    // it.
    EXPECT_EQ(PlayerProfileBase::kLoggedTextBytes, braces);
    EXPECT_NE(std::string::npos, out.find("1000 bytes"));
    EXPECT_NE(std::string::npos, out.find("OnLoadProfileSuccess... fail to deserialize profile. you can panic now"));
    // The status was 200, so this is not a failed read: text that does not parse ends the load
    // without a retry.
    EXPECT_EQ(PlayerProfileOnline::PS_IDLE, profile->GetState());
    EXPECT_FALSE(profile->IsValid());
}

TEST_F(OnlineProfile, TheSupplyCrateTimeMergesToTheLater)
{
    struct Case
    {
        std::uint32_t present;
        double stored;
        bool merge;
        std::uint32_t expected;
    };
    // With merge the larger of the two times wins. Without merge the stored one replaces it, held
    // to the unsigned 32-bit range: -3 becomes 0 and 1e12 becomes 4294967295.
    for (const Case c : {Case{500, 400, true, 500}, Case{500, 500, true, 500}, Case{500, 600, true, 600},
                         Case{500, 400, false, 400}, Case{500, -3, false, 0}, Case{500, 1e12, false, 4294967295u}}) {
        gametest::FakeOnlineProfile online("friend");
        online.profile.SetNextSupplyCrateTime(c.present);
        Value document(webmoor::Json::objectValue);
        document[kProfile]["nextSupplyCrateTime"] = c.stored;
        EXPECT_TRUE(online.profile.Deserialize(document, c.merge));
        EXPECT_EQ(c.expected, online.profile.GetNextSupplyCrateTime()) << c.stored << " merge " << c.merge;
    }
}

TEST_F(OnlineProfile, TheChangeCheckFollowsItsSchedule)
{
    auto profile = LoadedLocal();
    std::vector<std::int32_t> checks;
    // The frame of the successful read is the first second.
    for (std::int32_t second = 2; second <= 600; ++second) {
        // A rise in the server's read counter across a single Update marks the second in which a
        // check started.
        const std::int32_t before = host.server.Reads("player", kDate);
        profile->Update(1000);
        if (host.server.Reads("player", kDate) != before)
            checks.push_back(second);
    }
    // Twelve checks five seconds apart fill the first minute, four follow at the full minutes up
    // to 300, and one comes at 600, so 17 in all.
    EXPECT_EQ((std::vector<std::int32_t>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 120, 180, 240, 300, 600}),
              checks);
    EXPECT_EQ(1, host.server.Reads("player", kProfile)) << "an unchanged date reads nothing again";
}

TEST_F(OnlineProfile, AChangedDateReadsTheProfileAgainWithMerge)
{
    auto profile = LoadedLocal(1600000000);
    // A later crate time held here survives the merging read.
    profile->SetNextSupplyCrateTime(900);
    // The body on the server still carries crate time 0. Without merge the second read would
    // replace the 900 with it; with merge the later time stays.
    host.server.Put("player", kDate, {200, "\"1600000099\"", 0});
    // The load took second 1, so these frames are seconds 2 to 8. They include the check at second
    // 5, its reply and the start of the second profile read, which the next three frames bring to
    // its end.
    Frames(*profile, 7);
    EXPECT_EQ(2, host.server.Reads("player", kProfile));
    Frames(*profile, 3);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
    EXPECT_EQ(900u, profile->GetNextSupplyCrateTime());
}

TEST_F(OnlineProfile, AFailedCheckLeavesTheScheduleRunning)
{
    auto profile = LoadedLocal();
    host.server.Put("player", kDate, {500, "", 0});
    // Seconds 2 to 7 hold the check at 5. The following groups of five frames reach seconds 12 and
    // 17 and so hold the checks at 10 and 15.
    Frames(*profile, 6);
    EXPECT_EQ(1, host.server.Reads("player", kDate));
    host.server.Put("player", kDate, {200, "not json", 0});
    Frames(*profile, 5);
    EXPECT_EQ(2, host.server.Reads("player", kDate)) << "checked again at ten seconds";
    Frames(*profile, 5);
    EXPECT_EQ(3, host.server.Reads("player", kDate));
    // Neither an error status nor a date that cannot be read counts as a changed date, so the
    // profile is not read again.
    EXPECT_EQ(1, host.server.Reads("player", kProfile));
}

TEST_F(OnlineProfile, OnlyTheLocalPlayersProfileChecksForChanges)
{
    host.server.Put("friend", kProfile, {200, Body(1), 0});
    auto profile = Make("friend");
    // Two minutes of frames would cover all the five-second checks of a local profile. The date is
    // looked for under both names, so a check sent for the wrong player would show as well.
    Frames(*profile, 120);
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile->GetState());
    EXPECT_EQ(0, host.server.Reads("player", kDate));
    EXPECT_EQ(0, host.server.Reads("friend", kDate));
}

TEST_F(OnlineProfile, ServerClockMessagesAndLotteryWait)
{
    gametest::FakeOnlineProfile online("friend");
    PlayerProfileOnline& profile = online.profile;
    profile.SetNextLotoTime(1000);
    profile.SetServerTime(400.0);
    EXPECT_EQ(600, profile.GetServerSecondsToNextLottery());
    profile.Update(1500);
    EXPECT_EQ(400.0, profile.GetServerTime()) << "an unknown server clock stands still";
    profile.SetServerTimeValid(true);
    profile.Update(1500);
    EXPECT_DOUBLE_EQ(401.5, profile.GetServerTime());
    // 1000 - 401.5 leaves 598.5 seconds, and the fraction is dropped. Once the time has passed,
    // the wait is 0 and not negative.
    EXPECT_EQ(598, profile.GetServerSecondsToNextLottery());
    profile.SetServerTime(1000.5);
    EXPECT_EQ(0, profile.GetServerSecondsToNextLottery());

    profile.PushMessage("a");
    profile.PushMessage("b");
    EXPECT_EQ("a", profile.PopMessage());
    EXPECT_EQ("b", profile.PopMessage());
    EXPECT_FALSE(profile.HasMessages());
    // Messages come out in the order they went in, and popping an empty queue gives an empty text.
    EXPECT_EQ("", profile.PopMessage());

    // Invalidated, the profile is back to its first values.
    profile.InvalidateProfile();
    EXPECT_EQ(PlayerProfileOnline::PS_IDLE, profile.GetState());
    EXPECT_FALSE(profile.IsValid());
    // Validated again so that the credits are read from a valid profile; 5000 is the value an
    // online profile begins with.
    profile.ValidateProfile();
    EXPECT_EQ(5000, profile.GetCredits());
}

} // namespace
