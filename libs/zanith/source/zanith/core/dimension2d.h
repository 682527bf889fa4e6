/*
 * Holds a width and height pair and compares, scales and multiplies the two in T itself.
 */
#pragma once

namespace zanith::core {

// A width and a height (window, texture and image sizes).
template <class T>
class dimension2d
{
public:
    constexpr dimension2d() : Width(0), Height(0) {}
    constexpr dimension2d(T width, T height) : Width(width), Height(height) {}

    bool operator==(const dimension2d& o) const { return Width == o.Width && Height == o.Height; }
    bool operator!=(const dimension2d& o) const { return !(*this == o); }
    dimension2d operator*(T s) const { return dimension2d(Width * s, Height * s); }
    // An integer T truncates, so (5, 3) / 2 gives (2, 1), and s must not be 0 then.
    dimension2d operator/(T s) const { return dimension2d(Width / s, Height / s); }

    dimension2d& set(T width, T height) { Width = width; Height = height; return *this; }
    // The product is formed in T, so an int size needs an area that fits in int.
    T getArea() const { return Width * Height; }

    T Width;
    T Height;
};

using dimension2df = dimension2d<float>;
using dimension2di = dimension2d<int>;
using dimension2du = dimension2d<unsigned int>;

} // namespace zanith::core
