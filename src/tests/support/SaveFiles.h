#pragma once

// What the settings' saves leave in the save folder.

#include <filesystem>
#include <string>
#include <system_error>

#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"

namespace gametest {

// Whether the settings were saved since the last call: the save and its backup
// are taken away each time, so that the next save shows afresh.
inline bool TakeSettingsSave()
{
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    const std::string path = manager->GetSavePath(GameSettings::GetSaveFileName());
    std::error_code ignored;
    const bool saved = std::filesystem::is_regular_file(path, ignored);
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(manager->GetSavePath(savemanager::SaveGameManager::kBackupName), ignored);
    return saved;
}

} // namespace gametest
