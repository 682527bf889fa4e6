#pragma once

namespace vantle {

// The stroke of a shape's line strips, as the render handler is told of it.
class BaseLineStyle
{
public:
    virtual ~BaseLineStyle() = default;
    // Makes this style the render handler's current line style.
    virtual void apply(float ratio) = 0;
};

} // namespace vantle
