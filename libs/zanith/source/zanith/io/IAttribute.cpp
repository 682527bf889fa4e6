/*
 * Supplies fallbacks for kinds that override little: narrow and wide text are bridged through
 * getStringW and setString, so a kind needs only those two, while shapes and objects get fixed
 * values.
 */
#include "zanith/io/IAttribute.h"

#include "zanith/core/toNarrow.h"
#include "zanith/io/attributeText.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/texture/ITexture.h"

#include <cstdint>

namespace zanith {
namespace io {

std::string IAttribute::getString() const
{
    return narrowWideRange(getStringW());
}

void IAttribute::setStringW(const wchar_t* text)
{
    // Most values are short: those are narrowed on the stack.
    char buffer[64];
    std::size_t length = 0;
    if (text) {
        for (; length < sizeof buffer && text[length]; ++length)
            buffer[length] = core::narrowUnit(text[length]);
        // 63 characters still leave room for the terminator; 64 fill the buffer and take the path
        // below.
        if (length < sizeof buffer) {
            buffer[length] = 0;
            setString(buffer);
            return;
        }
    }
    // Null text also lands here. The pointer dies after the call, so an override must copy the
    // text.
    setString(core::toNarrow(text).c_str());
}

core::triangle3df IAttribute::getTriangle() const
{
    const core::vector3df zero(0, 0, 0);
    return core::triangle3df(zero, zero, zero);
}

core::line3df IAttribute::getLine3d() const
{
    return core::line3df(0, 0, 0, 1, 1, 1);
}

core::line3di IAttribute::getLine3di() const
{
    return core::line3di(0, 0, 0, 1, 1, 1);
}

boost::intrusive_ptr<video::ITexture> IAttribute::getTexture() const
{
    // Defined here because the header only forward-declares ITexture.
    return nullptr;
}

boost::intrusive_ptr<video::CLight> IAttribute::getLight() const
{
    return nullptr;
}

} // namespace io
} // namespace zanith
