#include "renderStateBytes.h"

#include <cstring>

namespace zanith {
namespace makedata {

namespace {

using RS = video::detail::renderpass::SRenderState;

void putFloat(bsdb::Bytes& out, std::size_t at, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    bsdb::set32(out, at, bits);
}

} // namespace

bsdb::Bytes encodeRenderStates(const RS& states)
{
    bsdb::Bytes out(60, 0);
    out[0x00] = static_cast<std::uint8_t>(states.get(RS::BlendFactorSrc) | (states.get(RS::BlendFactorDest) << 4));
    out[0x02] = static_cast<std::uint8_t>(states.get(RS::StencilFuncRef));
    out[0x03] = static_cast<std::uint8_t>(states.get(RS::StencilFuncMask));
    const std::uint32_t word1 = states.Word1;
    // Word 0x08: blend equation, cull face and the stencil function and operations.
    bsdb::set32(out, 0x08,
                (states.get(RS::BlendEquation) << 12) | (states.get(RS::CullFace) << 30) | ((word1 & 0xFFFu) << 18));
    // Word 0x0C: depth function, polygon modes and the flags from blending to
    // depth writes, then the polygon-offset and coverage flags.
    bsdb::set32(out, 0x0C,
                (states.get(RS::DepthFunc) << 12) | (((word1 >> 12) & 0x1FFu) << 15) | (((word1 >> 21) & 0x3Fu) << 25));
    bsdb::set32(out, 0x10, states.get(RS::StencilTestEnable));
    bsdb::set32(out, 0x14, states.BlendColor);
    putFloat(out, 0x28, states.LineWidth);
    putFloat(out, 0x2C, states.PointSize);
    putFloat(out, 0x30, states.PolygonOffsetFactor);
    putFloat(out, 0x34, states.PolygonOffsetUnits);
    putFloat(out, 0x38, states.SampleCoverageValue);
    return out;
}

} // namespace makedata
} // namespace zanith
