#pragma once

#include <cstdint>

namespace zanith {
namespace gui {

// The buttons of a message box, any combination of them, laid out left to
// right in this order.
enum E_MESSAGE_BOX_FLAG : std::uint32_t
{
    EMBF_OK = 0x1,
    EMBF_CANCEL = 0x2,
    EMBF_YES = 0x4,
    EMBF_NO = 0x8,
};

} // namespace gui
} // namespace zanith
