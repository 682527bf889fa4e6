/*
 * Links a vertex and a fragment stage into one GL program and turns the active attributes and
 * uniforms that GL reports into definition tables. link() builds them in local vectors, moves them
 * into one memory block owned by m_tables and then publishes pointers into it. When a later link
 * replaces the first layout, that layout moves to m_kept and fixes the parameter slots from then
 * on, so a parameter index keeps its meaning across relinks. unload() drops the program and the
 * stages, and deserializeAttributes() can bring them back. The handler reads GL limits and the
 * shading language version.
 */
#include "zanith/video/shader/CGLSLShader.h"

#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/material/SShaderParameterDef.h"
#include "zanith/video/material/SShaderParameterTypeInspection.h"
#include "zanith/video/material/SShaderVertexAttributeDef.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/shader/uniformProperties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace zanith {
namespace video {

namespace {

// Parameters of types 28 to 47, both ends included, have their SubID compared for the lowest light
// index in link().
constexpr std::uint8_t LightTypeFirst = 28;
constexpr std::uint8_t LightTypeLast = 47;

// Vertex value types of attribute definitions: 4 "Int", 6 "Float".
void attributeValueType(GLenum type, std::uint8_t& valueType, std::uint16_t& arraySize)
{
    // The component count goes into arraySize, not the array length GL reports: GL_FLOAT_VEC3
    // gives 6 and 3. Booleans count as ints. Types not listed, matrices among them, give 255 and
    // 0.
    switch (type) {
    case GL_FLOAT: valueType = 6; arraySize = 1; return;
    case GL_FLOAT_VEC2: valueType = 6; arraySize = 2; return;
    case GL_FLOAT_VEC3: valueType = 6; arraySize = 3; return;
    case GL_FLOAT_VEC4: valueType = 6; arraySize = 4; return;
    case GL_INT: case GL_BOOL: valueType = 4; arraySize = 1; return;
    case GL_INT_VEC2: case GL_BOOL_VEC2: valueType = 4; arraySize = 2; return;
    case GL_INT_VEC3: case GL_BOOL_VEC3: valueType = 4; arraySize = 3; return;
    case GL_INT_VEC4: case GL_BOOL_VEC4: valueType = 4; arraySize = 4; return;
    default: valueType = 255; arraySize = 0; return;
    }
}

// GL types that OpenGL ES 2.0 headers do not name.
constexpr GLenum GLSampler1D = 0x8B5D;
constexpr GLenum GLSampler3D = 0x8B5F;
constexpr GLenum GLSampler1DShadow = 0x8B61;
constexpr GLenum GLSampler2DShadow = 0x8B62;
constexpr GLenum GLSampler2DRect = 0x8B63;

std::uint8_t uniformValueType(GLenum type)
{
    // Booleans share the int value types, and the shadow samplers share the type of the plain
    // sampler of their dimension, so a definition does not tell them apart. A uniform of a type
    // not listed still gets a definition, with ESPVT_UNKNOWN.
    switch (type) {
    case GL_INT: case GL_BOOL: return ESPVT_INT;
    case GL_INT_VEC2: case GL_BOOL_VEC2: return ESPVT_INT2;
    case GL_INT_VEC3: case GL_BOOL_VEC3: return ESPVT_INT3;
    case GL_INT_VEC4: case GL_BOOL_VEC4: return ESPVT_INT4;
    case GL_FLOAT: return ESPVT_FLOAT;
    case GL_FLOAT_VEC2: return ESPVT_FLOAT2;
    case GL_FLOAT_VEC3: return ESPVT_FLOAT3;
    case GL_FLOAT_VEC4: return ESPVT_FLOAT4;
    case GL_FLOAT_MAT2: return ESPVT_FLOAT2X2;
    case GL_FLOAT_MAT3: return ESPVT_FLOAT3X3;
    case GL_FLOAT_MAT4: return ESPVT_FLOAT4X4;
    case GLSampler1D: case GLSampler1DShadow: return ESPVT_SAMPLER1D;
    case GL_SAMPLER_2D: case GLSampler2DShadow: return ESPVT_SAMPLER2D;
    case GLSampler3D: return ESPVT_SAMPLER3D;
    case GL_SAMPLER_CUBE: return ESPVT_SAMPLER_CUBE;
    case GLSampler2DRect: return ESPVT_SAMPLER_RECT;
    default: return ESPVT_UNKNOWN;
    }
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glsl().getProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
    GLsizei written = 0;
    glsl().getProgramInfoLog(program, length, &written, log.data());
    // A written count outside 1 to length gives an empty string instead of a read past the buffer.
    return std::string(log.data(), static_cast<std::size_t>(written > 0 && written <= length ? written : 0));
}

// Rounds up to a multiple of alignment, which must not be 0: 10 with alignment 8 gives 17 / 8 * 8
// = 16, and 16 stays 16.
std::size_t glslShaderAlignUp(std::size_t value, std::size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

} // namespace

// A failed link still leaves a constructed object, with m_ready and m_program at 0.
// deserializeAttributes() tests for that 0 and makes a new program.
CGLSLShader::CGLSLShader(std::uint16_t id, const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
                         const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode, IVideoDriver* driver)
    : IShader(id, name, driver), m_vertexCode(vertexCode), m_fragmentCode(fragmentCode)
{
    createProgram();
    m_hasDiscard = m_fragmentCode && m_fragmentCode->hasDiscard() ? 1 : 0;
    if (!link()) {
        resetTables(false);
        glsl().deleteProgram(m_program);
        m_program = 0;
    }
}

CGLSLShader::~CGLSLShader()
{
    if (m_program)
        glsl().deleteProgram(m_program);
    resetTables(true);
}

// Either stage may be null and is then not attached. Attachments last as long as the program, so
// relink() does not repeat this step.
void CGLSLShader::createProgram()
{
    m_program = glsl().createProgram();
    if (m_vertexCode)
        glsl().attachShader(m_program, m_vertexCode->getShaderObject());
    if (m_fragmentCode)
        glsl().attachShader(m_program, m_fragmentCode->getShaderObject());
}

// The definitions were built by placement new in one raw block, so their destructors have to run
// by hand before the block is released. Clearing the record afterwards prevents a second release.
void CGLSLShader::freeTables(STables& tables)
{
    for (std::uint32_t i = 0; i < tables.attributeCount; ++i)
        tables.attributes[i].~SShaderVertexAttributeDef();
    for (std::uint32_t i = 0; i < tables.parameterCount; ++i)
        tables.parameters[i].~SShaderParameterDef();
    ::operator delete(tables.memory);
    tables = STables();
}

// With all false, the first layout moves to m_kept and later ones are freed; with all true, both
// the current and the kept tables go. The published pointers are cleared either way, because they
// point into the block.
void CGLSLShader::resetTables(bool all)
{
    if (m_tables.memory) {
        if (!all && !m_kept.memory)
            m_kept = m_tables; // the first link's layout stays for later links
        else
            freeTables(m_tables);
        // The assignment to m_kept copies only pointers, so m_tables must forget the block or it
        // would have two owners.
        m_tables = STables();
    }
    m_vertexAttributes = nullptr;
    m_vertexAttributeCount = 0;
    m_stages[0] = SStage();
    m_attributeParameters = nullptr;
    if (all && m_kept.memory)
        freeTables(m_kept);
    m_vertexAttributeMask = 0;
}

// On failure m_ready stays 0. A failed link status returns before resetTables(), so earlier tables
// stay published; the failures after that call leave no current tables.
bool CGLSLShader::link()
{
    m_ready = 0;
    // A linked program starts with uniforms of its own.
    m_uniformValues.clear();
    glsl().linkProgram(m_program);
    // Starting from GL_FALSE, a query that writes nothing counts as a failed link.
    GLint status = GL_FALSE;
    glsl().getProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        os::Printer::logf(3, "%s : GLSL shader program failed to link\n%s", getName(), programLog(m_program).c_str());
        return false;
    }
    GLint logLength = 0;
    glsl().getProgramiv(m_program, GL_INFO_LOG_LENGTH, &logLength);
    // A length of 1 is just the terminating zero, so an empty log is not printed.
    if (logLength > 1)
        os::Printer::logf(2, "%s : GLSL shader program has warnings\n%s", getName(), programLog(m_program).c_str());

    GLint attributeCount = 0;
    GLint uniformCount = 0;
    glsl().getProgramiv(m_program, GL_ACTIVE_ATTRIBUTES, &attributeCount);
    glsl().getProgramiv(m_program, GL_ACTIVE_UNIFORMS, &uniformCount);
    // The counts end up in 8 bits for attributes and 16 bits for parameters, hence the limits 255
    // and 65535.
    attributeCount = std::clamp<GLint>(attributeCount, 0, 255);
    uniformCount = std::clamp<GLint>(uniformCount, 0, 0xFFFF);
    resetTables(false);

    // A program without attributes or without uniforms reports a name length of
    // 0 for them: only a missing length where names exist is a failure.
    GLint attributeNameLength = 0;
    glsl().getProgramiv(m_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &attributeNameLength);
    if (attributeCount > 0 && attributeNameLength <= 0) {
        os::Printer::log(getName(), "failed to find attribute information", 3);
        return false;
    }
    GLint uniformNameLength = 0;
    glsl().getProgramiv(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &uniformNameLength);
    if (uniformCount > 0 && uniformNameLength <= 0) {
        os::Printer::log(getName(), "failed to find uniform information", 3);
        return false;
    }

    const std::uint32_t A = static_cast<std::uint32_t>(attributeCount);
    const std::uint32_t U = static_cast<std::uint32_t>(uniformCount);
    // Once a layout is kept, the table has as many slots as the first link had, whatever the
    // program reports now. A slot that no uniform matches keeps its default definition.
    const std::uint32_t P = m_kept.memory ? m_kept.parameterCount : U;
    std::vector<SShaderVertexAttributeDef> attributes(A);
    std::vector<SShaderParameterDef> parameters(P);
    std::uint32_t mask = 0;

    std::vector<GLchar> name(static_cast<std::size_t>(std::max(attributeNameLength, uniformNameLength)) + 1, '\0');
    for (std::uint32_t i = 0; i < A; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        std::fill(name.begin(), name.end(), '\0');
        glsl().getActiveAttrib(m_program, i, static_cast<GLsizei>(name.size() - 1), &length, &size, &type, name.data());
        const std::uint8_t attributeType = getVertexAttributeByName(name.data());
        // An attribute without a known name keeps the default definition
        // (type 255): it sorts last and matches no attribute type.
        if (attributeType > 29)
            continue;
        std::uint8_t valueType = 255;
        std::uint16_t arraySize = 0;
        attributeValueType(type, valueType, arraySize);
        const GLint location = glsl().getAttribLocation(m_program, name.data());
        attributes[i] = SShaderVertexAttributeDef(name.data(), attributeType, valueType, arraySize,
                                                  static_cast<std::uint16_t>(location), 0xFFFF);
        // Types that get here are at most 29, so the shift fits 32 bits. Attributes of types 0 and
        // 3 give the mask 0x9.
        mask |= 1u << attributeType;
    }
    // The header of the attribute parameter table is indexed by position in this order, so the
    // sort has to be done before that table is built.
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const SShaderVertexAttributeDef& a, const SShaderVertexAttributeDef& b) { return a.Type < b.Type; });

    // Stays 255 when no parameter has a light type.
    std::uint8_t lowestLight = 255;
    for (std::uint32_t j = 0; j < U; ++j) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        std::fill(name.begin(), name.end(), '\0');
        glsl().getActiveUniform(m_program, j, static_cast<GLsizei>(name.size() - 1), &length, &size, &type, name.data());
        length = std::clamp<GLsizei>(length, 0, static_cast<GLsizei>(name.size() - 1));
        // GL reports an array uniform with the suffix of its first element: "bones[0]" has length
        // 8, so a zero at index 5 leaves "bones". With a size of 1 the suffix stays in the name.
        if (size > 1 && length > 3 && std::strcmp(name.data() + length - 3, "[0]") == 0)
            name[static_cast<std::size_t>(length) - 3] = '\0';
        // Asked before the properties are split off, because GL knows the uniform only by its
        // whole name.
        const GLint location = glsl().getUniformLocation(m_program, name.data());
        const char* properties = detail::splitUniformProperties(name.data());
        const std::uint8_t valueType = uniformValueType(type);
        const std::uint16_t arraySize = static_cast<std::uint16_t>(size);

        SShaderParameterDef* slot = nullptr;
        if (!m_kept.memory) {
            slot = &parameters[j];
        } else {
            // A uniform returns to its old slot only if name, value type and array size all agree.
            // One whose array size changed is therefore left out like a new one.
            for (std::uint32_t k = 0; k < m_kept.parameterCount && !slot; ++k) {
                const SShaderParameterDef& kept = m_kept.parameters[k];
                if (kept.Name && std::strcmp(kept.getName(), name.data()) == 0 && kept.ValueType == valueType
                    && kept.ArraySize == arraySize)
                    slot = &parameters[k];
            }
            if (!slot)
                continue; // not in the first link's layout: left out
        }
        *slot = SShaderParameterDef(name.data(), 0xFF, valueType, arraySize, static_cast<std::uint32_t>(location), 0xFF,
                                    0xFFFF, 0);
        // The light test below reads Type and SubID, so it has to follow the parsing.
        detail::parseUniformProperties(*slot, properties, attributes.data(), A);
        if (slot->Type >= LightTypeFirst && slot->Type <= LightTypeLast && slot->SubID < lowestLight)
            lowestLight = slot->SubID;
    }

    detail::assignTextureUnits(parameters.data(), P);
    // Grouping runs for the first layout only. Later links take over its count, so the slots
    // matched by name above are not grouped again.
    const std::uint16_t automaticCount =
        m_kept.memory ? m_kept.automaticCount : detail::groupAutomaticParameters(parameters.data(), P);
    if (!detail::linkTexCoordTransforms(parameters.data(), P, attributes.data(), A))
        return false;

    // The attribute parameter table: a header of A + 1 word indexes, then per
    // attribute its linked parameter and the textures sampled with it.
    std::vector<std::vector<std::uint16_t>> lists(A);
    // The lists hold parameter indexes, so they can be filled only after grouping has settled the
    // order.
    for (std::uint32_t i = 0; i < A; ++i)
        if (attributes[i].ParameterLink != 0xFFFF)
            lists[i].push_back(attributes[i].ParameterLink);
    for (std::uint32_t k = 0; k < P; ++k) {
        if (parameters[k].Type != ESPT_TEXTURE || parameters[k].Extra == 0xFFFF)
            continue;
        // A texture joins the first attribute whose type equals its Extra; without a match it
        // appears in no list.
        for (std::uint32_t i = 0; i < A; ++i) {
            if (attributes[i].Type == parameters[k].Extra) {
                lists[i].push_back(static_cast<std::uint16_t>(k));
                break;
            }
        }
    }
    // Attribute i owns the words from table[i] up to, but not including, table[i + 1]. With two
    // attributes, the first listing parameters 7 and 9 and the second none, the table is 3, 5, 5,
    // 7, 9.
    std::vector<std::uint16_t> table(A + 1);
    for (std::uint32_t i = 0; i < A; ++i) {
        table[i] = static_cast<std::uint16_t>(table.size());
        table.insert(table.end(), lists[i].begin(), lists[i].end());
    }
    table[A] = static_cast<std::uint16_t>(table.size());

    // One block: attribute definitions, parameter definitions, the table.
    const std::size_t parametersAt = glslShaderAlignUp(A * sizeof(SShaderVertexAttributeDef), alignof(SShaderParameterDef));
    const std::size_t tableAt = glslShaderAlignUp(parametersAt + P * sizeof(SShaderParameterDef), alignof(std::uint16_t));
    STables tables;
    // The table has its closing word even without attributes, so memory is not null after a
    // successful link. That is why m_kept.memory can serve as the test for a kept layout.
    tables.memory = ::operator new(tableAt + table.size() * sizeof(std::uint16_t));
    char* base = static_cast<char*>(tables.memory);
    tables.attributes = reinterpret_cast<SShaderVertexAttributeDef*>(base);
    for (std::uint32_t i = 0; i < A; ++i)
        new (&tables.attributes[i]) SShaderVertexAttributeDef(std::move(attributes[i]));
    tables.attributeCount = A;
    tables.parameters = reinterpret_cast<SShaderParameterDef*>(base + parametersAt);
    for (std::uint32_t k = 0; k < P; ++k)
        new (&tables.parameters[k]) SShaderParameterDef(std::move(parameters[k]));
    tables.parameterCount = P;
    tables.automaticCount = automaticCount;
    tables.table = reinterpret_cast<std::uint16_t*>(base + tableAt);
    std::copy(table.begin(), table.end(), tables.table);
    m_tables = tables;

    m_vertexAttributes = tables.attributes;
    m_vertexAttributeCount = static_cast<std::uint8_t>(A);
    m_stages[0].parameters = tables.parameters;
    m_stages[0].count = static_cast<std::uint16_t>(P);
    m_stages[0].automaticCount = automaticCount;
    m_attributeParameters = tables.table;
    m_vertexAttributeMask = mask;
    m_lowestLightIndex = lowestLight;
    m_ready = 1;
    // link() clears m_ready at its start but not m_linked, which therefore still records an
    // earlier success after a failed relink.
    m_linked = 1;
    return true;
}

// Compile results are not looked at here; the return value is that of link(). The stages are
// compiled first because linking uses their compiled state.
bool CGLSLShader::relink()
{
    if (m_vertexCode)
        m_vertexCode->compile(nullptr);
    if (m_fragmentCode)
        m_fragmentCode->compile(nullptr);
    return link();
}

// Writes the base class's values first, then one group per stage. A null stage writes no group.
void CGLSLShader::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    IShader::serializeAttributes(out);
    if (m_vertexCode) {
        out->enterGroup("VertexShader");
        m_vertexCode->serializeAttributes(out);
        out->leaveGroup();
    }
    if (m_fragmentCode) {
        out->enterGroup("FragmentShader");
        m_fragmentCode->serializeAttributes(out);
        out->leaveGroup();
    }
}

// Reads both stage groups and creates a stage that is null, so both exist afterwards. The new code
// is compiled and linked only once both groups have been read.
void CGLSLShader::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    in->enterGroup("VertexShader");
    if (!m_vertexCode)
        m_vertexCode = new CGLSLShaderCode(getVideoDriver());
    m_vertexCode->deserializeAttributes(in);
    in->leaveGroup();
    in->enterGroup("FragmentShader");
    if (!m_fragmentCode)
        m_fragmentCode = new CGLSLShaderCode(getVideoDriver());
    m_fragmentCode->deserializeAttributes(in);
    in->leaveGroup();
    // After unload there is no program to link: make one for the new stages.
    if (!m_program)
        createProgram();
    relink();
}

// The definition tables are not released here; a later link or the destructor deals with them. The
// stage objects live on if someone else holds a reference.
void CGLSLShader::unload()
{
    if (m_program)
        glsl().deleteProgram(m_program);
    m_program = 0;
    m_uniformValues.clear();
    m_vertexCode.reset();
    m_fragmentCode.reset();
}

bool CGLSLShaderHandler::queryMaxVertexAttributes()
{
    GLint value = 0;
    glsl().getIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
    // Without a positive answer from GL the limit is stored as 0, and the method still returns
    // true.
    m_maxVertexAttributes = value > 0 ? static_cast<std::uint32_t>(value) : 0;
    return true;
}

// Returns false when glVersion is below 200 or when no shading language version of at least 100
// can be read. The binary shader formats are only logged and do not affect the result.
bool CGLSLShaderHandler::init(std::uint32_t glVersion)
{
    if (glVersion < 200)
        return false;
    const char* text = reinterpret_cast<const char*>(glsl().getString(GL_SHADING_LANGUAGE_VERSION));
    // Skips the words before the number: "OpenGL ES GLSL ES 3.20" is read from "3.20" and becomes
    // 100 * 3 + 20 = 320.
    while (text && *text && (*text < '0' || *text > '9'))
        ++text;
    unsigned major = 0;
    unsigned minor = 0;
    const int read = text && *text ? std::sscanf(text, "%u.%u", &major, &minor) : 0;
    m_glslVersion = read >= 1 ? 100 * major + (read >= 2 ? minor : 0) : 0;
    // A null text or one without digits gives version 0 and ends here, so text can be printed
    // below.
    if (m_glslVersion <= 99)
        return false;
    os::Printer::logf(1, "    GLSL|ES version: %s", text);
    GLint formatCount = 0;
    glsl().getIntegerv(GL_NUM_SHADER_BINARY_FORMATS, &formatCount);
    os::Printer::logf(1, "    GLSL|ES number of binary shader format supported: %d", formatCount);
    if (formatCount >= 1) {
        // GL writes one value per format, so the vector must have formatCount elements before the
        // query.
        std::vector<GLint> formats(static_cast<std::size_t>(formatCount));
        glsl().getIntegerv(GL_SHADER_BINARY_FORMATS, formats.data());
        for (GLint format : formats)
            os::Printer::logf(1, "     - Shader binary format: 0x%04x", static_cast<unsigned>(format));
    }
    return true;
}

} // namespace video
} // namespace zanith
