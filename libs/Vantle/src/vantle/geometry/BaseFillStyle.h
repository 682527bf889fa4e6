#pragma once

namespace vantle {

// The fill of a shape's meshes, as the render handler is told of it.
class BaseFillStyle
{
public:
    virtual ~BaseFillStyle() = default;
    // Makes this style the render handler's current fill.
    virtual void apply(int fillSide, float ratio) = 0;
};

} // namespace vantle
