/*
 * Routes OpenGL ES 2.0 calls through one table of plain function pointers, so that a call site
 * goes through glsl() and reaches whatever function the member currently holds. Each member
 * carries its default as an in-class initialiser, so a default-constructed table is complete at
 * once and assigning a fresh one undoes earlier replacements. The table adds no checks and keeps
 * no GL state: arguments, errors and the need for a current context are those of the function
 * behind the pointer.
 */
#pragma once

#include <GLES2/gl2.h>

namespace zanith {
namespace video {

// The OpenGL ES 2.0 entry points that the GL driver, its buffers, shader code
// objects, programs and the GLSL handler call, and the resolver of extension
// entry points. They start as the real ones; tests swap in fakes to see what
// a driver other than the one at hand would answer, or to count calls.
struct SGLSLFunctions
{
    // Here and below, the pointer type must match the header's declaration exactly, because
    // function pointers do not convert between parameter lists. A replacement can be a free
    // function, a static member or a lambda without captures.
    GLuint (*createShader)(GLenum) = glCreateShader;
    // With a null length array, each string must end in a zero byte.
    void (*shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*) = glShaderSource;
    // Returns nothing on failure; the result has to be read through getShaderiv with
    // GL_COMPILE_STATUS.
    void (*compileShader)(GLuint) = glCompileShader;
    void (*getShaderiv)(GLuint, GLenum, GLint*) = glGetShaderiv;
    void (*getShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetShaderInfoLog;
    void (*getShaderSource)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetShaderSource;
    void (*deleteShader)(GLuint) = glDeleteShader;
    GLuint (*createProgram)() = glCreateProgram;
    void (*attachShader)(GLuint, GLuint) = glAttachShader;
    // A successful link resets the program's uniforms to zero and may assign new locations, so
    // locations and uniform values remembered from before no longer hold.
    void (*linkProgram)(GLuint) = glLinkProgram;
    void (*getProgramiv)(GLuint, GLenum, GLint*) = glGetProgramiv;
    void (*getProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = glGetProgramInfoLog;
    void (*deleteProgram)(GLuint) = glDeleteProgram;
    void (*getActiveAttrib)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*) = glGetActiveAttrib;
    GLint (*getAttribLocation)(GLuint, const GLchar*) = glGetAttribLocation;
    // Takes an index from 0 to GL_ACTIVE_UNIFORMS - 1, which is not the location that the upload
    // calls need; that comes from getUniformLocation by name.
    void (*getActiveUniform)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*) = glGetActiveUniform;
    GLint (*getUniformLocation)(GLuint, const GLchar*) = glGetUniformLocation;
    void (*getIntegerv)(GLenum, GLint*) = glGetIntegerv;
    const GLubyte* (*getString)(GLenum) = glGetString;
    void (*getFloatv)(GLenum, GLfloat*) = glGetFloatv;
    // Reading an error also clears it, so an extra call in between hides it from the next reader.
    GLenum (*getError)() = glGetError;
    // Unpack alignment starts at 4: a row of three RGB byte pixels holds 9 bytes, but GL steps 12
    // to the next row unless the alignment is lowered.
    void (*pixelStorei)(GLenum, GLint) = glPixelStorei;
    void (*viewport)(GLint, GLint, GLsizei, GLsizei) = glViewport;
    // Obeys the scissor box and the colour, depth and stencil write masks, so a mask left closed
    // by a pass leaves that buffer uncleared.
    void (*clear)(GLbitfield) = glClear;
    void (*clearColor)(GLfloat, GLfloat, GLfloat, GLfloat) = glClearColor;
    void (*clearDepthf)(GLfloat) = glClearDepthf;
    void (*clearStencil)(GLint) = glClearStencil;
    void (*colorMask)(GLboolean, GLboolean, GLboolean, GLboolean) = glColorMask;
    void (*bindFramebuffer)(GLenum, GLuint) = glBindFramebuffer;
    // Textures, frame buffer objects and render buffers.
    void (*genTextures)(GLsizei, GLuint*) = glGenTextures;
    // A deleted name may be handed out again by genTextures, so a remembered binding must not
    // outlive its texture.
    void (*deleteTextures)(GLsizei, const GLuint*) = glDeleteTextures;
    void (*bindTexture)(GLenum, GLuint) = glBindTexture;
    // Takes GL_TEXTURE0 plus the unit, while the sampler uniform takes the bare unit: for unit 3,
    // GL_TEXTURE3 here and 3 in uniform1i.
    void (*activeTexture)(GLenum) = glActiveTexture;
    void (*texParameteri)(GLenum, GLenum, GLint) = glTexParameteri;
    void (*texParameterf)(GLenum, GLenum, GLfloat) = glTexParameterf;
    void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = glTexImage2D;
    void (*texSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) = glTexSubImage2D;
    void (*compressedTexImage2D)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                 const void*) = glCompressedTexImage2D;
    void (*compressedTexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei,
                                    const void*) = glCompressedTexSubImage2D;
    void (*generateMipmap)(GLenum) = glGenerateMipmap;
    void (*copyTexSubImage2D)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) = glCopyTexSubImage2D;
    void (*genFramebuffers)(GLsizei, GLuint*) = glGenFramebuffers;
    void (*deleteFramebuffers)(GLsizei, const GLuint*) = glDeleteFramebuffers;
    void (*framebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint) = glFramebufferTexture2D;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = glFramebufferRenderbuffer;
    GLenum (*checkFramebufferStatus)(GLenum) = glCheckFramebufferStatus;
    void (*genRenderbuffers)(GLsizei, GLuint*) = glGenRenderbuffers;
    void (*deleteRenderbuffers)(GLsizei, const GLuint*) = glDeleteRenderbuffers;
    void (*bindRenderbuffer)(GLenum, GLuint) = glBindRenderbuffer;
    void (*renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei) = glRenderbufferStorage;
    void (*frontFace)(GLenum) = glFrontFace;
    void (*genBuffers)(GLsizei, GLuint*) = glGenBuffers;
    void (*deleteBuffers)(GLsizei, const GLuint*) = glDeleteBuffers;
    // The GL_ARRAY_BUFFER binding is captured by vertexAttribPointer, so the buffer must be bound
    // before the attribute is set up.
    void (*bindBuffer)(GLenum, GLuint) = glBindBuffer;
    void (*bufferData)(GLenum, GLsizeiptr, const void*, GLenum) = glBufferData;
    void (*bufferSubData)(GLenum, GLintptr, GLsizeiptr, const void*) = glBufferSubData;
    void (*flush)() = glFlush;
    // Render and output states, programs, uniforms, vertex attributes and draws.
    void (*enable)(GLenum) = glEnable;
    void (*disable)(GLenum) = glDisable;
    void (*blendEquation)(GLenum) = glBlendEquation;
    void (*blendFunc)(GLenum, GLenum) = glBlendFunc;
    void (*blendColor)(GLfloat, GLfloat, GLfloat, GLfloat) = glBlendColor;
    void (*cullFace)(GLenum) = glCullFace;
    void (*depthFunc)(GLenum) = glDepthFunc;
    void (*depthMask)(GLboolean) = glDepthMask;
    void (*depthRangef)(GLfloat, GLfloat) = glDepthRangef;
    void (*polygonOffset)(GLfloat, GLfloat) = glPolygonOffset;
    void (*sampleCoverage)(GLfloat, GLboolean) = glSampleCoverage;
    void (*stencilFunc)(GLenum, GLint, GLuint) = glStencilFunc;
    void (*stencilOp)(GLenum, GLenum, GLenum) = glStencilOp;
    void (*stencilMask)(GLuint) = glStencilMask;
    void (*lineWidth)(GLfloat) = glLineWidth;
    void (*scissor)(GLint, GLint, GLsizei, GLsizei) = glScissor;
    void (*useProgram)(GLuint) = glUseProgram;
    // The uniform calls write to the program last passed to useProgram, so that call comes first.
    // Location -1 is silently ignored.
    void (*uniform1i)(GLint, GLint) = glUniform1i;
    void (*uniform1f)(GLint, GLfloat) = glUniform1f;
    void (*uniform1iv)(GLint, GLsizei, const GLint*) = glUniform1iv;
    void (*uniform2iv)(GLint, GLsizei, const GLint*) = glUniform2iv;
    void (*uniform3iv)(GLint, GLsizei, const GLint*) = glUniform3iv;
    void (*uniform4iv)(GLint, GLsizei, const GLint*) = glUniform4iv;
    void (*uniform1fv)(GLint, GLsizei, const GLfloat*) = glUniform1fv;
    void (*uniform2fv)(GLint, GLsizei, const GLfloat*) = glUniform2fv;
    void (*uniform3fv)(GLint, GLsizei, const GLfloat*) = glUniform3fv;
    // The count is in vectors, not floats: a count of 2 reads 8 floats.
    void (*uniform4fv)(GLint, GLsizei, const GLfloat*) = glUniform4fv;
    void (*uniformMatrix2fv)(GLint, GLsizei, GLboolean, const GLfloat*) = glUniformMatrix2fv;
    void (*uniformMatrix3fv)(GLint, GLsizei, GLboolean, const GLfloat*) = glUniformMatrix3fv;
    // ES 2.0 accepts only GL_FALSE for transpose, so the matrix must already be in column order.
    void (*uniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*) = glUniformMatrix4fv;
    void (*vertexAttrib4f)(GLuint, GLfloat, GLfloat, GLfloat, GLfloat) = glVertexAttrib4f;
    void (*vertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) = glVertexAttribPointer;
    void (*enableVertexAttribArray)(GLuint) = glEnableVertexAttribArray;
    void (*disableVertexAttribArray)(GLuint) = glDisableVertexAttribArray;
    // With an element array buffer bound, the last argument is a byte offset into it and not an
    // address.
    void (*drawElements)(GLenum, GLsizei, GLenum, const void*) = glDrawElements;
    void (*drawArrays)(GLenum, GLint, GLsizei) = glDrawArrays;
    void (*readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = glReadPixels;
    // An extension entry point by name; null when the implementation has none.
    void* (*getProcAddress)(const char*) = getEGLProcAddress;

    // Static, because a pointer to an ordinary member function could not be stored in
    // getProcAddress. The result is untyped and must be cast to the entry point's exact signature
    // before it is called.
    static void* getEGLProcAddress(const char* name);
};

// The table in use (main thread only).
SGLSLFunctions& glsl();

} // namespace video
} // namespace zanith
