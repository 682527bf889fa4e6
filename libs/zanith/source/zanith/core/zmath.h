#pragma once

namespace zanith::core {

constexpr double PI64 = 3.1415926535897932384626433832795028841971693993751;
constexpr float PI = 3.14159265359f;
constexpr float DEGTORAD = 0.017453292f;
constexpr double RADTODEG64 = 57.29577951308232;
constexpr float ROUNDING_ERROR_f32 = 0.000001f;

} // namespace zanith::core
