#pragma once

#include <cstdint>
#include <vector>

namespace savemanager {
class CloudSave;
}

// The game's side of the save library's requests.
class SaveGame
{
public:
    // The completion callback of the settings' saves: a local save needs no
    // follow-up, so it does nothing.
    static void QorvCallbackRequestCompleted(std::int32_t operation, std::vector<savemanager::CloudSave*>& results,
                                             std::int32_t error, void* userData);
    // Lists the cloud saves at once and restores the first into the
    // settings' save file: false when either fails, true with no cloud save.
    static bool RestoreFirstCloudSave();
};
