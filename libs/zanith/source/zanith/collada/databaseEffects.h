#pragma once

// The value rules shared by material renderers and materials built from a
// scene database: render-state conversion, which value types a parameter type
// accepts, the texture matrix and the key a pass's program is registered under.

#include "zanith/core/CMatrix4.h"
#include "zanith/res/SRecord.h"
#include "zanith/video/material/SRenderState.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace collada {
namespace detail {

// Value type codes of database parameter values.
enum E_DATABASE_VALUE_TYPE : std::uint32_t
{
    EDVT_INT = 0,
    EDVT_FLOAT4X4 = 10,
    EDVT_MATRIX_TEXTURE = 11,
    EDVT_SAMPLER1D = 12,
    EDVT_SAMPLER_RECT = 16,
    EDVT_COLOR = 17,
    EDVT_COLORF = 18,
    EDVT_LIGHT = 19,
    EDVT_URL = 21,
    EDVT_TECHNIQUE = 22,
    EDVT_COUNT = 23
};

// The name of a database value type; "unknown" beyond the table.
const char* getDatabaseValueTypeName(std::uint32_t valueType);

// True when a parameter of that engine value type takes a value of that
// database value type.
bool acceptsValueType(std::uint32_t engineType, std::uint32_t valueType);

// The engine's render-state block from a pass's 60-byte render states.
video::detail::renderpass::SRenderState convertRenderStates(const res::SRecord& states);

// The texture matrix of (u, v, angle in degrees, su, sv), turning about (0.5, 0.5).
core::CMatrix4 makeTextureMatrix(float u, float v, float angle, float su, float sv);

// The registry key of the program of two sources and their headers; each
// part carries its length, so different splits never give one key.
std::string makeShaderKey(const char* vertexFile, const std::string& vertexHeader, const char* fragmentFile,
                          const std::string& fragmentHeader);

} // namespace detail
} // namespace collada
} // namespace zanith
