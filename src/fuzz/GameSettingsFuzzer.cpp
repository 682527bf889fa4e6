// Reads arbitrary bytes as the settings' outside data: the first byte chooses
// the game-parameter string (0, the bytes up to the first NUL), the settings
// record "SaveGame.bin" (1), or the checkpoint file "CheckPoint.bin" whose
// header a whole settings record takes where the campaign goes on from (2).
// No read may leave the input, a refused string changes nothing, and whatever
// is taken stays in its range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "brum/Fs.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/GameSettings.h"
#include "progression/AchievementsManager.h"
#include "progression/MultiplayerManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/SettingsFixtures.h"
#include "support/ShellServicesInstalled.h"
#include "support/ProgramFolder.h"
#include "support/TrophyTable.h"
#include "world/World.h"

namespace {

// Folders of the process's own, so that nothing outside them is touched.
struct Setup
{
    Setup()
    {
        std::string folder = gametest::MakeProgramFolder("arkwarden-settings-fuzz");
        if (folder.empty())
            folder = "/nonexistent";
        folders.SetHomePath(folder.c_str());
        folders.SetDataPath(folder.c_str());
        WorldSynchronizer::s_mapWorldIds = {4700, 4751, 4760};
        tables.SetGameModes(std::vector<contentkit::GameModeSource>(9));
    }
    brum::Fs folders;
    gametest::ProgressionTables tables;
    gametest::ShellServicesInstalled services;
};

void CheckRanges(const MultiplayerMatchSettings& match)
{
    if (match.timeLimit < 1 || match.timeLimit > 31 || match.scoreLimit < 1 || match.scoreLimit > 511 ||
        match.maxPlayers < 2 || match.maxPlayers > 15 || match.playerCount < 0 || match.playerCount > 15 ||
        match.rank < 0 || match.rank > 127 || match.gameMode < 0 || match.gameMode > 15 ||
        std::strlen(match.roomName) > MultiplayerMatchSettings::kMaxRoomName)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (size < 1 || size > 1 << 16)
        return 0;
    GameSettings settings;
    if (data[0] == 0) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        MultiplayerMatchSettings match;
        match.SetRoomName("kept");
        if (!match.ReadFromGameParam(text.c_str()) &&
            (std::strcmp(match.roomName, "kept") != 0 || match.worldId != MultiplayerMatchSettings::kDefaultWorldId))
            std::abort();
        CheckRanges(match);
        return 0;
    }
    if (data[0] == 2) {
        static const std::vector<std::uint8_t> record = [] {
            gametest::LoadTrophies();
            GameSettings writer;
            return gametest::WriteSettingsRecord(writer);
        }();
        std::FILE* file = std::fopen(World::GetCheckPointPath(), "wb");
        if (file == nullptr)
            return 0;
        const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
        if (std::fclose(file) != 0 || !written)
            return 0;
        // The header's words where it holds them all; the values as they
        // were otherwise.
        constexpr std::int32_t kKept = 12345;
        settings.continueChapter = settings.continueMap = settings.currentDifficulty = kKept;
        const bool read = gametest::ReadSettingsRecord(settings, record);
        // The other readers' inputs find no checkpoint file of this one.
        std::remove(World::GetCheckPointPath());
        if (!read)
            std::abort();
        std::int32_t words[5] = {kKept, kKept, kKept, kKept, kKept};
        if (size - 1 >= sizeof words)
            std::memcpy(words, data + 1, sizeof words);
        if (settings.continueChapter != words[1] || settings.continueMap != words[2] ||
            settings.currentDifficulty != words[3])
            std::abort();
        GameSettings::ClearMainCharacterWeaponAttachments();
        return 0;
    }
    // Exactly the input, so that the sanitizer sees any byte read past it.
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream record(&stream, 0);
    settings.ReadRecord(record);
    CheckRanges(settings.matchSettings);
    if (std::strlen(settings.playerName) > GameSettings::kMaxPlayerName || settings.GetPassword()[0] != '\0')
        std::abort();
    GameSettings::ClearMainCharacterWeaponAttachments();
    return 0;
}
