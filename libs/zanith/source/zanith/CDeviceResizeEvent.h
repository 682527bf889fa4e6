#pragma once

#include "brum/CoreEvent.h"

#include <cstdint>

namespace zanith {

// Posted when the window changed size: the previous and the new size.
struct CDeviceResizeEvent : brum::CoreEvent
{
    // The kind the application's event manager assigned; 0 until the first
    // device registers it, and set again by each device for its own manager.
    static std::int32_t EVENT;
    static constexpr const char* Name = "zanith::CDeviceResizeEvent";
    static constexpr std::uint32_t Size = 20;

    std::uint32_t previousWidth = 0;
    std::uint32_t previousHeight = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

static_assert(sizeof(CDeviceResizeEvent) == CDeviceResizeEvent::Size, "the registered record size");

} // namespace zanith
