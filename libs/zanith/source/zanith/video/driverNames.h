#pragma once

// Display names of the driver's enumerations. Every table lists the names in
// enumeration order and ends with a null entry, so that it also serves as the
// literals of an enumeration attribute.

#include <cstddef>
#include <cstdint>

namespace zanith {
namespace video {

// Buffer kinds "Vertex" to "Vertex State Collection" (null at 6) and buffer
// usages "Static" to "None" (null at 5). A usage outside the table (255 for
// an unset one) prints as "unknown" (getBufferUsageNameOrUnknown).
const char* const* getBufferKindNames();
const char* const* getBufferUsageNames();
const char* getBufferUsageNameOrUnknown(std::uint32_t usage);
const char* const* getIndexTypeNames();
const char* const* getPrimitiveTypeNames();
const char* const* getDefaultMaterialNames();
const char* const* getShaderParameterTypeNames();
const char* const* getTextureTypeNames();
const char* const* getTextureLayoutNames();
const char* const* getTextureFilterNames();
const char* const* getTextureWrapNames();
const char* const* getVertexAttributeNames();
const char* const* getVertexAttributeValueTypeNames();
const char* const* getAntialiasingSettingNames();
const char* const* getCullingModeNames();
const char* const* getGUIAlignmentNames();
const char* const* getGUIElementTypeNames();
const char* const* getLightTypeNames();
const char* const* getQueryTypeNames();
const char* const* getBlendFactorNames();
const char* const* getBlendEquationNames();
const char* const* getCullFaceNames();
const char* const* getFrontFaceNames();
const char* const* getCompareFunctionNames();
const char* const* getPolygonModeNames();
const char* const* getStencilOperationNames();
const char* const* getShaderProfileNames();
// 142 parameter semantics, "Constant" to "Irradiance Specular Intensity".
const char* const* getShaderParameterSemanticNames();
// 543 OpenGL extension names, indexed by the driver's extension numbers.
const char* const* getGLExtensionNames();

// The semantic of a parameter name, or 255: a leading "zanith_" is skipped,
// bracketed text and digits are dropped and the rest lower-cased; unless exact,
// the text after the last underscore (not the first character) is tried as a
// suffix ("_size", "_width" ...) before the whole name.
std::uint8_t getShaderParameterSemantic(const char* name, bool exact = false);
// The shader parameter value type of a base type with a component count, or 255.
std::uint8_t getShaderParameterType(std::uint8_t baseType, std::uint32_t components);
// The vertex attribute of a name (lower-cased whole), or 255.
std::uint8_t getVertexAttributeByName(const char* name);
// "GLSL ES Vertex" (6) and "GLSL ES Fragment" (19).
bool isGLSLESShaderProfile(std::uint32_t profile);

namespace detail {

struct SNameAndValue
{
    const char* Name;
    std::uint8_t Value;
};

// Sorted by name in strcmp order.
extern const SNameAndValue SemanticDictionary[];
extern const std::size_t SemanticDictionarySize;
extern const SNameAndValue SemanticSuffixes[];
extern const std::size_t SemanticSuffixesSize;

} // namespace detail

// The vertex attribute dictionary, sorted by name in strcmp order.
extern const detail::SNameAndValue VertexAttributeDictionnary[];
extern const detail::SNameAndValue* const VertexAttributeDictionnaryEnd;

} // namespace video
} // namespace zanith
