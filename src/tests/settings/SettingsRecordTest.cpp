#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brum/Fs.h"
#include "brum/input/InputBindings.h"
#include "hud/HudBindings.h"
#include "settings/GameSettings.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/WallClock.h"
#include "support/RecordingSoundManager.h"
#include "support/ApplicationFixture.h"
#include "support/ConsoleCapture.h"
#include "support/SaveFiles.h"
#include "support/SettingsFixtures.h"
#include "support/LevelKit.h"
#include "support/TrophyTable.h"
#include "support/LocalProfileKit.h"
#include "webmoor/Codecs.h"

namespace {

using gametest::PutWord;
using gametest::SettingsScope;
using gametest::WordAt;

// Offsets of the record's fixed head.
constexpr std::size_t kLanguage = 4;
constexpr std::size_t kBlood = 8;
constexpr std::size_t kSoundsVolume = 17;
constexpr std::size_t kMusicVolume = 21;
constexpr std::size_t kControlScheme = 43;
constexpr std::size_t kHighestDifficulty = 48;
constexpr std::size_t kBestResult = 176;
constexpr std::size_t kCarriedB = 688;
constexpr std::size_t kAttachmentLevel = 692;
constexpr std::size_t kAttachmentCount = 696;

// Settings with values everywhere the record reaches.
void Fill(GameSettings& settings)
{
    settings.language = 3;
    settings.blood = false;
    settings.soundsVolume = 64;
    settings.musicVolume = 32;
    settings.controlScheme = 2;
    settings.highestDifficulty[5] = 2;
    settings.bestResult[127] = 77;
    settings.carriedValueB = 0xABCD;
    settings.carriedValueA = 12;
    settings.cipherSeedA = 0x01020304;
    settings.cipherSeedB = 1700000000;
    GameSettings::m_mainCharacterWeaponAttachmentLevel = 4;
    GameSettings::m_mainCharacterWeaponAttachmentList = {{9, {1, 2}}, {3, {7}}};
    GameSettings::m_mainCharacterGrenadeId = 6;
    settings.SetPlayerName("Ada");
    settings.matchSettings.SetGameMode(8);
    settings.matchSettings.SetScoreLimit(40);
    settings.matchSettings.SetMaxPlayers(6);
    gametest::SetCredits(*settings.GetLocalProfile(), 250);
    settings.SetLoginType("mail");
    settings.SetUserName("ada@example.invalid");
    settings.SetPassword("secret");
    settings.gyroSensitivity = 70;
}

// The bytes of the bindings' section after the record's tail: the count,
// then each binding's text with its 16-bit length.
std::size_t BindingsBytes()
{
    std::size_t size = 4;
    for (std::int32_t a = 0; a < brum::InputBindings::ACTION_COUNT; ++a)
        size += 2 + brum::InputBindings::Format(
                        HudBindings::Player().Get(static_cast<brum::InputBindings::Action>(a))).size();
    return size;
}

TEST(SettingsRecord, LayoutOfAVersion102Record)
{
    SettingsScope scope;
    GameSettings settings;
    Fill(settings);
    const std::vector<std::uint8_t> bytes = gametest::WriteSettingsRecord(settings);
    EXPECT_EQ(102, WordAt(bytes, 0));
    EXPECT_EQ(3, WordAt(bytes, kLanguage));
    EXPECT_EQ(0, bytes[kBlood]);
    EXPECT_EQ(64, WordAt(bytes, kSoundsVolume));
    EXPECT_EQ(32, WordAt(bytes, kMusicVolume));
    EXPECT_EQ(2, WordAt(bytes, kControlScheme));
    EXPECT_EQ(2, WordAt(bytes, kHighestDifficulty + 5 * 4));
    EXPECT_EQ(77, WordAt(bytes, kBestResult + 127 * 4));
    EXPECT_EQ(0xABCD, WordAt(bytes, kCarriedB));
    EXPECT_EQ(4, WordAt(bytes, kAttachmentLevel));
    // Two entries in ascending weapon order.
    EXPECT_EQ(2, WordAt(bytes, kAttachmentCount));
    const std::vector<std::int32_t> entries = {3, 1, 7, 9, 2, 1, 2};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i], WordAt(bytes, kAttachmentCount + 4 + 4 * i)) << i;
    std::size_t at = kAttachmentCount + 4 + 4 * entries.size();
    EXPECT_EQ(6, WordAt(bytes, at));
    EXPECT_EQ(0x01020304, WordAt(bytes, at + 4));
    EXPECT_EQ(12, WordAt(bytes, at + 12));
    at += 16;
    EXPECT_EQ(3, bytes[at]); // short string: 16-bit length
    EXPECT_EQ(0, bytes[at + 1]);
    EXPECT_EQ(0, std::memcmp(bytes.data() + at + 2, "Ada", 3));
    at += 5;
    // Match settings: mode 8 writes rule flag 5 clear and the always-on flag set.
    EXPECT_EQ(8, WordAt(bytes, at));
    EXPECT_EQ(40, WordAt(bytes, at + 4));
    EXPECT_EQ(5, WordAt(bytes, at + 8));
    EXPECT_EQ(1, bytes[at + 13]);
    EXPECT_EQ(0, bytes[at + 16]);
    EXPECT_EQ(6, WordAt(bytes, at + 17));
    at += 21;
    // The profile blob: padded length, length, enciphered JSON.
    const std::int32_t padded = WordAt(bytes, at);
    const std::int32_t length = WordAt(bytes, at + 4);
    EXPECT_GT(length, 0);
    EXPECT_EQ((length + 7) / 8 * 8, padded);
    EXPECT_EQ(std::string::npos, std::string(bytes.begin(), bytes.end()).find("Credits"));
    at += 8 + static_cast<std::size_t>(padded);
    // The password is never stored: its blob is empty.
    EXPECT_EQ(0, WordAt(bytes, at));
    EXPECT_EQ(0, WordAt(bytes, at + 4));
    EXPECT_EQ(std::string::npos, std::string(bytes.begin(), bytes.end()).find("secret"));
    at += 8;
    EXPECT_EQ(4, WordAt(bytes, at));
    EXPECT_EQ(0, std::memcmp(bytes.data() + at + 4, "mail", 4));
    // The tail: the gyroscope's sensitivity and two zeros, then the
    // player's bindings, a count and each action's text.
    const std::size_t tail = bytes.size() - 12 - BindingsBytes();
    EXPECT_EQ(70, WordAt(bytes, tail));
    EXPECT_EQ(0, WordAt(bytes, tail + 4));
    EXPECT_EQ(0, WordAt(bytes, tail + 8));
    EXPECT_EQ(brum::InputBindings::ACTION_COUNT, WordAt(bytes, tail + 12));
}

TEST(SettingsRecord, CipherBlobs)
{
    SettingsScope scope;
    GameSettings settings;
    settings.cipherSeedA = 17;
    settings.cipherSeedB = 4242;
    for (const std::int32_t length : {0, 13, 16}) {
        BufferStream bytes(BufferStream::kReadWrite, 64, nullptr);
        DataStream stream(&bytes, 0);
        const std::string text = std::string("a plain text.....").substr(0, static_cast<std::size_t>(length));
        settings.WriteCipherBlob(stream, text.data(), length);
        const std::int32_t padded = (length + 7) / 8 * 8;
        EXPECT_EQ(8 + padded, stream.Tell()) << length;
        stream.Seek(0, 0);
        EXPECT_EQ(padded, stream.ReadInt());
        EXPECT_EQ(length, stream.ReadInt());

        // Too small a buffer: the size it needs, the stream where it was.
        stream.Seek(0, 0);
        EXPECT_EQ(padded + 1, settings.ReadCipherBlob(stream, nullptr, 0)) << length;
        EXPECT_EQ(0, stream.Tell());
        std::vector<char> buffer(static_cast<std::size_t>(padded) + 1, '\0');
        EXPECT_EQ(0, settings.ReadCipherBlob(stream, buffer.data(), padded + 1));
        EXPECT_EQ(text, buffer.data());
        EXPECT_EQ(8 + padded, stream.Tell());
    }

    // The TEA of the web library: the known vector of key 0 and block 0.
    const std::uint32_t zeros[4] = {};
    std::uint32_t block[2] = {};
    ASSERT_TRUE(webmoor::TeaEncrypt(block, 8, block, 8, zeros));
    EXPECT_EQ(0x41EA3A0Au, block[0]);
    EXPECT_EQ(0x94BAA940u, block[1]);

    // Damaged lengths are refused with the stream where it was.
    struct Damaged
    {
        std::int32_t padded;
        std::int32_t length;
    };
    for (const Damaged& d : {Damaged{8, 9}, Damaged{12, 4}, Damaged{-8, 0}, Damaged{8, -1}, Damaged{64, 8}}) {
        BufferStream bytes(BufferStream::kReadWrite, 32, nullptr);
        DataStream stream(&bytes, 0);
        stream.WriteInt(d.padded);
        stream.WriteInt(d.length);
        stream.Seek(0, 0);
        char buffer[128] = {};
        EXPECT_EQ(-1, settings.ReadCipherBlob(stream, buffer, sizeof buffer)) << d.padded << " " << d.length;
        EXPECT_EQ(0, stream.Tell());
    }
}

// The wall clock held at one second for a test's length.
struct PinnedClock
{
    explicit PinnedClock(std::int64_t seconds) { WallClock::Pin(seconds); }
    ~PinnedClock() { WallClock::Unpin(); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};

// How often what occurs in text.
std::size_t Occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The record of settings filled by Fill.
std::vector<std::uint8_t> FilledRecord()
{
    GameSettings writer;
    Fill(writer);
    return gametest::WriteSettingsRecord(writer);
}

TEST(SettingsRecord, SaveAndLoadKeepEverythingButThePassword)
{
    SettingsScope scope;
    // The profile stamps its play time with the clock: one second for both
    // writes, so a tick between them cannot change the bytes.
    const PinnedClock clock(1700000000);
    {
        GameSettings settings;
        Fill(settings);
        EXPECT_TRUE(settings.Save());
        EXPECT_EQ(gametest::WriteSettingsRecord(settings), scope.SavedBytes()) << "one block of the record";
    }
    GameSettings::ClearMainCharacterWeaponAttachments();
    GameSettings loaded;
    loaded.Load();
    EXPECT_EQ(3u, loaded.language);
    EXPECT_FALSE(loaded.blood);
    EXPECT_EQ(64u, loaded.soundsVolume);
    EXPECT_FLOAT_EQ(0.32f, gametest::RecordingSoundManager::Get().rawVolumes[66]);
    EXPECT_EQ(2, loaded.highestDifficulty[5]);
    EXPECT_EQ(77, loaded.bestResult[127]);
    EXPECT_EQ(12, loaded.carriedValueA);
    EXPECT_EQ(4, GameSettings::m_mainCharacterWeaponAttachmentLevel);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2}), GameSettings::m_mainCharacterWeaponAttachmentList[9]);
    EXPECT_EQ(6, GameSettings::m_mainCharacterGrenadeId);
    EXPECT_STREQ("Ada", loaded.playerName);
    EXPECT_EQ(8, loaded.matchSettings.gameMode);
    EXPECT_EQ(40, loaded.matchSettings.scoreLimit);
    EXPECT_EQ(6, loaded.matchSettings.maxPlayers);
    EXPECT_EQ(250, loaded.GetLocalProfile()->GetCredits());
    EXPECT_FALSE(loaded.loadProfileFromRecord);
    EXPECT_STREQ("mail:ada@example.invalid", loaded.GetCredential());
    EXPECT_STREQ("", loaded.GetPassword());
    EXPECT_EQ(70u, loaded.gyroSensitivity);
    EXPECT_EQ(0x01020304u, loaded.cipherSeedA);

    // A second read keeps the profile it has.
    gametest::SetCredits(*loaded.GetLocalProfile(), 1);
    loaded.Load();
    EXPECT_EQ(1, loaded.GetLocalProfile()->GetCredits());
}

// The local profile lives in the settings file: what a save writes, the
// next start reads back. A save damaged on disk is refused whole and the
// backup (the save before it) is read instead.
TEST(SettingsRecord, TheLocalProfileRoundTripsThroughTheFileAndFallsBackToTheBackup)
{
    SettingsScope scope;
    {
        GameSettings settings;
        settings.Load();
        PlayerProfileLocal& profile = *settings.GetLocalProfile();
        gametest::SetCredits(profile, 300);
        gametest::SetExtraArmor(profile, 25);
        ASSERT_TRUE(settings.Save());
        gametest::SetCredits(profile, 400);
        gametest::SetExtraArmor(profile, 60);
        ASSERT_TRUE(settings.Save());
    }
    {
        GameSettings settings;
        settings.Load();
        const PlayerProfileLocal& profile = *settings.GetLocalProfile();
        EXPECT_TRUE(profile.IsValid());
        EXPECT_EQ(400, profile.GetCredits());
        EXPECT_EQ(60, profile.GetExtraArmorHP());
    }
    std::vector<std::uint8_t> file = scope.SavedFile();
    ASSERT_GT(file.size(), 64u);
    file[file.size() / 2] ^= 0x5A;
    std::ofstream(scope.SavePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    GameSettings settings;
    settings.Load();
    const PlayerProfileLocal& profile = *settings.GetLocalProfile();
    EXPECT_EQ(300, profile.GetCredits());
    EXPECT_EQ(25, profile.GetExtraArmorHP());
}

// A new player holds no experience and stands at the first rank; the
// experience a match pays raises the rank once it passes the next rank's
// threshold, and the next start reads both back.
TEST(SettingsRecord, AFreshPlayerStartsAtTheFirstRankAndARaisedRankIsKept)
{
    SettingsScope scope;
    scope.Tables().SetRanks({{0, 0}, {0, 500}, {0, 1100}}, {});
    {
        GameSettings settings;
        settings.Load();
        PlayerProfileLocal& profile = *settings.GetLocalProfile();
        ASSERT_TRUE(profile.IsValid());
        EXPECT_EQ(0, profile.GetCurrentXP());
        EXPECT_EQ(0, profile.GetLifetimeXP());
        EXPECT_EQ(1, profile.GetRank());
        profile.AddXp(499);
        EXPECT_EQ(1, profile.GetRank());
        profile.AddXp(101);
        EXPECT_EQ(2, profile.GetRank());
        ASSERT_TRUE(settings.Save());
    }
    GameSettings settings;
    settings.Load();
    const PlayerProfileLocal& profile = *settings.GetLocalProfile();
    EXPECT_EQ(600, profile.GetCurrentXP());
    EXPECT_EQ(600, profile.GetLifetimeXP());
    EXPECT_EQ(2, profile.GetRank());
}

TEST(SettingsRecord, FirstRunStartsAFreshRecordAndSavesIt)
{
    SettingsScope scope;
    gametest::StandinScope standins;
    gametest::TestApplication app;
    gametest::LevelResources resources;
    resources.Set(AchievementsManager::kResource, contentkit::BuildTrophyRecords(gametest::Trophies()));
    resources.Mount();
    brum::Fs::sFs->SetDataPath(scope.Home().c_str());
    std::ofstream(scope.Home() / "flex.data") << "x";
    // An empty save holds no record.
    scope.WriteSave({});
    GameSettings settings;
    gametest::ConsoleCapture console;
    settings.Load();
    EXPECT_NE(std::string::npos, console.Take().find("ValidateProfile"));
    EXPECT_EQ(0u, settings.language);
    EXPECT_NE(0u, settings.cipherSeedA);
    EXPECT_NE(0u, settings.cipherSeedB);
    // The trophy table is loaded before the record is read.
    EXPECT_EQ(AchievementsManager::kMinTrophies, AchievementsManager::singleton()->GetTrophyCount());
    // The loadouts were set to their defaults: the kill signature's text is
    // the (empty) table's default, no longer none.
    EXPECT_EQ(0, settings.GetLocalProfile()->GetMultiplayerGameSettings()->GetKillSignatureText());
    const std::vector<std::uint8_t> saved = scope.SavedBytes();
    ASSERT_GE(saved.size(), 700u);
    EXPECT_EQ(102, WordAt(saved, 0));
    EXPECT_EQ(0, WordAt(saved, kLanguage));
    EXPECT_FALSE(std::filesystem::exists(scope.Home() / "flex.data"));
    // The record's gyroscope option reaches the application.
    EXPECT_EQ(settings.gyroscopicAiming, app.m_gyroscopeAiming);
}

TEST(SettingsRecord, OlderAndUnknownVersions)
{
    SettingsScope scope;
    AchievementsManager* achievements = AchievementsManager::singleton();
    ASSERT_TRUE(gametest::LoadTrophies());
    const std::int32_t n = achievements->GetTrophyCount();
    std::vector<std::uint8_t> record;
    {
        GameSettings writer;
        Fill(writer);
        writer.ratePrompt = false;
        for (const std::int32_t trophy : {0, 1, 2, n - 3, n - 2, n - 1})
            achievements->UnlockTrophy(trophy);
        record = gametest::WriteSettingsRecord(writer);
    }
    ASSERT_TRUE(gametest::LoadTrophies());
    // Version 100: no tail, the last three achievements absent, the rate
    // prompt offered again; the next save is version 102.
    GameSettings settings;
    settings.gyroSensitivity = 0;
    ASSERT_TRUE(gametest::ReadSettingsRecord(settings, gametest::ToVersion100(record, n)));
    EXPECT_TRUE(settings.ratePrompt);
    EXPECT_EQ(70u, settings.gyroSensitivity);
    EXPECT_EQ(achievements->GetUnlockedCount(), 3);
    EXPECT_TRUE(achievements->IsTrophyUnlocked(2));
    EXPECT_FALSE(achievements->IsTrophyUnlocked(n - 3));
    EXPECT_STREQ("mail:ada@example.invalid", settings.GetCredential());
    EXPECT_EQ(102, WordAt(gametest::WriteSettingsRecord(settings), 0));

    // Any other version: the reset path, nothing else read.
    for (const std::int32_t version : {101, 0, -1}) {
        GameSettings other;
        other.controlScheme = 9;
        PutWord(record, 0, version);
        gametest::ConsoleCapture console;
        EXPECT_FALSE(gametest::ReadSettingsRecord(other, record)) << version;
        EXPECT_NE(std::string::npos, console.Take().find("ValidateProfile"));
        EXPECT_EQ(9u, other.controlScheme);
        EXPECT_EQ(0u, other.language);
    }
}

TEST(SettingsRecord, StoredMatchValuesAndTheCheckpointHeader)
{
    SettingsScope scope;
    std::vector<std::uint8_t> record;
    {
        GameSettings writer;
        Fill(writer);
        writer.matchSettings.scoreLimit = 0;
        writer.matchSettings.maxPlayers = 16;
        record = gametest::WriteSettingsRecord(writer);
    }
    // The checkpoint file's header gives where the campaign goes on.
    {
        const std::int32_t header[5] = {1, 3, 2, 1, 9};
        std::ofstream file(scope.Home() / "CheckPoint.bin", std::ios::binary);
        file.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    GameSettings settings;
    gametest::ConsoleCapture console;
    ASSERT_TRUE(gametest::ReadSettingsRecord(settings, record));
    const std::string printed = console.Take();
    EXPECT_NE(std::string::npos,
              printed.find("GameSettings/SetScoreLimit - Problem with inScoreLimit value : 0. It should be > 0 and < "
                           "kMaxScoreLimitSize (512)"));
    EXPECT_EQ(1, settings.matchSettings.scoreLimit);
    EXPECT_EQ(2, settings.matchSettings.maxPlayers);
    EXPECT_EQ(3, settings.continueChapter);
    EXPECT_EQ(2, settings.continueMap);
    EXPECT_EQ(1, settings.currentDifficulty);
}

TEST(SettingsRecord, DamagedRecordsAreRefusedWithoutOverreading)
{
    SettingsScope scope;
    std::vector<std::uint8_t> record = FilledRecord();
    const std::size_t profileAt = kAttachmentCount + 4 + 4 * 7 + 16 + 5 + 21;
    const std::int32_t profilePadded = WordAt(record, profileAt);
    const std::size_t passwordAt = profileAt + 8 + static_cast<std::size_t>(profilePadded);
    struct Damage
    {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        // Null: the record is refused.
        const char* message;
    };
    const Damage damages[] = {
        {"attachment count", kAttachmentCount, 0x7FFFFFFF, nullptr},
        {"negative attachment count", kAttachmentCount, -1, nullptr},
        {"attachment list", kAttachmentCount + 8, 1 << 28, nullptr},
        {"profile beyond the record", profileAt, 1 << 20, nullptr},
        {"password beyond the record", passwordAt, 1 << 20, nullptr},
        // A blob whose length passes its padding is skipped; the fields after
        // it still line up.
        {"profile length above padding", profileAt + 4, profilePadded + 1, "Unable to read profile data. Buffer to small"},
        {"password length above padding", passwordAt + 4, 1, "Unable to read password data. Buffer to small"},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bytes = record;
        PutWord(bytes, d.offset, d.value);
        GameSettings settings;
        gametest::ConsoleCapture console;
        EXPECT_EQ(d.message != nullptr, gametest::ReadSettingsRecord(settings, bytes)) << d.what;
        if (d.message != nullptr) {
            EXPECT_NE(std::string::npos, console.Take().find(d.message)) << d.what;
            EXPECT_STREQ("mail:ada@example.invalid", settings.GetCredential()) << d.what;
            EXPECT_STREQ("", settings.GetPassword()) << d.what;
        }
    }
    // Every cut of the record reads without passing its end.
    for (std::size_t size = 0; size < record.size(); size += 7) {
        GameSettings settings;
        gametest::ReadSettingsRecord(settings, std::vector<std::uint8_t>(record.begin(), record.begin() + size));
    }
    // A negative player-name length.
    std::vector<std::uint8_t> bytes = record;
    const std::size_t nameAt = kAttachmentCount + 4 + 4 * 7 + 16;
    bytes[nameAt] = 0xFF;
    bytes[nameAt + 1] = 0xFF;
    GameSettings settings;
    EXPECT_FALSE(gametest::ReadSettingsRecord(settings, bytes));
}

// Found from outside: with "SaveGame.bin" a folder (or any read error) the
// load let a standard stream's exception escape and the program aborted.
TEST(SettingsRecord, AnUnreadableSaveStartsAFreshRecordAndSaysSoOnce)
{
    SettingsScope scope;
    const std::string line =
        "GameSettings::Load - SaveGame.bin cannot be read: it could not be set aside, the record is started fresh\n";
    // No save at all is a first run, not a failure.
    {
        GameSettings settings;
        gametest::ConsoleCapture console;
        settings.Load();
        EXPECT_EQ(0u, Occurrences(console.Take(), "started fresh"));
    }
    std::filesystem::remove(scope.SavePath());
    std::filesystem::create_directory(scope.SavePath());
    GameSettings settings;
    settings.language = 4;
    gametest::ConsoleCapture console;
    EXPECT_NO_THROW(settings.Load());
    const std::string printed = console.Take();
    EXPECT_EQ(1u, Occurrences(printed, line)) << printed;
    EXPECT_EQ(1u, Occurrences(printed, "started fresh")) << printed;
    EXPECT_EQ(0u, settings.language);
    EXPECT_NE(0u, settings.cipherSeedA);
    EXPECT_TRUE(std::filesystem::is_directory(scope.SavePath()));
}

// The player's bindings go with the record: read back, they are played by;
// a record without them (written before they were kept there) keeps the
// bindings as they are; a section whose count or texts are wrong refuses
// the record, the bindings unchanged.
TEST(SettingsRecord, TheBindingsGoWithTheRecordAndAWrongSectionRefusesIt)
{
    SettingsScope scope;
    using brum::InputBindings;
    const InputBindings defaults;
    InputBindings rebound;
    InputBindings::Binding fire = rebound.Get(InputBindings::ACTION_FIRE);
    fire.keys[0] = HudBindings::kKeyR;
    rebound.Set(InputBindings::ACTION_FIRE, fire);
    HudBindings::UseStoredBindings(rebound);
    const std::vector<std::uint8_t> record = FilledRecord();
    const std::size_t section = record.size() - BindingsBytes();
    HudBindings::UseStoredBindings(defaults);
    const auto playedFire = [] { return InputBindings::Format(HudBindings::Player().Get(InputBindings::ACTION_FIRE)); };
    {
        GameSettings settings;
        ASSERT_TRUE(gametest::ReadSettingsRecord(settings, record));
        EXPECT_EQ("r space pad_right_trigger", playedFire());
    }
    HudBindings::UseStoredBindings(defaults);
    {
        GameSettings settings;
        EXPECT_TRUE(gametest::ReadSettingsRecord(
            settings, std::vector<std::uint8_t>(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(section))));
        EXPECT_EQ("mouse_left space pad_right_trigger", playedFire());
    }
    // Fire's text "r space pad_right_trigger", after the count and the
    // four moves' one-letter texts: its length at 16.
    const struct
    {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    } damages[] = {
        {"no count", 0, {0, 0, 0, 0}},
        {"a count past every action there could be", 0, {0xFF, 0, 0, 0}},
        {"a negative count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a text naming no input", 18, {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
                                       'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}},
        {"a text longer than a binding can be", 16, {0xFF, 0x7F}},
        {"a negative length", 16, {0xFF, 0xFF}},
    };
    for (const auto& d : damages) {
        std::vector<std::uint8_t> bytes = record;
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(section + d.offset));
        GameSettings settings;
        gametest::ConsoleCapture console;
        EXPECT_FALSE(gametest::ReadSettingsRecord(settings, bytes)) << d.what;
        EXPECT_NE(std::string::npos, console.Take().find("GameSettings::ReadRecord - ")) << d.what;
        EXPECT_EQ("mouse_left space pad_right_trigger", playedFire()) << d.what;
    }
}

// The settings a player changed (the volumes, the look's sensitivity and
// inversion, the language, a rebound key) come back from the last save;
// with it damaged, from its backup (the save before it), whole; with both
// damaged, or the save set aside at an earlier start and its backup damaged
// now, or the save damaged without a backup, they start from their
// defaults, the key too, whatever the run played by before the load (the
// settings file's copy of the bindings), and the load says so once. The
// loss is told as it was (no backup named where none was read), and what
// was loaded is saved at once, which the next load reads without a loss.
TEST(SettingsRecord, ADamagedSaveGivesItsBackupWholeAndBothDamagedGiveTheDefaults)
{
    using brum::InputBindings;
    InputBindings rebound;
    InputBindings::Binding fire = rebound.Get(InputBindings::ACTION_FIRE);
    fire.keys[0] = HudBindings::kKeyR;
    rebound.Set(InputBindings::ACTION_FIRE, fire);
    const std::string reboundFire = InputBindings::Format(fire);
    const std::string defaultFire = InputBindings::Format(InputBindings().Get(InputBindings::ACTION_FIRE));
    struct Settings
    {
        std::uint32_t music, sounds, sensitivity, language;
        bool inverted;
        std::string fire;
    };
    // The last save, the one before it, and none.
    const Settings last{30, 100, 75, 1, true, reboundFire};
    const Settings earlier{30, 100, 50, 0, true, defaultFire};
    const Settings defaults{80, 100, 50, 0, false, defaultFire};
    const std::string fresh =
        "GameSettings::Load - SaveGame.bin cannot be read: set aside as .bad, the record is started fresh\n";
    using Loss = GameSettings::LoadLoss;
    const struct
    {
        const char* what;
        bool damageSave, setSaveAside, damageBackup, removeBackup;
        const Settings& loaded;
        Loss loss;
    } cases[] = {
        {"nothing damaged", false, false, false, false, last, Loss::kNone},
        {"the save damaged", true, false, false, false, earlier, Loss::kSinceBackup},
        {"the save and its backup damaged", true, false, true, false, defaults, Loss::kEverything},
        {"the save set aside before, its backup damaged", false, true, true, false, defaults, Loss::kEverything},
        {"the save damaged, no backup", true, false, false, true, defaults, Loss::kEverythingWithoutBackup},
    };
    for (const auto& c : cases) {
        SettingsScope scope;
        const std::string backup =
            savemanager::SaveGameManager::GetInstance()->GetSavePath(savemanager::SaveGameManager::kBackupName);
        HudBindings::UseStoredBindings(InputBindings());
        {
            GameSettings settings;
            settings.Load();
            settings.SetMusicVolume(0.3f);
            settings.ToggleInvertYAxis();
            HudBindings::UseStoredBindings(rebound);
            settings.SetControlsSensitivity(0.75f);
            settings.language = 1;
            ASSERT_TRUE(settings.Save()) << c.what;
        }
        ASSERT_TRUE(std::filesystem::exists(backup)) << c.what;
        const auto damage = [](const std::string& path) {
            std::vector<char> bytes;
            {
                std::ifstream in(path, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            ASSERT_GT(bytes.size(), 64u);
            bytes[bytes.size() / 2] ^= 0x5A;
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        };
        if (c.damageSave)
            damage(scope.SavePath());
        if (c.setSaveAside)
            std::filesystem::rename(scope.SavePath(), scope.SavePath() + ".bad");
        if (c.damageBackup)
            damage(backup);
        if (c.removeBackup)
            std::filesystem::remove(backup);
        // What the run plays by before the load: the rebound key.
        HudBindings::UseStoredBindings(rebound);
        GameSettings settings;
        gametest::ConsoleCapture console;
        settings.Load();
        const std::string printed = console.Take();
        EXPECT_EQ(c.loaded.music, settings.musicVolume) << c.what;
        EXPECT_EQ(c.loaded.sounds, settings.soundsVolume) << c.what;
        EXPECT_EQ(c.loaded.sensitivity, settings.controlsSensitivity) << c.what;
        EXPECT_EQ(c.loaded.language, settings.language) << c.what;
        EXPECT_EQ(c.loaded.inverted, settings.invertYAxis) << c.what;
        EXPECT_EQ(c.loaded.fire, InputBindings::Format(HudBindings::Player().Get(InputBindings::ACTION_FIRE)))
            << c.what;
        EXPECT_EQ(&c.loaded == &defaults ? 1u : 0u, Occurrences(printed, "started fresh")) << c.what << printed;
        if (&c.loaded == &defaults) {
            EXPECT_NE(std::string::npos, printed.find(fresh)) << c.what << printed;
        }
        // A damaged save is kept aside for whoever would mend it.
        EXPECT_EQ(c.damageSave || c.setSaveAside, std::filesystem::exists(scope.SavePath() + ".bad")) << c.what;
        std::string keptAs;
        EXPECT_EQ(c.loss, settings.TakeLoadLoss(keptAs)) << c.what;
        // What was loaded is the save at once: the next load reads it, and
        // has nothing to tell.
        EXPECT_TRUE(std::filesystem::exists(scope.SavePath())) << c.what;
        GameSettings again;
        again.Load();
        EXPECT_EQ(c.loaded.sensitivity, again.controlsSensitivity) << c.what;
        EXPECT_EQ(c.loaded.language, again.language) << c.what;
        EXPECT_EQ(Loss::kNone, again.TakeLoadLoss(keptAs)) << c.what;
    }
    HudBindings::UseStoredBindings(InputBindings());
}

TEST(SettingsRecord, ARecordCutAtAnyLengthLoadsOrStartsFresh)
{
    SettingsScope scope;
    std::vector<std::uint8_t> record = FilledRecord();
    // Inside the profile's enciphered text every cut takes the same path:
    // there, one cut in 61 is enough.
    const std::size_t profileAt = kAttachmentCount + 4 + 4 * 7 + 16 + 5 + 21;
    const std::size_t profileEnd = profileAt + 8 + static_cast<std::size_t>(WordAt(record, profileAt));
    for (std::size_t size = 0; size <= record.size(); size += size > profileAt + 8 && size + 61 < profileEnd ? 61 : 1) {
        GameSettings::ClearMainCharacterWeaponAttachments();
        scope.WriteSave(std::vector<std::uint8_t>(record.begin(), record.begin() + size));
        GameSettings settings;
        gametest::ConsoleCapture console;
        EXPECT_NO_THROW(settings.Load()) << size;
        const std::string printed = console.Take();
        // A record refused inside its known layout is started afresh, none
        // of what was read before the fault kept.
        if (printed.find("GameSettings::ReadRecord - ") != std::string::npos) {
            EXPECT_NE(std::string::npos,
                      printed.find("GameSettings::Load - SaveGame.bin is damaged: set aside as .bad, the record is "
                                   "started fresh\n"))
                << size;
            EXPECT_EQ(0u, settings.language) << size;
            EXPECT_TRUE(settings.blood) << size;
            EXPECT_EQ(100u, settings.soundsVolume) << size;
            EXPECT_EQ(80u, settings.musicVolume) << size;
            EXPECT_EQ(0u, settings.controlScheme) << size;
            EXPECT_EQ(-1, settings.highestDifficulty[5]) << size;
            EXPECT_STREQ("", settings.playerName) << size;
            EXPECT_STREQ("", settings.GetUserName()) << size;
            EXPECT_TRUE(GameSettings::m_mainCharacterWeaponAttachmentList.empty()) << size;
            EXPECT_NE(250, settings.GetLocalProfile()->GetCredits()) << size;
            EXPECT_TRUE(settings.loadProfileFromRecord) << size;
        }
    }
    // Whole, it reads back.
    scope.WriteSave(record);
    GameSettings settings;
    settings.Load();
    EXPECT_EQ(3u, settings.language);
}

// Found from outside: a save cut inside its head or filled with garbage was
// replaced by the defaults at the next save, and the player's file was lost.
TEST(SettingsRecord, AnUnusableSaveIsSetAsideAndTheDefaultsGoToANewFile)
{
    const std::vector<std::uint8_t> record = FilledRecord();
    std::vector<std::uint8_t> garbage(1500);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 151 + 7);
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* trouble;
    } cases[] = {
        {"cut at 100 bytes", {record.begin(), record.begin() + 100}, "is damaged"},
        {"cut to 3 bytes", {record.begin(), record.begin() + 3}, "is damaged"},
        {"garbage", garbage, "is of an unknown version"},
    };
    for (const auto& c : cases) {
        SettingsScope scope;
        scope.WriteSave(c.bytes);
        GameSettings settings;
        gametest::ConsoleCapture console;
        settings.Load();
        settings.ToggleBlood();
        const std::string printed = console.Take();
        const std::string line = std::string("GameSettings::Load - SaveGame.bin ") + c.trouble +
                                 ": set aside as .bad, the record is started fresh\n";
        EXPECT_NE(std::string::npos, printed.find(line)) << c.what << printed;
        EXPECT_EQ(printed.find("GameSettings::Load"), printed.rfind("GameSettings::Load")) << c.what << printed;
        std::ifstream aside(scope.SavePath() + ".bad", std::ios::binary);
        EXPECT_EQ(c.bytes, gametest::SettingsScope::RecordOf({std::istreambuf_iterator<char>(aside), {}})) << c.what;
        // The defaults, with the change after the load, are the new file.
        const std::vector<std::uint8_t> saved = scope.SavedBytes();
        ASSERT_GE(saved.size(), 700u) << c.what;
        EXPECT_EQ(102, WordAt(saved, 0)) << c.what;
        EXPECT_EQ(0, WordAt(saved, kLanguage)) << c.what;
        EXPECT_EQ(settings.blood ? 1 : 0, saved[kBlood]) << c.what;
    }
}

TEST(SettingsRecord, ARefusedSaveSaysSoAndIsWrittenLater)
{
    SettingsScope scope;
    GameSettings settings;
    // A restored save waiting to be applied refuses saves.
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    manager->restorePending = true;
    settings.ToggleBlood();
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(settings.IsDirty());
    EXPECT_FALSE(std::filesystem::exists(scope.SavePath()));
    manager->restorePending = false;
    EXPECT_TRUE(settings.SaveIfDirty());
    EXPECT_FALSE(settings.IsDirty());
    EXPECT_EQ(0, scope.SavedBytes()[kBlood]);
    EXPECT_TRUE(gametest::TakeSettingsSave());
    EXPECT_TRUE(settings.SaveIfDirty());
    EXPECT_FALSE(gametest::TakeSettingsSave()) << "a clean record is not written again";
}

} // namespace
