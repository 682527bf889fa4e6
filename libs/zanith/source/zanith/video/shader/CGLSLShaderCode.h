#pragma once

#include "zanith/video/shader/IShaderCode.h"

#include <cstdint>
#include <string>

namespace zanith {
namespace video {

class IVideoDriver;

// One GLSL stage compiled into a GL shader object.
class CGLSLShaderCode : public IShaderCode
{
public:
    // Types of the shader type list: 6 "GLSL ES Vertex", 19 "GLSL ES Fragment";
    // every type below 9 is a vertex type.
    enum : std::uint32_t { EST_GLSL_ES_VERTEX = 6, EST_GLSL_ES_FRAGMENT = 19 };

    // Sets the null-terminated array of sources on a new shader object of the
    // type's stage and compiles it.
    CGLSLShaderCode(const char* name, const char* const* sources, std::uint32_t shaderType, IVideoDriver* driver,
                    bool hasDiscard);
    // An empty code object that receives deserializeAttributes.
    explicit CGLSLShaderCode(IVideoDriver* driver);
    ~CGLSLShaderCode() override;

    void setSource(std::uint32_t glStage, const char* const* sources, std::uint32_t count);
    // Compiles once: false when already compiled or when compiling failed. The
    // log of a failure (and of a compile with warnings) is appended to
    // errorText when given.
    bool compile(std::string* errorText = nullptr);

    // "Type" (6 or 19), "Code" (the whole source) and "Options" (empty).
    void serializeAttributes(io::IAttributes* out) const override;
    // Reads "Options", "Code" and "Type" and sets them as the source; does not compile.
    void deserializeAttributes(io::IAttributes* in) override;

    IVideoDriver* getVideoDriver() const { return m_driver; }
    std::uint32_t getShaderObject() const { return m_shader; }
    bool isCompiled() const { return m_compiled != 0; }
    bool hasDiscard() const { return m_hasDiscard != 0; }

private:
    IVideoDriver* m_driver;
    std::uint32_t m_shader = 0;
    std::uint8_t m_compiled = 0;
    std::uint8_t m_hasDiscard = 0;
};

} // namespace video
} // namespace zanith
