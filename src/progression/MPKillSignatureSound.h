#pragma once

#include <cstdint>

#include "progression/MPKillSignatureItem.h"

namespace Structs {

// A kill-signature sound (resource 6340): the sound played with the
// signature.
class MPKillSignatureSound : public MPKillSignatureItem
{
public:
    // A word, an unread word, the title's length and four words.
    static constexpr std::int32_t kMinBytes = 7 * 4;

    bool Read(RecordReader& in) override;

    // Localised string id of the sound's name.
    std::int32_t name = 0;
    // -1: none.
    std::int32_t soundId = -1;
};

} // namespace Structs
