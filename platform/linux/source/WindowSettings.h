#pragma once

#include <cstdint>

namespace brum {

class PropertyMap;

namespace platform {

// The player's window settings, kept in the framework's settings file
// (written by atomic replace): swap with vertical sync ("window.vsync", on
// by default), the frame-rate cap that paces frames when it is off
// ("window.frameCap", frames a second), full screen ("window.fullscreen")
// and the window's size ("window.width", "window.height"), remembered
// between runs. Values from the file that are missing, of another type or
// out of range keep their defaults.
class WindowSettings
{
public:
    static constexpr std::int32_t kDefaultWidth = 1280;
    static constexpr std::int32_t kDefaultHeight = 720;
    static constexpr std::int32_t kMinimumSize = 320;
    static constexpr std::int32_t kMaximumSize = 16384;
    static constexpr std::int32_t kDefaultFrameCap = 120;
    static constexpr std::int32_t kMinimumFrameCap = 15;
    static constexpr std::int32_t kMaximumFrameCap = 1000;

    bool vsync = true;
    std::int32_t frameCap = kDefaultFrameCap;
    bool fullscreen = false;
    std::int32_t width = kDefaultWidth;
    std::int32_t height = kDefaultHeight;

    // The values the settings file held at start (the framework files them
    // under "last." + name).
    void Read(const PropertyMap& properties);
    // Sets every value as persistent, so that the file keeps them for the
    // next run (a failed replace is logged by the framework).
    void Write(PropertyMap& properties) const;
};

} // namespace platform
} // namespace brum
