/*
 * Fills the shader and program entries of the driver's function table with lambdas that work on
 * plain maps and counters, so no GL call is made. The lambdas capture nothing, as function
 * pointers require, and reach the object through instance(). A shader goes from creation through
 * source to compilation, and its status query reads what compilation stored. Only one object
 * should live at a time, because the destructor resets the table and the instance unconditionally.
 */
#pragma once

// A GL that compiles and links without a context: it records the string list
// each shader gets and the thread that compiles it. A shader whose source
// holds "BROKEN" does not compile; a program fails to link while linkFails is
// set. Installed for the life of the object.

#include "zanith/video/gl/SGLSLFunctions.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zanith {
namespace test {

class FakeGLSL
{
public:
    struct SShader
    {
        GLenum stage = 0;
        std::vector<std::string> sources;
        bool compiled = false;
    };

    FakeGLSL()
    {
        instance() = this;
        video::SGLSLFunctions& gl = video::glsl();
        gl.createShader = [](GLenum stage) {
            FakeGLSL& f = *instance();
            // Shaders and programs share one counter starting at 1, so no name is 0, which GL uses
            // for failure. Two shaders and then a program get 1, 2 and 3.
            const GLuint id = ++f.lastObject;
            f.shaders[id].stage = stage;
            return id;
        };
        gl.shaderSource = [](GLuint shader, GLsizei count, const GLchar* const* strings, const GLint*) {
            FakeGLSL& f = *instance();
            // The lengths argument is ignored, so the strings must be null-terminated.
            f.shaders[shader].sources.assign(strings, strings + count);
            f.lastSources = f.shaders[shader].sources;
            ++f.sourceCalls;
        };
        gl.compileShader = [](GLuint shader) {
            FakeGLSL& f = *instance();
            f.compileThread = std::this_thread::get_id();
            SShader& s = f.shaders[shader];
            s.compiled = true;
            // Each string is searched by itself, so a marker split across two strings is not
            // found. A shader without source compiles.
            for (const std::string& text : s.sources)
                if (text.find("BROKEN") != std::string::npos)
                    s.compiled = false;
        };
        gl.getShaderiv = [](GLuint shader, GLenum name, GLint* value) {
            FakeGLSL& f = *instance();
            if (name == GL_COMPILE_STATUS)
                *value = f.shaders[shader].compiled ? GL_TRUE : GL_FALSE;
            else if (name == GL_SHADER_TYPE)
                *value = static_cast<GLint>(f.shaders[shader].stage);
            else
                *value = 0;
        };
        gl.getShaderInfoLog = [](GLuint, GLsizei, GLsizei* length, GLchar* log) {
            if (length)
                *length = 0;
            if (log)
                *log = '\0';
        };
        // Deleting keeps the entry in shaders, so a test can still read its sources afterwards.
        gl.deleteShader = [](GLuint) {};
        gl.createProgram = []() { return ++instance()->lastObject; };
        gl.attachShader = [](GLuint, GLuint) {};
        gl.linkProgram = [](GLuint) { ++instance()->linkCalls; };
        // The link status follows linkFails at the time of the query, not of the link call. Other
        // queries answer 0.
        gl.getProgramiv = [](GLuint, GLenum name, GLint* value) {
            *value = name == GL_LINK_STATUS ? (instance()->linkFails ? GL_FALSE : GL_TRUE) : 0;
        };
        gl.getProgramInfoLog = [](GLuint, GLsizei, GLsizei* length, GLchar* log) {
            if (length)
                *length = 0;
            if (log)
                *log = '\0';
        };
        gl.deleteProgram = [](GLuint) {};
        // Writes a single 0 whatever the name, so limits read through it come back as 0.
        gl.getIntegerv = [](GLenum, GLint* value) { *value = 0; };
    }
    ~FakeGLSL()
    {
        video::glsl() = video::SGLSLFunctions();
        instance() = nullptr;
    }
    FakeGLSL(const FakeGLSL&) = delete;
    FakeGLSL& operator=(const FakeGLSL&) = delete;

    GLuint lastObject = 0;
    std::map<GLuint, SShader> shaders;
    std::vector<std::string> lastSources;
    int sourceCalls = 0;
    int linkCalls = 0;
    bool linkFails = false;
    // Holds the thread of the latest compilation only.
    std::thread::id compileThread;

private:
    static FakeGLSL*& instance()
    {
        static FakeGLSL* current = nullptr;
        return current;
    }
};

} // namespace test
} // namespace zanith
