/*
 * Checks the player's settings: defaults, which changes ask for a save, names and login, debug
 * switches, campaign progress, the stored loadout and game modes. The settings reach the HUD, the
 * campaign and the player through Gameplay::s_instance, so tests that need them build a level on
 * the stack and point the instance at it. Whether a change saves is read with TakeSettingsSave,
 * which also clears the mark, so its place between the calls matters. The loadout is static and
 * shared by all settings objects, and is therefore cleared within the tests that use it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "support/LevelKitCampaign.h"
#include "support/RecordingTransport.h"
#include "hud/Hud.h"
#include "world/World.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"
#include "support/RecordingSoundManager.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKit.h"
#include "support/LevelKitCharacters.h"
#include "weapons/Weapon.h"
#include "characters/Character.h"
#include "support/SaveFiles.h"
#include "support/SettingsFixtures.h"
#include "support/CallLog.h"

namespace {

using gametest::SettingsScope;

TEST(GameSettings, DefaultsOfTheFieldTable)
{
    SettingsScope scope;
    GameSettings settings;
    // Constructing the settings makes them the current instance.
    EXPECT_EQ(&settings, GameSettings::GetInstance());
    EXPECT_EQ(10u, settings.language);
    EXPECT_EQ(0, settings.continueChapter);
    EXPECT_EQ(-1, settings.continueMap);
    EXPECT_EQ(-1, settings.currentDifficulty);
    // -1 stands for a mission not completed on any difficulty; 0 is already the lowest difficulty.
    for (const std::int32_t difficulty : settings.highestDifficulty)
        EXPECT_EQ(-1, difficulty);
    EXPECT_EQ(100u, settings.soundsVolume);
    EXPECT_EQ(80u, settings.musicVolume);
    EXPECT_EQ(50u, settings.gyroSensitivity);
    EXPECT_EQ(50u, settings.controlsSensitivity);
    EXPECT_EQ(100u, settings.controlOpacity);
    EXPECT_TRUE(settings.ratePrompt);
    EXPECT_TRUE(settings.blood && settings.radar && settings.hitMark && settings.hudVisible);
    EXPECT_FALSE(settings.invertYAxis || settings.leftHanded || settings.godMode || settings.campaignCompleted);
    EXPECT_FALSE(settings.aimAssist) << "a fresh install plays by hand";
    EXPECT_EQ(-1, settings.carriedValueA);
    EXPECT_TRUE(settings.rememberLogin);
    EXPECT_STREQ("", settings.GetCredential());
    EXPECT_NE(nullptr, settings.GetLocalProfile());
}

TEST(GameSettings, TogglesSaveAndSlidersDoNot)
{
    SettingsScope scope;
    GameSettings settings;
    // Pairs a toggle method with the option it has to flip, so that one loop checks them all.
    // Another toggle is covered by adding a row.
    struct Toggle
    {
        void (GameSettings::*toggle)();
        bool GameSettings::*option;
    };
    const Toggle toggles[] = {
        {&GameSettings::ToggleInvertYAxis, &GameSettings::invertYAxis},
        {&GameSettings::ToggleAutoAim, &GameSettings::aimAssist},
        {&GameSettings::ToggleAutoAimGrenade, &GameSettings::autoAimGrenade},
        {&GameSettings::ToggleMuteKillSignAudio, &GameSettings::muteKillSignAudio},
        {&GameSettings::ToggleBlood, &GameSettings::blood},
        {&GameSettings::ToggleRadar, &GameSettings::radar},
        {&GameSettings::ToggleLeftHandedMode, &GameSettings::leftHanded},
        {&GameSettings::ToggleObjectiveArrow, &GameSettings::objectiveArrow},
        {&GameSettings::ToggleHitMark, &GameSettings::hitMark},
        {&GameSettings::ToggleHints, &GameSettings::hints},
        {&GameSettings::ToggleGyroscopicAiming, &GameSettings::gyroscopicAiming},
    };
    for (const Toggle& t : toggles) {
        // Only the change is compared, because the options start with different defaults.
        const bool before = settings.*t.option;
        (settings.*t.toggle)();
        EXPECT_NE(before, settings.*t.option);
        // Taking the save clears it, so every toggle has to ask for its own.
        EXPECT_TRUE(gametest::TakeSettingsSave());
    }

    // Sliders store percentages and set the buses or the HUD, without saving.
    Hud hud;
    Gameplay level;
    level.m_hud = &hud;
    // The setters find the HUD through this instance and the level's m_hud.
    Gameplay::s_instance = &level;
    CallLog::Clear();
    settings.SetMusicVolume(0.555f);
    settings.SetSoundsVolume(0.3f);
    settings.SetControlsSensitivity(0.42f);
    settings.SetControlOpacity(0.5f);
    // The percentage is cut, not rounded: 0.555 * 100 = 55.5 is stored as 55.
    EXPECT_EQ(55u, settings.musicVolume);
    EXPECT_EQ(30u, settings.soundsVolume);
    EXPECT_EQ(42u, settings.controlsSensitivity);
    // The opacity slider is not a plain percentage of its position: the middle, 0.5, is stored as
    // 55.
    EXPECT_EQ(55u, settings.controlOpacity);
    // The sound manager gets the exact slider value, not the 55 kept in the settings.
    EXPECT_FLOAT_EQ(0.555f, gametest::RecordingSoundManager::Get().rawVolumes[66]);
    EXPECT_FALSE(gametest::TakeSettingsSave());

    // The gyroscope's sensitivity and the control scheme save; the scheme goes
    // to the HUD too. Left-handed play re-applies the HUD's scheme.
    settings.SetGyroSensitivity(0.25f);
    EXPECT_EQ(25u, settings.gyroSensitivity);
    EXPECT_TRUE(gametest::TakeSettingsSave());
    settings.SetControlScheme(2);
    EXPECT_EQ(2u, settings.controlScheme);
    EXPECT_EQ(2, hud.GetControlScheme());
    EXPECT_TRUE(gametest::TakeSettingsSave());
    settings.ToggleLeftHandedMode();
    EXPECT_EQ(2, hud.GetControlScheme()) << "the scheme applied again";
    EXPECT_TRUE(gametest::TakeSettingsSave());
}

TEST(GameSettings, PlayerNameLoginAndLanguage)
{
    SettingsScope scope;
    // The default name is string 262481: pack 4, entry 337.
    std::vector<gametest::LanguagePack> packs(5);
    // The id splits as 4 * 65536 + 337 = 262481. The pack needs 338 entries for index 337 to
    // exist, and the ones before it stay blank.
    packs[4].entries.resize(338);
    packs[4].entries[337] = {"DEFAULT_NAME", "Recruit"};
    gametest::LevelResources resources;
    resources.SetNamed(1, "text_en_lang", gametest::BuildLanguageFile(packs));
    resources.Mount();
    // Has to exist with its language loaded before SetPlayerName gets an empty name, since the
    // default comes from this table.
    StringTable strings;
    strings.LoadLanguage(StringTable::LANG_EN);

    GameSettings settings;
    settings.SetPlayerName("");
    EXPECT_STREQ("Recruit", settings.playerName);
    settings.SetPlayerName("ABCDEFGHIJKLMNOPQRST");
    // Twenty letters go in and the first sixteen are kept.
    EXPECT_STREQ("ABCDEFGHIJKLMNOP", settings.playerName);

    // The string table's language is taken once chosen.
    gametest::TakeSettingsSave();
    settings.SyncLanguage();
    EXPECT_EQ(0u, settings.language);
    EXPECT_TRUE(gametest::TakeSettingsSave());
    // The language is already the table's, so nothing changes and no save is asked for.
    settings.SyncLanguage();
    EXPECT_FALSE(gametest::TakeSettingsSave());

    settings.SetLoginType("mail");
    settings.SetUserName("ada");
    // The credential is put together from the login type and the user name, with a colon between
    // them.
    EXPECT_STREQ("mail:ada", settings.GetCredential());
    {
        gametest::StandinScope standins;
        gametest::TestApplication app;
        // Before the application has a transport, the name and the profile are the local ones.
        // With the transport set below, the user name takes the place of the player name.
        EXPECT_STREQ("ABCDEFGHIJKLMNOP", settings.GetPlayerName());
        EXPECT_EQ(settings.GetLocalProfile(), settings.GetProfile());
        app.m_transport = new gametest::RecordingTransport(true);
        EXPECT_STREQ("ada", settings.GetPlayerName());
        // Online, the profile is the profile manager's current one.
        EXPECT_EQ(nullptr, settings.GetProfile());
        gametest::CurrentOnlineProfile online;
        EXPECT_EQ(&online.profile, GameSettings::GetOnlineProfile());
        EXPECT_EQ(&online.profile, settings.GetProfile());
    }

}

TEST(GameSettings, DebugSwitches)
{
    SettingsScope scope;
    GameSettings settings;
    // A loaded level: a switch turned on refreshes the player's arms, which
    // take the weapon in hand again.
    Gameplay level;
    World world;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    auto player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, &world);
    gametest::HandWeapon(player.get(), &gun);
    world.m_mainCharacter = player.get();
    // Hides the gun, makes the change and tells whether the gun is visible again. A true answer
    // means that the change refreshed the player's arms, which is not visible in the settings
    // themselves.
    const auto shownAfter = [&](const std::function<void()>& change) {
        gun.SetVisible(false);
        change();
        return (gun.m_flags & GameObject::kFlagVisible) != 0;
    };
    EXPECT_TRUE(shownAfter([&] { settings.SetGodMode(true); }));
    EXPECT_FALSE(shownAfter([&] { settings.SetGodMode(true); })) << "already on";
    EXPECT_TRUE(shownAfter([&] { settings.SetNoGpSwitch(true); }));
    EXPECT_TRUE(settings.IsNoGpSwitchOn());
    // The gun and the player are locals, so the links to them are taken away before they go out of
    // scope.
    gametest::HandWeapon(player.get(), nullptr);
    world.m_mainCharacter = nullptr;
    const auto record = gametest::MakeWorldDescriptor({{96, 1}});
    level.m_levelDescriptor = record.get();
    // The option is still set, but the answer is false while the level has this descriptor.
    EXPECT_FALSE(settings.IsNoGpSwitchOn());
    // The level was declared first and is destroyed last, after the descriptor and the world. Both
    // pointers are cleared so that it does not keep addresses of destroyed objects.
    level.m_levelDescriptor = nullptr;
    level.m_world = nullptr;
}

// The in-game state stores the player's loadout of the moment for the
// record: each carried weapon's attachments by its metatype, and the
// selected grenade type.
TEST(GameSettings, TheLoadoutOfTheMomentIsStoredFromThePlayer)
{
    SettingsScope scope;
    GameSettings::ClearMainCharacterWeaponAttachments();
    // The grenade type is static and outlives this test, so the old value is kept here and put
    // back at the end.
    const std::int32_t grenade = GameSettings::GetMainCharacterGrenadeId();
    Gameplay level;
    World world;
    level.m_world = &world;
    Gameplay::s_instance = &level;
    level.StorePlayerLoadout();
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments()) << "no player, nothing stored";

    auto player = gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world);
    player->characterFlags |= Character::kCharacterPlayer;
    Weapon gun(GameObject::kTypeWeapon, nullptr, nullptr, &world);
    // The metatype is the key under which the weapon's attachments are stored and looked up below.
    gun.m_metatype = 7;
    gametest::HandWeapon(player.get(), &gun);
    player->selectedGrenadeType = 3;
    world.m_mainCharacter = player.get();
    level.StorePlayerLoadout();
    const std::vector<std::int32_t>* stored = GameSettings::GetMainCharacterWeaponAttachments(7);
    ASSERT_NE(stored, nullptr);
    // An empty list is not the same as none: the weapon was carried without attachments, while
    // nullptr would mean that nothing was stored for it.
    EXPECT_TRUE(stored->empty());
    EXPECT_EQ(GameSettings::GetMainCharacterGrenadeId(), 3);

    GameSettings::ClearMainCharacterWeaponAttachments();
    GameSettings::SetMainCharacterGrenadeId(grenade);
    gametest::HandWeapon(player.get(), nullptr);
    world.m_mainCharacter = nullptr;
    level.m_world = nullptr;
    Gameplay::s_instance = nullptr;
}

TEST(GameSettings, CampaignProgress)
{
    SettingsScope scope;
    GameSettings settings;
    // Difficulties up to 2 are open from the start. Difficulty 3 needs either unlockAll or a
    // completed campaign, and 4 stays closed even then.
    EXPECT_TRUE(settings.IsDifficultyUnlocked(2));
    EXPECT_FALSE(settings.IsDifficultyUnlocked(3));
    settings.unlockAll = true;
    EXPECT_TRUE(settings.IsDifficultyUnlocked(3));
    settings.unlockAll = false;
    settings.SetCampaignCompleted();
    EXPECT_TRUE(settings.IsDifficultyUnlocked(3));
    EXPECT_FALSE(settings.IsDifficultyUnlocked(4));

    // A negative chapter is refused as a whole: the map given with it is not stored either.
    settings.SetCampaignPosition(-1, 7);
    EXPECT_EQ(-1, settings.continueMap);
    settings.SetCampaignPosition(2, 7);
    EXPECT_EQ(2, settings.continueChapter);
    EXPECT_EQ(7, settings.continueMap);

    // Best results: a lower value wins, and anything wins over none.
    settings.currentDifficulty = 1;
    struct Offer
    {
        std::int32_t value;
        std::int32_t kept;
    };
    for (const Offer& o : {Offer{120, 120}, Offer{150, 120}, Offer{90, 90}}) {
        // The answer tells that the slot exists, not that the result was better: 150 after 120
        // also gives true, and 120 stays.
        EXPECT_TRUE(settings.RecordBestResult(4, o.value));
        EXPECT_EQ(o.kept, settings.GetBestResult(4));
    }
    // The table is flat, with a row for each difficulty: difficulty 1 and mission 4 lead to slot
    // 36.
    EXPECT_EQ(90, settings.bestResult[1 * 32 + 4]);
    // Outside the table nothing is written.
    for (const std::int32_t mission : {-1, 32, 40}) {
        EXPECT_FALSE(settings.RecordBestResult(mission, 5)) << mission;
        EXPECT_EQ(-1, settings.GetBestResult(mission)) << mission;
    }
    // Without a chosen difficulty there is no row to write to.
    settings.currentDifficulty = -1;
    EXPECT_FALSE(settings.RecordBestResult(0, 5));
    settings.currentDifficulty = 3;
    Gameplay level;
    // The campaign has more missions than a row of 32 holds, so the rows become 40 wide: 3 * 40 +
    // 7 = 127 is still written, while mission 8 would need slot 128.
    level.SetCampaign(gametest::MakeStory(std::vector<gametest::CampaignChapter>(40)));
    Gameplay::s_instance = &level;
    // With 40 missions the hardest difficulty's slots end at mission 7.
    EXPECT_FALSE(settings.RecordBestResult(35, 5));
    EXPECT_FALSE(settings.RecordBestResult(8, 5));
    EXPECT_TRUE(settings.RecordBestResult(7, 5));
    EXPECT_EQ(5, settings.bestResult[127]);
    Gameplay::s_instance = nullptr;

    // Unlocked missions follow the last completed one.
    EXPECT_EQ(0, settings.GetUnlockedMissionCount(0));
    settings.currentDifficulty = 0;
    settings.RecordDifficultyCompleted(2);
    // A mission outside the table is ignored, and so is the impossible difficulty 7 below, which
    // leaves mission 9 at -1.
    settings.RecordDifficultyCompleted(99);
    settings.currentDifficulty = 7;
    settings.RecordDifficultyCompleted(9);
    EXPECT_EQ(-1, settings.highestDifficulty[9]);
    settings.currentDifficulty = 0;
    // Mission 2 was completed on difficulty 0, which opens up to 3 there but nothing on difficulty
    // 1.
    EXPECT_EQ(3, settings.GetUnlockedMissionCount(0));
    EXPECT_EQ(0, settings.GetUnlockedMissionCount(1));
    settings.currentDifficulty = 2;
    settings.RecordDifficultyCompleted(2);
    // Completing a mission on difficulty 2 counts for the lower ones too, so difficulty 1 now also
    // gets 3.
    EXPECT_EQ(3, settings.GetUnlockedMissionCount(1));
    level.SetCampaign(gametest::MakeStory(std::vector<gametest::CampaignChapter>(2)));
    Gameplay::s_instance = &level;
    // The answer is held to the campaign's last index: with two missions, 3 becomes 1.
    EXPECT_EQ(1, settings.GetUnlockedMissionCount(0));
}

TEST(GameSettings, TheLoadoutBelongsToOneChapter)
{
    SettingsScope scope;
    // Chapter 1 holds world 11, chapter 2 world 12.
    Gameplay level;
    level.SetCampaign(gametest::MakeStory({{{10}}, {{11}}, {{12}}}));
    // The chapter is found from the current world's id, so changing this one value moves the test
    // to another chapter.
    level.m_currentWorldId = 11;
    Gameplay::s_instance = &level;
    GameSettings::SetMainCharacterWeaponAttachments(7, {1, 2});
    GameSettings::SetMainCharacterWeaponAttachments(3, {4});
    ASSERT_NE(nullptr, GameSettings::GetMainCharacterWeaponAttachments(7));
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), *GameSettings::GetMainCharacterWeaponAttachments(7));
    EXPECT_TRUE(GameSettings::HasMainCharacterWeaponAttachments());

    // Another chapter sees nothing, and its first list clears the old ones.
    level.m_currentWorldId = 12;
    // Asking from another chapter only hides the lists; they are dropped by the first Set made
    // there.
    EXPECT_EQ(nullptr, GameSettings::GetMainCharacterWeaponAttachments(7));
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments());
    GameSettings::SetMainCharacterWeaponAttachments(9, {5});
    // The chapter's index, counted from 0, is kept with the lists and compared on each access.
    // Lists 7 and 3 of chapter 1 are gone, so only the new one is counted.
    EXPECT_EQ(2, GameSettings::m_mainCharacterWeaponAttachmentLevel);
    EXPECT_EQ(1u, GameSettings::m_mainCharacterWeaponAttachmentList.size());
    GameSettings::ClearMainCharacterWeaponAttachments();
    EXPECT_EQ(-1, GameSettings::m_mainCharacterWeaponAttachmentLevel);
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments());
}

TEST(GameSettings, GameModes)
{
    SettingsScope scope;
    GameSettings settings;
    EXPECT_STREQ("mode3", settings.GetGameModeKey(3));
    // A mode that does not exist answers with fixed fallback texts instead of nullptr, for indexes
    // that are too large as well as negative ones.
    EXPECT_STREQ("Unknown", settings.GetGameModeKey(30));
    EXPECT_STREQ("ModeName", settings.GetGameModeName(30));
    EXPECT_STREQ("ModeDescription", settings.GetGameModeDescription(-1));
    EXPECT_EQ(4, settings.FindGameModeByKey("mode4"));
    // An unknown key gives 0, not -1, so the answer alone does not tell that nothing was found.
    EXPECT_EQ(0, settings.FindGameModeByKey("none"));
    settings.matchSettings.SetGameMode(5);
    EXPECT_EQ(MultiplayerManager::s_instance->GetGameMode(5), settings.GetCurrentGameMode());
    settings.matchSettings.SetGameMode(12);
    // Unlike the texts, the mode object has no fallback: callers have to check for nullptr when
    // the match settings hold a mode that does not exist.
    EXPECT_EQ(nullptr, settings.GetCurrentGameMode());
}

} // namespace
