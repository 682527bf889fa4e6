#pragma once

// The game settings' surroundings for one test: a temporary home folder that
// the save-game manager saves into, the loadout statics, the map
// rotation, the multiplayer maps and game modes and the achievements reset,
// every log category on; and builders of settings records.

#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "settings/GameSettings.h"
#include "settings/NextMapVote.h"
#include "progression/AchievementsManager.h"
#include "support/CaseStart.h"
#include "shell/Gameplay.h"
#include "progression/MultiplayerManager.h"
#include "support/ProgressionTables.h"
#include "profile/SaveGameManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "support/LogFilterScope.h"
#include "support/TempHome.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gametest {

// Multiplayer maps 0 to 3 and world 4751 as map 2.
inline const std::vector<std::int32_t> kMapWorldIds = {4700, 4710, 4751, 4760};

class SettingsScope
{
public:
    SettingsScope()
    {
        Reset();
        savemanager::SaveGameManager::s_saveFolder = m_home.Path().string();
        WorldSynchronizer::s_mapWorldIds = kMapWorldIds;
        m_tables.SetGameModes(GameModes());
    }
    // Nine game modes; mode i has the rules (i + 3, 10 × (i + 1), 8, 1, 0,
    // 1, 1, 0) and the title "mode<i>".
    static std::vector<contentkit::GameModeSource> GameModes()
    {
        std::vector<contentkit::GameModeSource> modes(9);
        for (std::int32_t i = 0; i < 9; ++i) {
            modes[static_cast<std::size_t>(i)].ruleDefaults = {i + 3, 10 * (i + 1), 8, 1, 0, 1, 1, 0};
            modes[static_cast<std::size_t>(i)].profileTitle = "mode" + std::to_string(i);
        }
        return modes;
    }
    ProgressionTables& Tables() { return m_tables; }
    ~SettingsScope() { Reset(); }
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;

    const std::filesystem::path& Home() const { return m_home.Path(); }
    std::string SavePath() const { return (m_home.Path() / GameSettings::GetSaveFileName()).string(); }
    // The file as it stands, and the record in its one block (empty when
    // the file does not read back).
    std::vector<std::uint8_t> SavedFile() const
    {
        std::ifstream file(SavePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::vector<std::uint8_t> SavedBytes() const { return RecordOf(SavedFile()); }
    static std::vector<std::uint8_t> RecordOf(const std::vector<std::uint8_t>& file)
    {
        std::vector<std::uint8_t> record;
        std::size_t offset = 0;
        if (file.size() < 4 || savemanager::SaveGameManager::DecodeBlock(file.data(), file.size() - 4, offset,
                                                                          savemanager::SaveKey::Local(), record) != 0)
            record.clear();
        return record;
    }
    // A save file of one block holding bytes.
    void WriteSave(const std::vector<std::uint8_t>& bytes) const
    {
        std::vector<std::uint8_t> file;
        savemanager::SaveGameManager::EncodeBlock(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                                  savemanager::SaveKey::Local(), file);
        file.insert(file.end(), {1, 0, 0, 0});
        WriteFile(file);
    }
    void WriteFile(const std::vector<std::uint8_t>& file) const
    {
        std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }

private:
    static void Reset()
    {
        CaseStart::Run();
        savemanager::SaveGameManager::s_saveFolder.clear();
        savemanager::SaveGameManager::GetInstance()->restorePending = false;
        GameSettings::ClearMainCharacterWeaponAttachments();
        GameSettings::m_mainCharacterGrenadeId = -1;
        NextMapVote::Clear();
        WorldSynchronizer::s_mapWorldIds.clear();
        AchievementsManager::DestroyInstance();
        Gameplay::s_instance = nullptr;
    }

    TempHome m_home;
    LogFilterScope m_filters{true, 0};
    ProgressionTables m_tables;
};

// The record the settings write, as bytes.
inline std::vector<std::uint8_t> WriteSettingsRecord(GameSettings& settings)
{
    BufferStream bytes(BufferStream::kWrite, GameSettings::kRecordCapacity, nullptr);
    DataStream stream(&bytes, 0);
    settings.WriteRecord(stream);
    const auto* data = bytes.GetBuffer();
    return {data, data + stream.Tell()};
}

// Reads bytes as a settings record into settings.
inline bool ReadSettingsRecord(GameSettings& settings, std::vector<std::uint8_t> bytes)
{
    BufferStream stream(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
    DataStream data(&stream, 0);
    return settings.ReadRecord(data);
}

inline std::int32_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A version-100 record from a version-102 one whose achievements block holds
// count achievements: no tail, and without the last three achievements (the
// extra-trophies rule).
inline std::vector<std::uint8_t> ToVersion100(std::vector<std::uint8_t> bytes, std::int32_t count)
{
    constexpr std::size_t kTail = 12;
    const std::size_t block = static_cast<std::size_t>(count) * 4 + 16 + 6;
    bytes.resize(bytes.size() - kTail);
    const std::size_t blockStart = bytes.size() - block;
    const auto lastThree = bytes.begin() + static_cast<std::ptrdiff_t>(blockStart + (count - 3) * 4);
    bytes.erase(lastThree, lastThree + 12);
    PutWord(bytes, 0, 100);
    return bytes;
}

} // namespace gametest
