#pragma once

#include <cstdint>

namespace zanith {
namespace video {

enum E_ANTIALIASING_SETTING : std::uint8_t
{
    EAAS_NONE = 0,
    EAAS_2X,
    EAAS_4X,
    EAAS_4XR,
    EAAS_8X,
    EAAS_16X,
    EAAS_INHERITED,
    EAAS_UNKNOWN = 255
};

// Samples of the settings 0 to 5; 0 for any other value.
inline std::uint8_t getAntialiasingSettingSampleCount(std::uint32_t setting)
{
    static const std::uint8_t Samples[6] = {0, 2, 4, 4, 8, 16};
    return setting < 6 ? Samples[setting] : 0;
}

// 0 to 5 stay as they are; anything else is 255.
inline E_ANTIALIASING_SETTING toAntialiasingSetting(std::uint32_t value)
{
    return value < 6 ? static_cast<E_ANTIALIASING_SETTING>(value) : EAAS_UNKNOWN;
}

} // namespace video
} // namespace zanith
