#pragma once

#include <cstdint>

// The game's side of the save library's requests.
class SaveGame
{
public:
    // The completion callback of the settings' saves: a local save needs no
    // follow-up, so it does nothing.
    static void QorvCallbackRequestCompleted(std::int32_t operation, void* results, std::int32_t error,
                                             void* userData);
};
