// The game-portal operations against the portal on loopback: a client logged
// in through the fake backend, the token of the operations obtained there,
// each script's requests as the portal sees them, the answers judged, the
// refusals resent with a fresh token, and the success and failure steps seen
// on the online profile, the owner and the current menu movie's stage.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/GameTableWriter.h"
#include "contentkit/LanguageWriter.h"
#include "kolvane/BackendEndpoints.h"
#include "kolvane/Client.h"
#include "menus/MenuManager.h"
#include "online/LinkAccountCredentials.h"
#include "online/ProfileOperations.h"
#include "progression/ArmoryPresetMP.h"
#include "resources/FileManager.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "progression/KillSignaturesMP.h"
#include "profile/WeaponMP.h"
#include "records/RecordReader.h"
#include "records/StructsFlashMenu.h"
#include "shell/FlashMenu.h"
#include "profile/PlayerProfileOnline.h"
#include "progression/MultiplayerGameSettings.h"
#include "support/ScriptedProfileStorage.h"
#include "support/ConsoleCapture.h"
#include "support/FakePortal.h"
#include "support/PumpUntil.h"
#include "support/LanguagePacks.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"
#include "support/MenuTestMovie.h"
#include "support/PortalOperationsFixtures.h"
#include "support/TrustedCaScope.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Thread.h"
#include "webmoor/Webmoor.h"

namespace {

using kolvanetest::FakeAnswer;
using kolvanetest::FakePortal;
using kolvanetest::RecordedRequest;

constexpr std::int32_t kMenuMovie = 3;
constexpr std::int32_t kLanguageFile = 90;
// The plus sign and the slash both change under percent-encoding, to %2B and %2F, so a request
// that carried the token raw would not match the expected targets and bodies.
constexpr const char* kToken = "T+1/x";
constexpr const char* kEncodedToken = "T%2B1%2Fx";

using Owner = gametest::TestPortalOwner;
using Operations = gametest::OpenProfileOperations;

// Fixture that joins a fake portal, a logged-in client, a menu movie and the operations under
// test. A test queues a request, lets Run drive the frames, then reads what came of it: the
// requests from the portal, the steps from answers, owner and profile. Several parts are reached
// through process-wide statics, so SetUp installs them and TearDown has to put them back for the
// next test.
class PortalOperations : public testing::Test
{
protected:
    // The order matters: endpoints and answers come before the client that asks for them, tables
    // before the settings that read them, and the login before the operations. A fatal assertion
    // here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        // These two numbers lead the client_id that the requests carry, 7:9:1.0.0:linux:linux
        // before encoding. They are static, so TearDown sets them back to zero.
        Application::s_pid = 7;
        Application::s_qpi = 9;
        kolvane::BackendEndpoints::Set(portal.Endpoints());
        // The configuration is keyed by the encoded form of the client id: "1:2", passed to
        // Initialize further down, becomes 1%3A2. Changing one without the other leaves the client
        // without its configuration.
        portal.AnswerConfiguration("1%3A2",
                                   FakeAnswer{200, "application/json", R"({"vardis":")" + portal.Url() + "\"}"});
        portal.AnswerLocate(FakeAnswer{200, "text/plain", portal.Address()});
        portal.AnswerAuthorize(
            FakeAnswer{200, "application/json", std::string(R"({"access_token":")") + kToken + "\"}"});

        // The menu movie the answers go to (loaded from its own index), then
        // the game data the operations read: three armoury presets and the
        // purchase refusals' texts (string ids 132309 and 132311 are pack 2,
        // entries 1237 and 1239).
        movies = std::make_unique<gametest::MenuTestFiles>(std::map<std::int32_t, vantle_test::Bytes>{
            {kMenuMovie, gametest::BuildMenuTestMovie({{}, {}, {}, true})}});
        ASSERT_TRUE(movies->Loaded());
        menus = std::make_unique<MenuManager>(nullptr, true);
        menus->LoadMovie(kMenuMovie, false, true, true, true);
        ASSERT_NE(nullptr, menus->GetMovie(-1));
        ASSERT_NE(nullptr, menus->GetMovie(-1)->Player());
        mainMenuRecord.movieIds[0] = kMenuMovie;
        mainMenu = std::make_unique<FlashMenu>(nullptr, &mainMenuRecord);
        answers = std::make_unique<gametest::AnswerRecorder>(
            menus->GetMovie(-1)->Player(),
            std::vector<std::string>{"ON_BUY_ITEM_CONFIRMED", "USER_STATS_READY", "ON_REFRESH_FREEMIUM_BAR",
                                     "VETERAN_RANK_ACCEPTED", "PARTY_FORCE_REFRESH"});
        // The tables are read from the kit's own files and index (its
        // application then serves the game); the movies' index serves again
        // afterwards.
        FileManager* movieIndex = FileManager::s_mgr;
        // The global is emptied, not destroyed, so the movies' index survives in movieIndex while
        // the kit's files are in use.
        FileManager::s_mgr = nullptr;
        resources = std::make_unique<gametest::LevelResources>();
        resources->Set(ArmoryPresetMP::kResource,
                       contentkit::BuildArmoryPresetRecords({{"free", 90}, {"second", 91}, {"third", 92}}));
        // A string id holds the pack above its low 16 bits: 2 * 65536 + 1237 = 132309. The two
        // one-entry packs are there so that Store becomes pack 2, and 1240 entries leave room for
        // 1239.
        const std::vector<contentkit::LanguagePack> packs = {
            gametest::SparseLanguagePack("A", 1, {}), gametest::SparseLanguagePack("B", 1, {}),
            gametest::SparseLanguagePack("Store", 1240, {{1237, "Purchase failed"}, {1239, "Not enough credits"}})};
        resources->SetNamed(kLanguageFile, "text_en_lang", contentkit::BuildLanguageFile(packs));
        resources->Mount();
        multiplayer = std::make_unique<MultiplayerManager>();
        multiplayer->m_armoryPresets = new ArmoryPresetMP();
        MultiplayerManager::s_instance = multiplayer.get();
        strings = std::make_unique<StringTable>();
        // The result is kept and asserted only once the movies' index is back. A fatal assertion
        // leaves SetUp at once, and here it would leave the kit's manager in the global.
        const bool loaded = strings->LoadLanguage(StringTable::LANG_EN);
        FileManager::Destroy();
        FileManager::s_mgr = movieIndex;
        ASSERT_TRUE(loaded);

        webmoor::Webmoor::CreationSettings settings;
        // The operations are built on this object, and its CA bundle is the portal's own, the same
        // file the trust member names.
        settings.updatePeriodMs = 5;
        settings.caBundlePath = portal.CaPath();
        ASSERT_EQ(webmoor::kSuccess, web.Initialize(settings));
        ASSERT_EQ(kolvane::kSuccess, client.Create());
        ASSERT_EQ(kolvane::kSuccess, client.Initialize({"1:2", "dev-1", {}}));
        // The session is a handle: this copy sees the login progress that client.Update makes
        // inside Run.
        kolvane::Session session = client.GetSession();
        ASSERT_EQ(kolvane::kSuccess, session.Login("ann", "pw", "orbnet"));
        ASSERT_TRUE(Run([&] { return !session.IsLoggingIn(); }));
        // The end of logging in is not yet success, since a refused login also ends it. The
        // operations need a session that is really logged in.
        ASSERT_TRUE(session.IsLoggedIn());

        owner.m_gamePortalUrl = portal.ScriptsLocation();
        operations = std::make_unique<Operations>(web, &owner);
    }

    // The operations go first, because they were built on web and owner and initialised with the
    // client that is terminated next.
    void TearDown() override
    {
        operations.reset();
        client.Terminate();
        client.Release();
        // The static points at the object the fixture owns, so it is cleared before that object is
        // freed.
        MultiplayerManager::s_instance = nullptr;
        multiplayer.reset();
        strings.reset();
        // The kit's files go without taking the movies' index with them.
        FileManager* movieIndex = FileManager::s_mgr;
        FileManager::s_mgr = nullptr;
        resources.reset();
        FileManager::s_mgr = movieIndex;
        // Reverse order of SetUp: the recorder was given the player of a movie that menus holds,
        // and that movie was loaded through the files movies holds.
        answers.reset();
        menus.reset();
        movies.reset();
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
        Application::s_pid = 0;
        Application::s_qpi = 0;
    }

    // Frames of the client and the operations until done answers true
    // (false when it never does). The profile finishes a reload at once
    // unless the test holds it.
    bool Run(const std::function<bool()>& done)
    {
        // The profile's step comes last in a frame, so a reload asked for by the operations is
        // finished in the same frame and noticed by them in the next one.
        return kolvanetest::PumpUntil(
            [this] {
                client.Update();
                // SetUp already calls Run for the login, before the operations exist.
                if (operations)
                    operations->Update();
                if (!holdProfile && profile.GetState() == PlayerProfileOnline::PS_LOAD_PROFILE)
                    profile.SetState(PlayerProfileOnline::PS_LOADED);
            },
            done);
    }
    bool Ready()
    {
        // Leaving the waiting state can also mean the error state, so a true result does not prove
        // readiness; Start checks for kReady separately.
        return Run([&] { return operations->GetState() != ProfileOperations::kWaitingForToken; });
    }
    // Initialised and ready.
    void Start()
    {
        operations->Init(client);
        ASSERT_EQ(ProfileOperations::kWaitingForToken, operations->GetState());
        ASSERT_TRUE(Ready());
        ASSERT_EQ(ProfileOperations::kReady, operations->GetState());
    }
    // Until the portal has seen that many script requests and the last one
    // has been answered.
    bool Settle(std::size_t sends)
    {
        // The count covers all script requests since the portal was made, so later callers pass
        // the count from before plus the sends they expect. Without it, an idle state from before
        // the send would end the wait too early. More sends than asked for also satisfy it, and so
        // does the error state, so tests that care check the exact count and the state afterwards.
        return Run([&] {
            const std::int32_t state = operations->GetState();
            return (state == ProfileOperations::kReady || state == ProfileOperations::kError) &&
                   portal.ScriptRequests().size() >= sends;
        });
    }
    static std::string Query(const RecordedRequest& request)
    {
        // Returns the text after the first question mark, so "/a?x=1" gives "x=1"; a target
        // without one gives an empty text.
        const std::size_t mark = request.target.find('?');
        return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    }
    // These are the settings of the local profile, where the current loadout is chosen. The online
    // profile has its own, reached through profile, and those are what the saved presets are taken
    // from.
    MultiplayerGameSettings* CurrentGameSettings() { return settings.GetProfile()->GetMultiplayerGameSettings(); }

    // Declared before trust, whose initialiser asks it for the CA path. Members are built in this
    // order and destroyed in reverse, so trust also ends before the portal does.
    FakePortal portal{"linux", 7};
    webmoortest::TrustedCaScope trust{portal.CaPath()};
    std::unique_ptr<gametest::LevelResources> resources;
    std::unique_ptr<StringTable> strings;
    GameSettings settings;
    std::unique_ptr<MultiplayerManager> multiplayer;

    // A primary multiplayer weapon of that id and title.
    static contentkit::WeaponSource Weapon(std::int32_t weaponId, const char* title)
    {
        contentkit::WeaponSource weapon;
        weapon.weaponId = weaponId;
        weapon.profileTitle = title;
        return weapon;
    }
    // The JSON text a loadout of that primary weapon alone is sent as, and
    // a text as a request carries it.
    static std::string Loadout(const char* primary)
    {
        // Compared byte for byte within a request body, so the key order, the mix of null, empty
        // list and empty text, and the final newline all count. The title is pasted in unescaped,
        // so it must not contain a quote or a backslash.
        return std::string(R"({"GrenadeId":"","KillStreaks":null,"Perks":[],"PrimaryAttachments":null,)") +
               R"("PrimaryWeapon":")" + primary + R"(","SecondaryAttachments":null,"SecondaryWeapon":""})" + "\n";
    }
    static std::string Encoded(const std::string& text)
    {
        std::string out;
        webmoor::EncodeRfc3986(text, out);
        return out;
    }
    // A kill-signature entry of that title (and sound).
    static contentkit::KillSignatureSource Signature(const char* title, std::int32_t soundId = -1)
    {
        contentkit::KillSignatureSource item;
        item.profileTitle = title;
        item.soundId = soundId;
        return item;
    }
    // The manager's kill-signature tables read from the four catalogues.
    void SetKillSignatures(const std::vector<contentkit::KillSignatureSource>& texts,
                           const std::vector<contentkit::KillSignatureSource>& pictures,
                           const std::vector<contentkit::KillSignatureSource>& backgrounds,
                           const std::vector<contentkit::KillSignatureSource>& sounds)
    {
        using contentkit::KillSignatureTable;
        // The four tables form a single stream that one reader takes in this order: texts,
        // pictures, backgrounds, sounds.
        contentkit::Bytes bytes;
        for (const contentkit::Bytes& part :
             {contentkit::BuildKillSignatureRecords(KillSignatureTable::kTexts, texts),
              contentkit::BuildKillSignatureRecords(KillSignatureTable::kPictures, pictures),
              contentkit::BuildKillSignatureRecords(KillSignatureTable::kBackgrounds, backgrounds),
              contentkit::BuildKillSignatureRecords(KillSignatureTable::kSounds, sounds)})
            bytes.insert(bytes.end(), part.begin(), part.end());
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // The manager holds a plain pointer, so the previous tables are freed here before the new
        // ones replace them; on a first call with none set, deleting null does nothing.
        delete multiplayer->m_killSignatures;
        multiplayer->m_killSignatures = new KillSignaturesMP(in);
    }
    std::unique_ptr<gametest::MenuTestFiles> movies;
    std::unique_ptr<MenuManager> menus;
    // The main menu, whose movie the pushes go to, over the same movie.
    Structs::FlashMenu mainMenuRecord;
    std::unique_ptr<FlashMenu> mainMenu;
    std::unique_ptr<gametest::AnswerRecorder> answers;
    webmoor::Webmoor web;
    kolvane::Client client;
    Owner owner;
    // The same account SetUp logs in with, service first; requests carry it as
    // credentials=orbnet%3Aann.
    gametest::FakeOnlineProfile profileOnline{"orbnet:ann"};
    PlayerProfileOnline& profile = profileOnline.profile;
    std::unique_ptr<Operations> operations;
    bool holdProfile = false;
};

TEST_F(PortalOperations, InitObtainsTheTokenOfALoggedInClientOnly)
{
    operations->Init(client);
    EXPECT_EQ(ProfileOperations::kWaitingForToken, operations->GetState());
    EXPECT_FALSE(operations->BuyItem(&profile, 1)) << "no request before the token is there";
    ASSERT_TRUE(Ready());
    EXPECT_TRUE(operations->IsReady());
    // The login may have asked for authorization as well, so the newest request is the one
    // examined. Its scope is two words joined by an encoded space.
    const auto tokens = portal.Requests("/authorize");
    ASSERT_FALSE(tokens.empty());
    EXPECT_NE(std::string::npos, tokens.back().body.find("scope=auth%20message")) << tokens.back().body;

    // A client that was never initialised has no session: the error state.
    kolvane::Client bare;
    // No frame is run for this one: the error state is there as soon as Init returns.
    Operations other(web, &owner);
    other.Init(bare);
    EXPECT_EQ(ProfileOperations::kError, other.GetState());
    EXPECT_TRUE(other.IsError());
    EXPECT_FALSE(other.BuyItem(&profile, 1));
}

TEST_F(PortalOperations, BuyItemSendsEveryValueEncodedAndConfirmsAfterTheReload)
{
    Start();
    portal.AnswerScript("BuyItem.php", "0");
    // Loadout 2 is current when the purchase is queued, and that is the value expected back at the
    // end, not the 0 set while it runs.
    CurrentGameSettings()->SetCurrentPreset(2);
    // Otherwise Run would finish the reload in the frame that asked for it, and the wait for the
    // profile could slip past unseen.
    holdProfile = true;
    ASSERT_TRUE(operations->BuyItem(&profile, 42));
    // The loadout may change while the purchase runs; the saved one comes back.
    CurrentGameSettings()->SetCurrentPreset(0);
    ASSERT_TRUE(Run([&] { return operations->GetState() == ProfileOperations::kWaitingForProfile; }));

    const auto sent = portal.ScriptRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    // The whole target is compared, so the parameter order counts as well as the encoding: the
    // shared token, client id and credentials come first, then the purchase's own store_id.
    EXPECT_EQ(portal.ScriptPath("BuyItem.php") + "?access_token=" + kEncodedToken +
                  "&client_id=7%3A9%3A1.0.0%3Alinux%3Alinux&credentials=orbnet%3Aann&store_id=42",
              sent[0].target);
    EXPECT_EQ(PlayerProfileOnline::PS_LOAD_PROFILE, profile.GetState());
    EXPECT_FALSE(operations->BuyItem(&profile, 43)) << "no request while the profile reloads";
    EXPECT_TRUE(answers->Lines().empty()) << "nothing is confirmed before the profile is back";

    profile.SetState(PlayerProfileOnline::PS_LOADED);
    // One update is enough once the profile is loaded: it confirms the purchase to the menu,
    // restores the loadout and makes the operations ready again.
    operations->Update();
    EXPECT_EQ(ProfileOperations::kReady, operations->GetState());
    EXPECT_EQ(std::vector<std::string>{"ON_BUY_ITEM_CONFIRMED data=true success=true"}, answers->Lines());
    EXPECT_EQ(2, CurrentGameSettings()->GetCurrentPreset());
}

TEST_F(PortalOperations, DirtyPresetsAreSavedBeforeAReloadingRequest)
{
    Start();
    // Two primary weapons; loadout 0 takes the second, loadout 2 keeps the
    // default (the first).
    const contentkit::Bytes weapons = contentkit::BuildMPWeaponRecords({Weapon(4, "a&b=c"), Weapon(5, "rifle")});
    RecordReader weaponsIn(weapons.data(), static_cast<std::int32_t>(weapons.size()));
    multiplayer->m_weapons = new WeaponMP(weaponsIn);
    multiplayer->m_weapons->Init();
    MultiplayerGameSettings* game = profile.GetMultiplayerGameSettings();
    *game = MultiplayerGameSettings();
    ASSERT_EQ(3, game->GetPresetCount());
    // The argument is a weapon id, not a position in the table: 5 is the weapon called "rifle",
    // and slot 0 is later sent with that title.
    game->GetPreset(0)->SetPrimaryWeapon(5);
    // Kill signatures are chosen by position in their table and sent by title: background 1 is "bg
    // 1", sent as bg%201, and picture 0 is "skull#", sent as skull%23. The sound goes out as
    // "boom"; its id 12 is not part of the request.
    game->SetKillSignatureBackground(1);
    game->SetKillSignatureText(255);
    game->SetKillSignaturePicture(0);
    game->SetKillSignatureSound(0);
    // The text chosen is none (255): the table's default, its first entry.
    SetKillSignatures({Signature("plain"), Signature("bold")}, {Signature("skull#")},
                      {Signature("bg0"), Signature("bg 1")}, {Signature("boom", 12)});
    // One bit per loadout slot, so slots 0 and 2 give 1 + 4 = 5, and slot 1 is never sent.
    owner.m_dirtyPresets = (1u << 0) | (1u << 2);
    // Slot 2 is saved; slot 0 is refused every time.
    portal.AnswerScriptBy("SavePreset.php", [](const RecordedRequest& request) {
        // The ampersands on both sides make the match exact, so a slot such as 20 would not pass
        // for slot 2.
        return request.body.find("&slot=2&") != std::string::npos ? "0" : "9";
    });
    portal.AnswerScript("BuyItem.php", "0");
    ASSERT_TRUE(operations->BuyItem(&profile, 42));
    // Five sends: one for slot 2, three for slot 0 (the first and two resends), and one for the
    // purchase.
    ASSERT_TRUE(Settle(5));

    // Slot 2 goes before slot 0, and the purchase is still sent after a preset was refused for
    // good. The extra parentheses keep the macro from splitting its arguments at the commas inside
    // the braces.
    EXPECT_EQ((std::vector<std::string>{"SavePreset.php", "SavePreset.php", "SavePreset.php", "SavePreset.php",
                                        "BuyItem.php"}),
              portal.ScriptNames());
    const auto sent = portal.ScriptRequests();
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_EQ(portal.ScriptPath("SavePreset.php"), sent[0].target);
    EXPECT_EQ("access_token=" + std::string(kEncodedToken) +
                  "&client_id=7%3A9%3A1.0.0%3Alinux%3Alinux&credentials=orbnet%3Aann"
                  "&preset=" + Encoded(Loadout("a&b=c")) + "&slot=2"
                  "&KillSignatureBackground=bg%201&KillSignatureString=plain&KillSignaturePicture=skull%23"
                  "&KillSignatureSound=boom",
              sent[0].body);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_NE(std::string::npos, sent[i].body.find("&preset=" + Encoded(Loadout("rifle")) + "&slot=0&")) << i;
    EXPECT_EQ(0u, owner.m_dirtyPresets) << "saved and refused presets alike are no longer dirty";
    EXPECT_EQ(std::vector<std::string>{"ON_BUY_ITEM_CONFIRMED data=true success=true"}, answers->Lines());
}

// Answers of a request without reload (the server time) and their sends: an
// answer counts only with a whole transfer, status 200 and a leading 0 or 21;
// anything else is sent twice more, each time with a fresh token, then fails.
TEST_F(PortalOperations, AnswersCountOnlyWhenThePortalAcceptedThem)
{
    // In each case, sends is the total number of requests including resends, and clock is the
    // server time the profile should end with; -1.0 means it was left as the loop set it.
    struct Case
    {
        const char* name;
        FakePortal::ScriptAnswer answer;
        std::size_t sends;
        bool valid;
        double clock;
    };
    // Whether a request is resent depends on the code alone, not on the time after it.
    // "0|4294967296" is one past the largest 32-bit value, so the time is refused, but the portal
    // did accept the request and it is sent once. A bare "0" has no field and counts as time 0.
    const Case cases[] = {
        {"time", {200, "0|1400000000"}, 1, true, 1400000000.0},
        {"no field", {200, "0"}, 1, true, 0.0},
        {"code 21", {200, "21|12"}, 1, true, 12.0},
        {"largest", {200, "0|4294967295"}, 1, true, 4294967295.0},
        {"past 32 bits", {200, "0|4294967296"}, 1, false, -1.0},
        {"not a number", {200, "0|12x"}, 1, false, -1.0},
        {"empty", {200, ""}, 3, false, -1.0},
        {"letters", {200, "abc"}, 3, false, -1.0},
        {"refused", {200, "4|1400000000"}, 3, false, -1.0},
        {"server error", {500, "0|1400000000"}, 3, false, -1.0},
        {"cut short", {200, "0|1400000000", 0, 3}, 3, false, -1.0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = portal.ScriptRequests().size();
        const std::size_t tokens = portal.Requests("/authorize").size();
        portal.AnswerScript("GetServerTime.php", c.answer);
        profile.SetServerTime(-1.0);
        // The flag starts as the opposite of what is expected, so a case cannot pass because
        // nothing touched the profile.
        profile.SetServerTimeValid(!c.valid);
        ASSERT_TRUE(operations->GetServerTime(&profile));
        ASSERT_TRUE(Settle(before + c.sends));
        EXPECT_EQ(ProfileOperations::kReady, operations->GetState());
        // Settle is content with at least this many requests; this line rules out an extra one.
        EXPECT_EQ(before + c.sends, portal.ScriptRequests().size());
        // The first send uses the token already held, so three sends ask for two new ones and a
        // single send asks for none.
        EXPECT_EQ(tokens + c.sends - 1, portal.Requests("/authorize").size()) << "one fresh token per resend";
        EXPECT_EQ(c.valid, profile.IsServerTimeValid());
        EXPECT_EQ(c.clock, profile.GetServerTime());
    }
}

TEST_F(PortalOperations, GiftMessagesComeFromTheFieldsAfterTheCode)
{
    struct Case
    {
        const char* answer;
        std::vector<std::string> messages;
    };
    // A bar opens a field even when nothing follows it: "0" gives no message, "0|" gives one empty
    // message, and "21||x" gives an empty one and then "x".
    const Case cases[] = {{"0|a|b", {"a", "b"}}, {"0", {}}, {"0|", {""}}, {"21||x", {"", "x"}}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        while (profile.HasMessages())
            profile.PopMessage();
        portal.AnswerScript("GiveAllCCGift.php", c.answer);
        const std::size_t before = portal.ScriptRequests().size();
        ASSERT_TRUE(operations->GiveAllCCGift(&profile));
        ASSERT_TRUE(Settle(before + 1));
        std::vector<std::string> messages;
        while (profile.HasMessages())
            messages.push_back(profile.PopMessage());
        EXPECT_EQ(c.messages, messages);
    }
}

TEST_F(PortalOperations, Code21CompletesAReloadingRequestWithoutAReload)
{
    Start();
    portal.AnswerScript("BuyItem.php", "21");
    // With the profile held, a reload asked for by mistake would never finish, and the state check
    // further down would still see it.
    holdProfile = true;
    profile.SetState(PlayerProfileOnline::PS_LOADED);
    ASSERT_TRUE(operations->BuyItem(&profile, 5));
    ASSERT_TRUE(Settle(1));
    EXPECT_EQ(ProfileOperations::kReady, operations->GetState());
    EXPECT_EQ(PlayerProfileOnline::PS_LOADED, profile.GetState()) << "no reload was asked";
    EXPECT_EQ(std::vector<std::string>{"ON_BUY_ITEM_CONFIRMED data=true success=true"}, answers->Lines());
}

TEST_F(PortalOperations, FailureStepsTellTheMenusTheOwnerAndTheLog)
{
    Start();
    // Code 8 takes its message from entry 1239 of the Store pack and code 3 from entry 1237; the
    // code itself is passed on as errorID.
    for (const auto& [code, text] :
         std::vector<std::pair<std::string, std::string>>{{"8", "Not enough credits"}, {"3", "Purchase failed"}}) {
        SCOPED_TRACE(code);
        answers->Clear();
        CurrentGameSettings()->SetCurrentPreset(1);
        portal.AnswerScript("BuyItem.php", code);
        const std::size_t before = portal.ScriptRequests().size();
        ASSERT_TRUE(operations->BuyItem(&profile, 42));
        // As with a successful purchase, the loadout that was current when the request was queued
        // comes back, here after all three sends were refused.
        CurrentGameSettings()->SetCurrentPreset(0);
        ASSERT_TRUE(Settle(before + 3));
        EXPECT_EQ(std::vector<std::string>{"ON_BUY_ITEM_CONFIRMED data=false errorID=" + code + " errorMSG=" + text +
                                           " success=false"},
                  answers->Lines());
        EXPECT_EQ(1, CurrentGameSettings()->GetCurrentPreset());
    }

    portal.AnswerScript("CreateProfile.php", "2");
    ASSERT_TRUE(operations->CreateProfile(&profile));
    ASSERT_TRUE(Run([&] { return !owner.loginErrors.empty(); }));
    EXPECT_EQ(std::vector<std::int32_t>{38}, owner.loginErrors);
    // The owner is told of the failure separately from the state, so readiness is awaited here
    // before the next request, which would otherwise be refused.
    ASSERT_TRUE(Run([&] { return operations->IsReady(); }));

    answers->Clear();
    portal.AnswerScript("AcceptVeteran.php", "1");
    std::size_t before = portal.ScriptRequests().size();
    ASSERT_TRUE(operations->AcceptVeteran(&profile));
    // Only lines logged while the function runs are returned, so the waiting is done inside it. A
    // refused rank leaves a log line but tells the menus nothing.
    std::string logged = gametest::LoggedLines(AKLP_GENERAL, 0, [&] { EXPECT_TRUE(Settle(before + 3)); });
    EXPECT_NE(std::string::npos, logged.find("Failed to accept veteran rank")) << logged;
    EXPECT_TRUE(answers->Lines().empty());

    // Accepted: the log line, then the menus' answers in order.
    portal.AnswerScript("AcceptVeteran.php", "0");
    before = portal.ScriptRequests().size();
    ASSERT_TRUE(operations->AcceptVeteran(&profile));
    logged = gametest::LoggedLines(AKLP_GENERAL, 0, [&] { EXPECT_TRUE(Settle(before + 1)); });
    EXPECT_NE(std::string::npos, logged.find("Veteran rank accepted successfully")) << logged;
    EXPECT_EQ((std::vector<std::string>{"USER_STATS_READY data={} success=true", "ON_REFRESH_FREEMIUM_BAR",
                                        "VETERAN_RANK_ACCEPTED", "PARTY_FORCE_REFRESH"}),
              answers->Lines());
}

TEST_F(PortalOperations, RefusalsQueueNothingAndErrorsStopTheQueue)
{
    Start();
    portal.AnswerScript("GiveFreeItems.php", {200, "0", 300});
    ASSERT_TRUE(operations->GiveFreeItems(&profile));
    ASSERT_TRUE(Run([&] { return operations->GetState() == ProfileOperations::kInFlight; }));
    // While a request is in flight both kinds of call return false, and the request already
    // running is not disturbed.
    EXPECT_FALSE(operations->BuyItem(&profile, 1));
    EXPECT_FALSE(operations->LinkAccount("orbnet:ann", "pw", "google:ann", "pw2"));
    // Cancelled in flight: the answer finds no request.
    operations->CancelRequests();
    // Cancelling does not end the transfer's state at once. The operations stay in flight until
    // the answer arrives, and then go to the error state because no request is left to receive it.
    ASSERT_TRUE(Run([&] { return operations->GetState() != ProfileOperations::kInFlight; }));
    EXPECT_EQ(ProfileOperations::kError, operations->GetState());

    struct Case
    {
        const char* name;
        std::string location;
        // A plain number, so that a value the operations do not know, such as 10, can be queued as
        // well.
        std::int32_t type;
        const char* line;
    };
    const Case cases[] = {
        {"no portal", "", ProfileOperations::kGiveFreeItems, "Invalid game portal URL"},
        {"plain http", "http://" + portal.ScriptsLocation(), ProfileOperations::kGiveFreeItems,
         "Invalid game portal URL"},
        {"type 10", portal.ScriptsLocation(), 10, "Invalid request type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The error state left by the previous step takes no more requests; Reset brings the
        // operations back to where Init can be called again.
        operations->Reset();
        EXPECT_EQ(ProfileOperations::kUninitialized, operations->GetState());
        Start();
        owner.m_gamePortalUrl = c.location;
        const std::size_t before = portal.ScriptRequests().size();
        // Queue accepts the request without judging it. The location and the type are checked in
        // the next Update, which logs the reason and fails before anything reaches the portal.
        ASSERT_TRUE(operations->Queue(&profile, c.type, -1, false));
        const std::string logged = gametest::LoggedLines(AKLP_ONLINE_PROFILE, 0, [&] { operations->Update(); });
        EXPECT_EQ(ProfileOperations::kError, operations->GetState());
        EXPECT_NE(std::string::npos,
                  logged.find(std::string("ERROR : ProfileOperations::SendRequest failed. Reason : ") + c.line))
            << logged;
        EXPECT_EQ(before, portal.ScriptRequests().size());
    }

    // Without an owner nothing is sent either.
    Operations orphan(web, nullptr);
    orphan.Init(client);
    // Run updates only the fixture's own operations, so the condition also has to drive this
    // second object.
    ASSERT_TRUE(Run([&] {
        orphan.Update();
        return orphan.IsReady();
    }));
    ASSERT_TRUE(orphan.GiveFreeItems(&profile));
    orphan.Update();
    EXPECT_TRUE(orphan.IsError());
}

TEST_F(PortalOperations, LinkAccountCarriesBothAccountsAndLogsNoSecret)
{
    Start();
    portal.AnswerScript("LinkAccount.php", "0");
    // Held so that a profile reload, if one were started, would keep Settle from succeeding.
    holdProfile = true;
    ASSERT_TRUE(operations->LinkAccount("orbnet:ann", "p&ss=1", "google:a+b", "s3cr#t"));
    std::string logged;
    {
        // The filter is opened wide first, so that a missing secret means it was not logged and
        // not merely filtered out. Both scopes end with the block, before the checks that may
        // print failures of their own.
        gametest::LogFilterScope everything(true, 0);
        gametest::ConsoleCapture console;
        EXPECT_TRUE(Settle(1));
        logged = console.Take();
    }
    EXPECT_EQ(ProfileOperations::kReady, operations->GetState()) << "done without a profile reload";
    const auto sent = portal.ScriptRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET", sent[0].method);
    // The first account appears twice, as the usual credentials and as Credential1. Each password
    // is encoded, so the ampersand in the first one cannot start a parameter of its own.
    EXPECT_NE(std::string::npos,
              Query(sent[0]).find("&credentials=orbnet%3Aann&Credential1=orbnet%3Aann&Password1=p%26ss%3D1"
                                  "&Credential2=google%3Aa%2Bb&Password2=s3cr%23t"))
        << sent[0].target;
    // Both forms are searched for, because a logged target would show the encoded text and a
    // logged argument the raw one.
    for (const char* secret : {"p&ss=1", "p%26ss%3D1", "s3cr#t", "s3cr%23t", kToken, kEncodedToken})
        EXPECT_EQ(std::string::npos, logged.find(secret)) << secret;
}

TEST(LinkAccountCredentials, WipesItsTextsInPlace)
{
    // Long enough to live on the heap in the common string implementations, so the check covers
    // memory outside the string object itself.
    std::string text = "a long password that is not kept in a small buffer";
    const char* bytes = text.data();
    const std::size_t size = text.size();
    LinkAccountCredentials::Wipe(text);
    EXPECT_TRUE(text.empty());
    // A fatal check, because the loop reads through the old pointer, which would dangle if the
    // buffer had been replaced. The size was taken beforehand, since it is zero after the wipe.
    ASSERT_EQ(bytes, text.data()) << "the same buffer, now cleared";
    for (std::size_t i = 0; i < size; ++i)
        ASSERT_EQ('\0', bytes[i]) << i;
}

TEST(PortalAnswerReaders, CodesAndServerTimes)
{
    struct Code
    {
        const char* text;
        std::int32_t code;
        bool numeric;
    };
    // The code is read up to the bar, with an optional minus sign and at most nine digits, which
    // always fit in 32 bits. Anything else, including a leading space or a lone minus, gives code
    // 1 marked as not numeric.
    for (const Code& c : {Code{"0", 0, true}, Code{"21|x", 21, true}, Code{"-3", -3, true}, Code{"", 1, false},
                          Code{"abc", 1, false}, Code{" 0", 1, false}, Code{"-", 1, false},
                          Code{"123456789", 123456789, true}, Code{"1234567890", 1, false}}) {
        SCOPED_TRACE(c.text);
        const ProfileOperations::AnswerCode read = ProfileOperations::ReadAnswerCode(c.text);
        EXPECT_EQ(c.code, read.code);
        EXPECT_EQ(c.numeric, read.numeric);
    }
    // A refused text leaves this value as it was, which the check after the three refusals relies
    // on.
    double seconds = -1.0;
    EXPECT_FALSE(ProfileOperations::ReadServerTime("0|", seconds));
    EXPECT_FALSE(ProfileOperations::ReadServerTime("0|-1", seconds));
    EXPECT_FALSE(ProfileOperations::ReadServerTime("0|123456789012345678901", seconds));
    EXPECT_EQ(-1.0, seconds);
    // The value decides and not the number of digits: twenty digits that are mostly leading zeros
    // still read as 7.
    EXPECT_TRUE(ProfileOperations::ReadServerTime("0|00000000000000000007", seconds));
    EXPECT_EQ(7.0, seconds);
}

} // namespace
