#pragma once

#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/shader/CUniformValueCache.h"
#include "zanith/video/shader/IShader.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace video {

// A GL program linked from a vertex and a fragment code object. Linking reads
// the program's interface back from GL: vertex attribute definitions bound to
// the engine's attribute types, parameter definitions with their properties,
// and the table of parameters that depend on each attribute. Every link after
// the first keeps the first link's parameter order, so that parameter ids
// held elsewhere stay valid.
class CGLSLShader : public IShader
{
public:
    // Creates the program, attaches both stages and links; when linking fails
    // the program is deleted and the shader stays not ready.
    CGLSLShader(std::uint16_t id, const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
                const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode, IVideoDriver* driver);
    ~CGLSLShader() override;

    bool link();
    // Compiles both stages again (results ignored) and links.
    bool relink();
    // Frees the tables; the first link's tables are kept for later links unless all.
    void resetTables(bool all);

    // The shader's own attributes, then the stages in groups "VertexShader" and
    // "FragmentShader".
    void serializeAttributes(io::IAttributes* out) const override;
    // Reads both stages' sources (creating code objects and a program where
    // there are none) and links again.
    void deserializeAttributes(io::IAttributes* in) override;
    // Deletes the program and lets go of both stages.
    void unload() override;

    std::uint32_t getProgram() const { return m_program; }
    bool isLinked() const { return m_linked != 0; }
    // Word i (i < attribute count) is the index of attribute i's list of
    // dependent parameters; the word after them ends the last list.
    const std::uint16_t* getAttributeParameterTable() const { return m_attributeParameters; }
    // What the program's uniforms hold, as the driver last sent them.
    CUniformValueCache& getUniformValues() { return m_uniformValues; }

private:
    struct STables
    {
        void* memory = nullptr;
        SShaderVertexAttributeDef* attributes = nullptr;
        std::uint32_t attributeCount = 0;
        SShaderParameterDef* parameters = nullptr;
        std::uint32_t parameterCount = 0;
        std::uint16_t automaticCount = 0;
        std::uint16_t* table = nullptr;
    };
    static void freeTables(STables& tables);
    void createProgram();

    boost::intrusive_ptr<CGLSLShaderCode> m_vertexCode;
    boost::intrusive_ptr<CGLSLShaderCode> m_fragmentCode;
    std::uint32_t m_program = 0;
    std::uint8_t m_linked = 0;
    CUniformValueCache m_uniformValues;
    STables m_tables;
    STables m_kept;
};

// The GLSL side of the OpenGL ES 2.0 driver: the GLSL version and the vertex
// attribute limit.
class CGLSLShaderHandler
{
public:
    // False below GL 2.0 (200) or GLSL 1.00; otherwise logs the GLSL version
    // and the binary shader formats.
    bool init(std::uint32_t glVersion);
    bool queryMaxVertexAttributes();

    std::uint32_t getGLSLVersion() const { return m_glslVersion; }
    std::uint32_t getMaxVertexAttributes() const { return m_maxVertexAttributes; }

protected:
    std::uint32_t m_glslVersion = 0;
    std::uint32_t m_maxVertexAttributes = 0;
};

} // namespace video
} // namespace zanith
