// Writes game-parameter strings, settings records (version 102, version 100,
// and one with a damaged profile blob) and checkpoint files (a whole record,
// its header, a header cut short) as the starting corpus of the settings fuzz
// target.

#include <cstring>
#include <string>
#include <vector>

#include "settings/GameSettings.h"
#include "support/SeedFile.h"
#include "records/CheckPointRecord.h"
#include "support/SettingsFixtures.h"
#include "support/ShellServicesInstalled.h"
#include "support/TrophyTable.h"

// The last argument of each write picks the reader: 0 for parameter strings, 1 for settings
// records, 2 for checkpoint files. A failed write is remembered in ok and turns the exit code into
// 1, but the remaining seeds are still written.
int main(int argc, char** argv)
{
    std::string folder;
    if (!gametest::SeedFolder(argc, argv, &folder))
        return 2;
    bool ok = true;
    const char* const strings[] = {"2|0|10|5|0|0|1|0|0|12|0|1|1|1|", "1|8|200|20|90|1|1|1|6|8|1|0|0|1|Arena_One x",
                                   "0|0|0|32|128|0|1|0|-1|16|0|1|1|1|r"};
    int n = 0;
    // strlen leaves the terminating zero out of the seed.
    for (const char* text : strings)
        ok &= gametest::WriteSeedFile(folder, "param" + std::to_string(n++), text, std::strlen(text), 0);

    gametest::ShellServicesInstalled services;
    GameSettings settings;
    settings.SetPlayerName("Ada");
    settings.SetLoginType("mail");
    settings.SetUserName("ada");
    // The list is a static member, so it is set on the class and not on the settings object. It
    // has to be filled before the record is written.
    GameSettings::m_mainCharacterWeaponAttachmentList = {{3, {1, 2}}, {9, {4}}};
    gametest::LoadTrophies();
    const std::vector<std::uint8_t> record = gametest::WriteSettingsRecord(settings);
    ok &= gametest::WriteSeedFile(folder, "record102", record, 1);
    // The conversion needs the trophy count, so the trophies must be loaded before this call.
    ok &= gametest::WriteSeedFile(folder, "record100",
                                  gametest::ToVersion100(record, AchievementsManager::singleton()->GetTrophyCount()),
                                  1);
    // Works on a copy, so only this seed carries the overwritten word at offset 696.
    std::vector<std::uint8_t> damaged = record;
    gametest::PutWord(damaged, 696, 1000);
    ok &= gametest::WriteSeedFile(folder, "damaged", damaged, 1);

    CheckPointRecord checkpoint;
    checkpoint.chapter = 2;
    checkpoint.map = 1;
    checkpoint.difficulty = 3;
    const std::vector<std::uint8_t> file = checkpoint.ToBytes();
    ok &= gametest::WriteSeedFile(folder, "checkpoint", file, 2);
    ok &= gametest::WriteSeedFile(folder, "checkpoint_header", std::vector<std::uint8_t>(file.begin(), file.begin() + 20),
                                  2);
    // Eleven bytes end inside the 20 that the seed above keeps as the header.
    ok &= gametest::WriteSeedFile(folder, "checkpoint_cut", std::vector<std::uint8_t>(file.begin(), file.begin() + 11),
                                  2);
    return ok ? 0 : 1;
}
