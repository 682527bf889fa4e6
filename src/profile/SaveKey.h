#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "profile/BuiltInKeys.h"

namespace savemanager {

// The key a save block is enciphered under, with the text that travels with it
// (the cipher does not use the text).
struct SaveKey
{
    std::uint8_t key[16] = {};
    std::string text;

    // The key of the device's own saves.
    static SaveKey Local()
    {
        SaveKey local;
        std::memcpy(local.key, builtinkeys::kSaveKey, sizeof local.key);
        local.text = builtinkeys::kSaveKeyText;
        return local;
    }
};

} // namespace savemanager
