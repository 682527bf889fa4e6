#pragma once

#include "zanith/video/SColor.h"

namespace zanith {
namespace scene {

// What can show a changeable line of text.
class IText
{
public:
    virtual ~IText() = default;
    // Null gives the empty text.
    virtual void setText(const wchar_t* text) = 0;
    // One wide character per byte, each byte sign-extended.
    virtual void setText(const char* text) = 0;
    virtual void setTextColor(video::SColor color) = 0;
};

} // namespace scene
} // namespace zanith
