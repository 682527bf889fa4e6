#pragma once

#include <cstdint>

#include "progression/MPKillSignatureItem.h"

namespace Structs {

// A kill-signature background (resource 6338); its image is named by its
// table index.
class MPKillSignatureBackground : public MPKillSignatureItem
{
public:
    // A word, an unread word, the title's length and three words.
    static constexpr std::int32_t kMinBytes = 6 * 4;

    bool Read(RecordReader& in) override;

    // Localised string id of the background's name.
    std::int32_t name = 0;
};

} // namespace Structs
