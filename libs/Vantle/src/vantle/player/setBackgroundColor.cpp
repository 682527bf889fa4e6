#include "vantle/player/setBackgroundColor.h"

#include "vantle/display/Character.h"

namespace vantle {

void setBackgroundColor::read(Stream* in)
{
    m_color.readRGB(in);
}

void setBackgroundColor::execute(Character* character)
{
    if (!character)
        return;
    float alpha = character->getBackgroundAlpha() * 255.0f + 0.5f;
    // An alpha outside 0 to 1 (or not a number) is held to the byte's range.
    m_color.a = alpha >= 255.0f ? 255 : alpha >= 0.0f ? std::uint8_t(alpha) : 0;
    character->setBackgroundColor(m_color);
}

void setBackgroundColor::executeState(Character* character)
{
    execute(character);
}

} // namespace vantle
