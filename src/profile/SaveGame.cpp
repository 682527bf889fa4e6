/*
 * Lists the cloud saves and restores the first in two blocking calls: passing no callback makes
 * each run at once on the calling thread.
 */
#include "profile/SaveGame.h"

#include <memory>

#include "profile/SaveGameManager.h"
#include "settings/GameSettings.h"

void SaveGame::QorvCallbackRequestCompleted(std::int32_t, std::vector<savemanager::CloudSave*>&, std::int32_t, void*)
{
}

bool SaveGame::RestoreFirstCloudSave()
{
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    std::int32_t count = 0;
    std::vector<savemanager::CloudSave*> list;
    const std::int32_t listed = manager->GetCloudSaves(&count, &list, nullptr, nullptr);
    // Ownership is taken before the result is checked, so saves listed ahead of a failure are
    // freed too.
    std::vector<std::unique_ptr<savemanager::CloudSave>> owned(list.begin(), list.end());
    if (listed != savemanager::SaveGameManager::kOk)
        return false;
    if (owned.empty())
        return true;
    return manager->RestoreCloudSave(GameSettings::GetSaveFileName(), *owned.front(), nullptr, nullptr) ==
           savemanager::SaveGameManager::kOk;
}
