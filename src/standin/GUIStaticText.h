#pragma once

#include <cstdint>
#include <string>

// Stand-in for the GUI environment's static-text elements: what the
// factory was given and what the application sets on them.
class GUIStaticText
{
public:
    GUIStaticText(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : rect{left, top, right, bottom}
    {
    }

    std::int32_t rect[4];
    std::string text;
    bool border = true;
    bool wordWrap = false;
    std::int32_t id = -1;
    bool background = false;
    bool visible = true;
    std::uint32_t overrideColor = 0;
    std::uint32_t backgroundColor = 0;
};
