#pragma once

#include <cstdint>

#include "progression/MPKillSignatureItem.h"

namespace Structs {

// A kill-signature text (resource 6341): the text the HUD shows with the
// killer's name, which the menus list as the item's name.
class MPKillSignatureText : public MPKillSignatureItem
{
public:
    // An unread word, the title's length and four words.
    static constexpr std::int32_t kMinBytes = 6 * 4;

    bool Read(RecordReader& in) override;

    // Localised string id.
    std::int32_t text = 0;
};

} // namespace Structs
