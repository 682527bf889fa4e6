/*
 * Wraps one GL shader object. Source text goes in through setSource, compile turns it into a
 * usable stage, and the attribute methods read the text back from GL or replace it. The class
 * keeps no copy of the source or the stage, so both are asked from the GL object when needed. GL
 * calls go through the one function table that glsl() returns. The compiled flag makes compile a
 * one-time step until deserializeAttributes clears it.
 */
#include "zanith/video/shader/CGLSLShaderCode.h"

#include "zanith/io/IAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/video/gl/SGLSLFunctions.h"
#include "zanith/video/driverNames.h"

#include <EGL/egl.h>

#include <cstring>
#include <vector>

namespace zanith {
namespace video {

SGLSLFunctions& glsl()
{
    // Built on the first call and shared by every caller after that.
    static SGLSLFunctions functions;
    return functions;
}

void* SGLSLFunctions::getEGLProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

namespace {

std::string readShaderLog(GLuint shader)
{
    GLint length = 0;
    glsl().getShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    // The extra byte keeps the text terminated whatever GL writes.
    std::vector<GLchar> log(static_cast<std::size_t>(length) + 1, '\0');
    GLsizei written = 0;
    glsl().getShaderInfoLog(shader, length, &written, log.data());
    // GL reports the written count without the terminator; a count outside the buffer gives an
    // empty log.
    return std::string(log.data(), static_cast<std::size_t>(written > 0 && written <= length ? written : 0));
}

} // namespace

CGLSLShaderCode::CGLSLShaderCode(const char* name, const char* const* sources, std::uint32_t shaderType,
                                 IVideoDriver* driver, bool hasDiscard)
    : IShaderCode(name), m_driver(driver), m_hasDiscard(hasDiscard ? 1 : 0)
{
    std::uint32_t count = 0;
    // A null array counts as zero strings.
    while (sources && sources[count])
        ++count;
    setSource(shaderType == EST_GLSL_ES_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, sources, count);
    compile(nullptr);
}

CGLSLShaderCode::CGLSLShaderCode(IVideoDriver* driver) : IShaderCode(""), m_driver(driver) {}

CGLSLShaderCode::~CGLSLShaderCode()
{
    if (m_shader)
        glsl().deleteShader(m_shader);
}

void CGLSLShaderCode::setSource(std::uint32_t glStage, const char* const* sources, std::uint32_t count)
{
    if (!m_shader)
        m_shader = glsl().createShader(glStage);
    // Null lengths mean that each string must be null-terminated. GL copies the text, so the
    // caller may free its strings afterwards.
    glsl().shaderSource(m_shader, static_cast<GLsizei>(count), sources, nullptr);
}

bool CGLSLShaderCode::compile(std::string* errorText)
{
    if (m_compiled)
        return false;
    glsl().compileShader(m_shader);
    GLint status = GL_FALSE;
    GLint logLength = 0;
    glsl().getShaderiv(m_shader, GL_COMPILE_STATUS, &status);
    glsl().getShaderiv(m_shader, GL_INFO_LOG_LENGTH, &logLength);
    // The log length includes the terminator, so 0 or 1 means there is no text to report.
    if (status == GL_TRUE && logLength < 2) {
        m_compiled = 1;
        return true;
    }
    const std::string log = readShaderLog(m_shader);
    GLint stage = 0;
    glsl().getShaderiv(m_shader, GL_SHADER_TYPE, &stage);
    const bool vertex = stage == GL_VERTEX_SHADER;
    if (status == GL_TRUE) {
        // A log without this exact upper-case word is dropped, and the compile still counts as a
        // success.
        if (log.find("WARNING") != std::string::npos) {
            // "fargment" is the engine's own wording of this message.
            os::Printer::logf(2, "compiling GLSL %s shader \"%s\": warnings:\n%s", vertex ? "vertex" : "fargment",
                              getName(), log.c_str());
            if (errorText)
                *errorText += log;
        }
        m_compiled = 1;
        return true;
    }
    os::Printer::logf(3, "compiling GLSL %s shader \"%s\": failed:\n%s", vertex ? "vertex" : "fragment", getName(),
                      log.c_str());
    if (errorText)
        *errorText += log;
    // The flag stays 0 here, so a later call compiles again instead of returning early.
    return false;
}

void CGLSLShaderCode::serializeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    GLint stage = 0;
    if (m_shader)
        glsl().getShaderiv(m_shader, GL_SHADER_TYPE, &stage);
    // Without a shader object the stage stays 0 and the type is written as vertex.
    out->addEnumByIndex("Type", stage == GL_FRAGMENT_SHADER ? EST_GLSL_ES_FRAGMENT : EST_GLSL_ES_VERTEX,
                        getShaderProfileNames(), true);
    std::string code;
    GLint length = 0;
    if (m_shader)
        glsl().getShaderiv(m_shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length > 0) {
        std::vector<GLchar> text(static_cast<std::size_t>(length) + 1, '\0');
        GLsizei written = 0;
        glsl().getShaderSource(m_shader, length, &written, text.data());
        code.assign(text.data(), static_cast<std::size_t>(written > 0 && written <= length ? written : 0));
    }
    out->addString("Code", code.c_str(), false);
    out->addString("Options", "", true);
}

void CGLSLShaderCode::deserializeAttributes(io::IAttributes* in)
{
    if (!in)
        return;
    const std::string options = in->getString("Options");
    const std::string code = in->getString("Code");
    const int type = in->getEnumIndex("Type", getShaderProfileNames());
    // Cleared because compile returns false at once while the flag is set, and the new source
    // would never be compiled.
    m_compiled = 0;
    // GL joins the strings in order, so the options text stands in front of the code.
    const char* const sources[] = {options.c_str(), code.c_str()};
    setSource(type == static_cast<int>(EST_GLSL_ES_FRAGMENT) ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, sources, 2);
}

} // namespace video
} // namespace zanith
