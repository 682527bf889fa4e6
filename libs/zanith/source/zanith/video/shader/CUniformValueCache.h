#pragma once

#include <cstdint>
#include <vector>

namespace zanith {
namespace video {

// The values a GL program's uniforms were last given, by location: a program
// keeps its uniforms from one use to the next, so an upload of the value a
// location already holds can be left out. Values of up to one 4 x 4 matrix
// are kept; larger ones (arrays), and locations past the table, are always
// sent. Emptied when the program is linked again (linking resets its
// uniforms) and when the driver no longer trusts GL's state (its epoch moves).
class CUniformValueCache
{
public:
    // How a value is sent: the same bytes sent through another entry point
    // are another value.
    enum EKind : std::uint8_t
    {
        EK_NONE,
        EK_INT1,
        EK_INT2,
        EK_INT3,
        EK_INT4,
        EK_FLOAT1,
        EK_FLOAT2,
        EK_FLOAT3,
        EK_FLOAT4,
        EK_MATRIX2,
        EK_MATRIX3,
        EK_MATRIX4
    };
    static constexpr std::uint32_t MaxBytes = 64;
    static constexpr std::int32_t MaxLocations = 1024;

    // True when the value must be sent: it differs from what location holds,
    // or cannot be kept. A value that is kept becomes what location holds.
    bool change(std::int32_t location, EKind kind, const void* data, std::uint32_t bytes, std::uint32_t epoch);
    // Forgets every value.
    void clear();

private:
    struct SValue
    {
        EKind Kind = EK_NONE;
        std::uint8_t Size = 0;
        std::uint8_t Bytes[MaxBytes];
    };
    std::vector<SValue> m_values;
    std::uint32_t m_epoch = 0;
};

} // namespace video
} // namespace zanith
