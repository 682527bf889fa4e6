#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/vector2d.h"

#include <cstdint>

namespace zanith {
namespace gui {

// The pointer as the GUI sees it.
class ICursorControl : public IReferenceCounted
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Relative positions (0 to 1 across the window).
    virtual void setPosition(const core::vector2d<float>& position) = 0;
    virtual void setPosition(float x, float y) = 0;
    virtual void setPosition(const core::vector2d<std::int32_t>& position) = 0;
    virtual void setPosition(std::int32_t x, std::int32_t y) = 0;
    virtual core::vector2d<std::int32_t> getPosition() = 0;
    virtual core::vector2d<float> getRelativePosition() = 0;
};

} // namespace gui
} // namespace zanith
