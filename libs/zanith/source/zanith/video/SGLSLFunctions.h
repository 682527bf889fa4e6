#pragma once

#include <GLES2/gl2.h>

namespace zanith {
namespace video {

// The OpenGL ES 2.0 entry points that shader code objects, programs and the
// GLSL handler call. They start as the real ones; tests swap in fakes to see
// what a driver other than the one at hand would answer.
struct SGLSLFunctions
{
    GLuint (*createShader)(GLenum) = glCreateShader;
    void (*shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*) = glShaderSource;
    void (*compileShader)(GLuint) = glCompileShader;
    void (*getShaderiv)(GLuint, GLenum, GLint*) = glGetShaderiv;
    void (*getShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetShaderInfoLog;
    void (*getShaderSource)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetShaderSource;
    void (*deleteShader)(GLuint) = glDeleteShader;
    GLuint (*createProgram)() = glCreateProgram;
    void (*attachShader)(GLuint, GLuint) = glAttachShader;
    void (*linkProgram)(GLuint) = glLinkProgram;
    void (*getProgramiv)(GLuint, GLenum, GLint*) = glGetProgramiv;
    void (*getProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetProgramInfoLog;
    void (*deleteProgram)(GLuint) = glDeleteProgram;
    void (*getActiveAttrib)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*) = glGetActiveAttrib;
    GLint (*getAttribLocation)(GLuint, const GLchar*) = glGetAttribLocation;
    void (*getActiveUniform)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*) = glGetActiveUniform;
    GLint (*getUniformLocation)(GLuint, const GLchar*) = glGetUniformLocation;
    void (*getIntegerv)(GLenum, GLint*) = glGetIntegerv;
    const GLubyte* (*getString)(GLenum) = glGetString;
};

// The table in use (main thread only).
SGLSLFunctions& glsl();

} // namespace video
} // namespace zanith
