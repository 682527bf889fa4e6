/*
 * Packs the small render states into two words and converts the whole block to and from named
 * attributes. One table gives the bit position of each packed field, and get and set go through
 * it. A second table gives each attribute's name, kind and storage, and drives both writing and
 * reading, so the two directions cannot drift apart. Enumerations travel by name through the
 * driver's literal lists and are stored as indices into them.
 */
#include "zanith/video/material/SRenderState.h"

#include "zanith/io/IAttributes.h"
#include "zanith/video/SColor.h"
#include "zanith/video/driverNames.h"

#include <cstring>

namespace zanith {
namespace video {

namespace {

struct SFieldLayout
{
    std::uint8_t word;
    std::uint8_t shift;
    std::uint8_t width;
};

using RS = detail::renderpass::SRenderState;

// Indexed by E_FIELD, so the rows must follow the enumeration's order. A field added there without
// a row here would get width 0: get would return 0 and set would do nothing. Fields must not
// overlap, and bits 28 to 31 of word 1 belong to none.
const SFieldLayout Layout[RS::FieldCount] = {
    {0, 0, 4},  {0, 4, 4},  {0, 8, 8},  {0, 16, 8}, {0, 24, 3}, {0, 27, 3}, {0, 30, 2}, // word 0
    {1, 0, 3},  {1, 3, 3},  {1, 6, 3},  {1, 9, 3},  {1, 12, 2}, {1, 14, 2},             // word 1 fields
    {1, 16, 1}, {1, 17, 1}, {1, 18, 1}, {1, 19, 1}, {1, 20, 1}, {1, 21, 1}, {1, 22, 1}, // word 1 flags
    {1, 23, 1}, {1, 24, 1}, {1, 25, 1}, {1, 26, 1}, {1, 27, 1},
};

// For DepthFunc, width 3 at shift 27, this is 7 << 27, or 0x38000000. The width must stay below
// 32, or the shift that builds the mask is undefined.
std::uint32_t fieldMask(RS::E_FIELD field) { return ((1u << Layout[field].width) - 1u) << Layout[field].shift; }

// What one attribute is: its name, its kind and where it goes.
enum E_KIND : std::uint8_t
{
    Bool,
    Enum,
    Int,
    Float,
    Color
};

struct SAttributeEntry
{
    const char* name;
    E_KIND kind;
    std::uint8_t field;            // packed field, for bools, enums and ints
    const char* const* (*literals)(); // for enums
    float RS::*value;              // for floats
};

// Row order is the order in which attributes are written and read. The 0 in the field column of
// Float and Color rows is only a filler; it equals BlendFactorSrc, so the field may be used only
// after checking the kind. Color rows carry no member pointer because BlendColor is the only
// colour.
const SAttributeEntry Attributes[] = {
    {"BlendEnable", Bool, RS::BlendEnable, nullptr, nullptr},
    {"BlendColor", Color, 0, nullptr, nullptr},
    {"BlendEquation", Enum, RS::BlendEquation, getBlendEquationNames, nullptr},
    {"BlendFactorSrc", Enum, RS::BlendFactorSrc, getBlendFactorNames, nullptr},
    {"BlendFactorDest", Enum, RS::BlendFactorDest, getBlendFactorNames, nullptr},
    {"CullFaceEnable", Bool, RS::CullFaceEnable, nullptr, nullptr},
    {"CullFace", Enum, RS::CullFace, getCullFaceNames, nullptr},
    {"FrontFace", Enum, RS::FrontFace, getFrontFaceNames, nullptr},
    {"DepthTestEnable", Bool, RS::DepthTestEnable, nullptr, nullptr},
    {"DepthFunc", Enum, RS::DepthFunc, getCompareFunctionNames, nullptr},
    {"DepthMask", Bool, RS::DepthMask, nullptr, nullptr},
    {"LineWidth", Float, 0, nullptr, &RS::LineWidth},
    {"PointSize", Float, 0, nullptr, &RS::PointSize},
    {"PolygonModeFront", Enum, RS::PolygonModeFront, getPolygonModeNames, nullptr},
    {"PolygonModeBack", Enum, RS::PolygonModeBack, getPolygonModeNames, nullptr},
    {"PolygonOffsetFillEnable", Bool, RS::PolygonOffsetFillEnable, nullptr, nullptr},
    {"PolygonOffsetLineEnable", Bool, RS::PolygonOffsetLineEnable, nullptr, nullptr},
    {"PolygonOffsetPointEnable", Bool, RS::PolygonOffsetPointEnable, nullptr, nullptr},
    {"PolygonOffsetFactor", Float, 0, nullptr, &RS::PolygonOffsetFactor},
    {"PolygonOffsetUnits", Float, 0, nullptr, &RS::PolygonOffsetUnits},
    {"SampleAlphaToCoverageEnable", Bool, RS::SampleAlphaToCoverageEnable, nullptr, nullptr},
    {"SampleCoverageEnable", Bool, RS::SampleCoverageEnable, nullptr, nullptr},
    {"SampleCoverageInvert", Bool, RS::SampleCoverageInvert, nullptr, nullptr},
    {"SampleCoverageValue", Float, 0, nullptr, &RS::SampleCoverageValue},
    {"StencilTestEnable", Bool, RS::StencilTestEnable, nullptr, nullptr},
    {"StencilFunc", Enum, RS::StencilFunc, getCompareFunctionNames, nullptr},
    {"StencilFuncRef", Int, RS::StencilFuncRef, nullptr, nullptr},
    {"StencilFuncMask", Int, RS::StencilFuncMask, nullptr, nullptr},
    {"StencilOpFail", Enum, RS::StencilOpFail, getStencilOperationNames, nullptr},
    {"StencilOpZFail", Enum, RS::StencilOpZFail, getStencilOperationNames, nullptr},
    {"StencilOpZPass", Enum, RS::StencilOpZPass, getStencilOperationNames, nullptr},
};

} // namespace

namespace detail {
namespace renderpass {

// Masks before shifting down, so neighbouring fields drop out. With the default Word0 of
// 0x18FF0001, DepthFunc gives 0x18000000 >> 27, which is 3.
std::uint32_t SRenderState::get(E_FIELD field) const
{
    const std::uint32_t word = Layout[field].word ? Word1 : Word0;
    return (word & fieldMask(field)) >> Layout[field].shift;
}

void SRenderState::set(E_FIELD field, std::uint32_t value)
{
    std::uint32_t& word = Layout[field].word ? Word1 : Word0;
    // Clears the field, then merges the shifted value under the same mask, so excess high bits are
    // lost: 9 stored in the 3-bit BlendEquation becomes 1.
    word = (word & ~fieldMask(field)) | ((value << Layout[field].shift) & fieldMask(field));
}

std::uint32_t SRenderState::width(E_FIELD field) { return Layout[field].width; }

// Compares bits, not numbers: 0.0f and -0.0f differ, while identical NaNs are equal. This relies
// on the block having no padding, which its eight four-byte members ensure.
bool SRenderState::operator==(const SRenderState& o) const { return std::memcmp(this, &o, sizeof o) == 0; }

void SRenderState::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    for (const SAttributeEntry& a : Attributes) {
        // Meaningful for Bool, Enum and Int rows only; the other kinds leave it unused.
        const auto field = static_cast<E_FIELD>(a.field);
        switch (a.kind) {
        case Bool: out->addBool(a.name, get(field) != 0, false); break;
        case Enum: out->addEnumByIndex(a.name, static_cast<int>(get(field)), a.literals(), false); break;
        case Int: out->addInt(a.name, static_cast<int>(get(field)), false); break;
        case Float: out->addFloat(a.name, this->*a.value, false); break;
        case Color: out->addColor(a.name, SColor(BlendColor), false); break;
        }
    }
}

void SRenderState::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    for (const SAttributeEntry& a : Attributes) {
        const auto field = static_cast<E_FIELD>(a.field);
        switch (a.kind) {
        // Unlike enumerations, the other kinds have no guard: whatever the getter returns replaces
        // the current value.
        case Bool: set(field, in->getBool(a.name) ? 1u : 0u); break;
        case Enum: {
            // "Separate" (8) does not fit a 3-bit field and a missing name gives
            // -1: either keeps the field rather than spilling into its neighbours.
            const int index = in->getEnumIndex(a.name, a.literals());
            // The limit follows the field's width: the one-bit FrontFace takes 0 and 1, the
            // two-bit CullFace 0 to 3. Without this check, set would cut a larger index down to a
            // different, valid-looking one.
            if (index >= 0 && static_cast<std::uint32_t>(index) < (1u << width(field)))
                set(field, static_cast<std::uint32_t>(index));
            break;
        }
        // Both Int fields are eight bits wide, so only the low byte is kept: 300 becomes 44 and -1
        // becomes 255.
        case Int: set(field, static_cast<std::uint32_t>(in->getInt(a.name)) & 0xFFu); break;
        case Float: this->*a.value = in->getFloat(a.name); break;
        case Color: BlendColor = in->getColor(a.name).color; break;
        }
    }
}

} // namespace renderpass
} // namespace detail
} // namespace video
} // namespace zanith
