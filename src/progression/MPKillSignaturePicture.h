#pragma once

#include <cstdint>

#include "progression/MPKillSignatureItem.h"

namespace Structs {

// A kill-signature picture (resource 6339); its image is named by its
// table index.
class MPKillSignaturePicture : public MPKillSignatureItem
{
public:
    // An unread word, a word, the title's length and three words.
    static constexpr std::int32_t kMinBytes = 6 * 4;

    bool Read(RecordReader& in) override;

    // Localised string id of the picture's name.
    std::int32_t name = 0;
};

} // namespace Structs
