#pragma once

// What the settings' saves leave in the save folder.

#include <cstdlib>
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

// The text of a save of one block; "(no save)" when it does not open,
// "(bad block)" when its block does not read.
inline std::string SavedText(savemanager::SaveGameManager* manager, const char* name)
{
    if (manager->BeginLoad(name) != 0)
        return "(no save)";
    void* buffer = nullptr;
    std::uint32_t length = 0;
    std::string text = "(bad block)";
    if (manager->LoadBlock(&buffer, &length) == 0)
        text.assign(static_cast<const char*>(buffer), length);
    std::free(buffer);
    manager->EndLoad();
    return text;
}

} // namespace gametest
