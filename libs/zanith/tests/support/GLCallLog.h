/*
 * Wraps entries of the driver's GL function table in lambdas that first append a line of text to
 * the live log and then make the real call, so a GL context must be current. A line is the call's
 * name without its gl prefix, followed by selected arguments, which lets tests compare plain
 * strings. Entries that are not replaced here, such as those for shader compilation, leave no
 * trace in the log. One log should live at a time, since the destructor resets the whole table and
 * the instance without checking whose they are.
 */
#pragma once

// Records the state, uniform, attribute and draw calls that go through the
// driver's GL function table, in order and with their arguments, and passes
// each on to Mesa. Tests read the log to see which calls a change issued (or
// that it issued none). Put back with the destructor.

#include "zanith/video/gl/SGLSLFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace zanith {
namespace test {

struct GLCallLog
{
    // In call order, and growing until clear() is called. Clearing after the setup leaves just the
    // calls of the change under test.
    std::vector<std::string> calls;
    // Answered by the next glGetError instead of GL's own, once.
    GLenum nextError = GL_NO_ERROR;

    GLCallLog()
    {
        instance() = this;
        video::SGLSLFunctions& f = video::glsl();
        // Enums are printed in hexadecimal, so enabling GL_BLEND logs "enable 0xbe2". Zero gets no
        // prefix: blendFunc with GL_ONE and GL_ZERO logs "blendFunc 0x1 0".
        f.enable = [](GLenum c) { add("enable %#x", c); glEnable(c); };
        f.disable = [](GLenum c) { add("disable %#x", c); glDisable(c); };
        f.blendEquation = [](GLenum e) { add("blendEquation %#x", e); glBlendEquation(e); };
        f.blendFunc = [](GLenum s, GLenum d) { add("blendFunc %#x %#x", s, d); glBlendFunc(s, d); };
        f.blendColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
            add("blendColor %g %g %g %g", r, g, b, a);
            glBlendColor(r, g, b, a);
        };
        f.cullFace = [](GLenum m) { add("cullFace %#x", m); glCullFace(m); };
        f.frontFace = [](GLenum m) { add("frontFace %#x", m); glFrontFace(m); };
        f.depthFunc = [](GLenum m) { add("depthFunc %#x", m); glDepthFunc(m); };
        // Booleans are promoted to int when passed on, so they print as 0 or 1.
        f.depthMask = [](GLboolean m) { add("depthMask %d", m); glDepthMask(m); };
        f.depthRangef = [](GLfloat n, GLfloat fa) { add("depthRangef %g %g", n, fa); glDepthRangef(n, fa); };
        f.polygonOffset = [](GLfloat a, GLfloat b) { add("polygonOffset %g %g", a, b); glPolygonOffset(a, b); };
        f.sampleCoverage = [](GLfloat v, GLboolean i) { add("sampleCoverage %g %d", v, i); glSampleCoverage(v, i); };
        f.stencilFunc = [](GLenum fn, GLint r, GLuint m) { add("stencilFunc %#x %d %u", fn, r, m); glStencilFunc(fn, r, m); };
        f.stencilOp = [](GLenum a, GLenum b, GLenum c) { add("stencilOp %#x %#x %#x", a, b, c); glStencilOp(a, b, c); };
        f.stencilMask = [](GLuint m) { add("stencilMask %u", m); glStencilMask(m); };
        f.lineWidth = [](GLfloat w) { add("lineWidth %g", w); glLineWidth(w); };
        f.scissor = [](GLint x, GLint y, GLsizei w, GLsizei h) { add("scissor %d %d %d %d", x, y, w, h); glScissor(x, y, w, h); };
        f.viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) { add("viewport %d %d %d %d", x, y, w, h); glViewport(x, y, w, h); };
        // The log keeps the full mask, but bit 0x8000 is removed for the real call, because
        // glClear in ES 2.0 rejects bits other than colour, depth and stencil. A mask of 0xc000
        // logs "clear 0xc000" and clears with 0x4000.
        f.clear = [](GLbitfield m) { add("clear %#x", m); glClear(m & ~0x8000u); };
        f.clearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
            add("clearColor %g %g %g %g", r, g, b, a);
            glClearColor(r, g, b, a);
        };
        f.clearDepthf = [](GLfloat d) { add("clearDepthf %g", d); glClearDepthf(d); };
        f.clearStencil = [](GLint s) { add("clearStencil %d", s); glClearStencil(s); };
        f.colorMask = [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
            add("colorMask %d %d %d %d", r, g, b, a);
            glColorMask(r, g, b, a);
        };
        // The program's name is left out, so the text does not depend on which number GL handed
        // out.
        f.useProgram = [](GLuint p) { add("useProgram"); glUseProgram(p); };
        // The uniform calls leave out the location, which the linker chooses. A test recognises a
        // uniform by its type and value.
        f.uniform1i = [](GLint l, GLint v) { add("uniform1i %d", v); glUniform1i(l, v); };
        f.uniform1f = [](GLint l, GLfloat v) { add("uniform1f %g", v); glUniform1f(l, v); };
        // The array forms log the count but only the first element, so v must point to at least
        // one. A change in a later element does not show in the text.
        f.uniform2fv = [](GLint l, GLsizei n, const GLfloat* v) { add("uniform2fv %d %g %g", n, v[0], v[1]); glUniform2fv(l, n, v); };
        f.uniform2iv = [](GLint l, GLsizei n, const GLint* v) { add("uniform2iv %d %d %d", n, v[0], v[1]); glUniform2iv(l, n, v); };
        f.uniform3fv = [](GLint l, GLsizei n, const GLfloat* v) {
            add("uniform3fv %d %g %g %g", n, v[0], v[1], v[2]);
            glUniform3fv(l, n, v);
        };
        f.uniform4fv = [](GLint l, GLsizei n, const GLfloat* v) {
            add("uniform4fv %d %g %g %g %g", n, v[0], v[1], v[2], v[3]);
            glUniform4fv(l, n, v);
        };
        f.uniformMatrix4fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            // Matrices are column by column, so this picks the first two diagonal elements, v[0]
            // and v[5], and the top two of the third column, v[8] and v[9]. Changes elsewhere in
            // the matrix do not show.
            add("uniformMatrix4fv %d %g %g %g %g", n, v[0], v[5], v[8], v[9]);
            glUniformMatrix4fv(l, n, t, v);
        };
        f.uniformMatrix3fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            // Here the picks are the whole diagonal, v[0], v[4] and v[8], and the top of the third
            // column, v[6].
            add("uniformMatrix3fv %d %g %g %g %g", n, v[0], v[4], v[6], v[8]);
            glUniformMatrix3fv(l, n, t, v);
        };
        f.uniformMatrix2fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            add("uniformMatrix2fv %d %g %g %g %g", n, v[0], v[1], v[2], v[3]);
            glUniformMatrix2fv(l, n, t, v);
        };
        f.uniform1fv = [](GLint l, GLsizei n, const GLfloat* v) { add("uniform1fv %d %g", n, v[0]); glUniform1fv(l, n, v); };
        f.uniform1iv = [](GLint l, GLsizei n, const GLint* v) { add("uniform1iv %d %d", n, v[0]); glUniform1iv(l, n, v); };
        f.vertexAttrib4f = [](GLuint i, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
            add("vertexAttrib4f %u %g %g %g %g", i, x, y, z, w);
            glVertexAttrib4f(i, x, y, z, w);
        };
        f.vertexAttribPointer = [](GLuint i, GLint n, GLenum t, GLboolean norm, GLsizei s, const void* p) {
            // The pointer or buffer offset is not logged, so two calls that differ only in it give
            // the same text.
            add("vertexAttribPointer %u %d %#x %d %d", i, n, t, norm, s);
            glVertexAttribPointer(i, n, t, norm, s, p);
        };
        f.enableVertexAttribArray = [](GLuint i) { add("enableVertexAttribArray %u", i); glEnableVertexAttribArray(i); };
        f.disableVertexAttribArray = [](GLuint i) { add("disableVertexAttribArray %u", i); glDisableVertexAttribArray(i); };
        f.drawElements = [](GLenum m, GLsizei n, GLenum t, const void* p) {
            add("drawElements %#x %d %#x", m, n, t);
            glDrawElements(m, n, t, p);
        };
        f.drawArrays = [](GLenum m, GLint first, GLsizei n) { add("drawArrays %#x %d %d", m, first, n); glDrawArrays(m, first, n); };
        // Logs the target alone, so binding a buffer and unbinding it look the same.
        f.bindBuffer = [](GLenum t, GLuint b) { add("bindBuffer %#x", t); glBindBuffer(t, b); };
        f.getError = []() -> GLenum {
            // Asking GL first clears its own error flag even when nextError is returned in its
            // place; that real error is then lost. The query itself is not logged.
            const GLenum real = glGetError();
            GLCallLog* log = instance();
            if (log && log->nextError != GL_NO_ERROR) {
                const GLenum e = log->nextError;
                log->nextError = GL_NO_ERROR;
                return e;
            }
            return real;
        };
    }
    ~GLCallLog()
    {
        // The table goes back first, so new calls through it no longer reach this object when the
        // instance is cleared.
        video::glsl() = video::SGLSLFunctions();
        instance() = nullptr;
    }
    GLCallLog(const GLCallLog&) = delete;
    GLCallLog& operator=(const GLCallLog&) = delete;

    void clear() { calls.clear(); }
    // The calls whose text starts with prefix.
    std::vector<std::string> starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // A plain prefix test, so "clear" also finds clearColor, clearDepthf and clearStencil, and
        // "uniform1f" finds uniform1fv. End the prefix with a space to get one call only.
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }
    // The names alone (text up to the first space).
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // A line without a space, as useProgram logs, is taken whole, since find then returns
        // npos.
        for (const std::string& c : calls)
            out.push_back(c.substr(0, c.find(' ')));
        return out;
    }

    static GLCallLog*& instance()
    {
        static GLCallLog* current = nullptr;
        return current;
    }

private:
    static void add(const char* format, ...)
    {
        GLCallLog* log = instance();
        // Without a live log nothing is recorded, and the calling lambda still makes its GL call.
        if (!log)
            return;
        char text[160];
        va_list arguments;
        va_start(arguments, format);
        // Text beyond 159 characters is cut off, never written past the array. Floats printed with
        // %g keep six significant digits, so a third reads 0.333333.
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        log->calls.emplace_back(text);
    }
};

} // namespace test
} // namespace zanith
