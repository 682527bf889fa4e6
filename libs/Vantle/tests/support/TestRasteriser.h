/*
 * Replays recorded draws through a small OpenGL ES 2.0 program and reads single pixels back. The
 * constructor builds the program and one texture name, and leaves the outcome in ok, which a test
 * checks before trusting a pixel. Call clear() first, because it also sets the viewport that
 * draw() relies on, then draw() in painting order, then pixel(). The recorded matrices do the
 * geometry and texture mapping inside the vertex shader, so draw() passes the vertices on
 * unchanged.
 */
#pragma once

#include "support/RecordingDraws.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace vantle_test {

// The pixel probe of recorded draws: kind 0 and 1 records drawn through
// OpenGL ES 2.0 into the current size x size surface, solid or textured
// with the recorded bitmap, one surface pixel per movie pixel (vertices in
// pixels through the recorded matrices). Line strips are not drawn. Needs a
// current context (platform::test::EGLTestContext).
class TestRasteriser
{
public:
    // Needs the context to be current already, since it calls GL at once; the destructor needs the
    // same context.
    explicit TestRasteriser(int size)
        : m_size(size)
    {
        // Maps movie pixels to clip space without flipping y: with a size of 64, x = 16 becomes 16
        // / 64 * 2 - 1 = -0.5. Movie row 0 therefore lands on the framebuffer's bottom row, which
        // is also row 0 for glReadPixels, so pixel() needs no flip either.
        static const char* vertexSource =
            "attribute vec2 a_position;\n"
            "uniform vec3 u_world0, u_world1, u_texel0, u_texel1;\n"
            "uniform vec2 u_textureSize;\n"
            "uniform float u_size;\n"
            "varying vec2 v_uv;\n"
            "void main() {\n"
            "  vec3 p = vec3(a_position, 1.0);\n"
            "  vec2 s = vec2(dot(u_world0, p), dot(u_world1, p));\n"
            "  v_uv = vec2(dot(u_texel0, p), dot(u_texel1, p)) / u_textureSize;\n"
            "  gl_Position = vec4(s / u_size * 2.0 - 1.0, 0.0, 1.0);\n"
            "}\n";
        static const char* fragmentSource =
            "precision mediump float;\n"
            "uniform sampler2D u_texture;\n"
            "uniform vec4 u_color;\n"
            "uniform float u_textured;\n"
            "varying vec2 v_uv;\n"
            "void main() {\n"
            "  gl_FragColor = u_textured > 0.5 ? texture2D(u_texture, v_uv) : u_color;\n"
            "}\n";
        m_program = glCreateProgram();
        glAttachShader(m_program, compile(GL_VERTEX_SHADER, vertexSource));
        glAttachShader(m_program, compile(GL_FRAGMENT_SHADER, fragmentSource));
        // Must come before glLinkProgram, since a binding takes effect at the next link. draw()
        // relies on a_position being attribute 0.
        glBindAttribLocation(m_program, 0, "a_position");
        glLinkProgram(m_program);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        ok = ok && linked;
        glGenTextures(1, &m_texture);
    }
    ~TestRasteriser()
    {
        glDeleteTextures(1, &m_texture);
        glDeleteProgram(m_program);
    }
    TestRasteriser(const TestRasteriser&) = delete;
    TestRasteriser& operator=(const TestRasteriser&) = delete;

    // Untouched pixels read back as 0 afterwards, alpha included.
    void clear()
    {
        glViewport(0, 0, m_size, m_size);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void draw(const RecordedDraw& d)
    {
        if (d.kind == vantle::DrawRecord::LINE_STRIP || d.vertices.empty())
            return;
        // glUniform calls act on the program in use, so this comes before the first of them.
        glUseProgram(m_program);
        auto row = [&](const char* name, const vantle::Matrix& m, int r) {
            glUniform3f(glGetUniformLocation(m_program, name), m.m[r][0], m.m[r][1], m.m[r][2]);
        };
        row("u_world0", d.matrix, 0);
        row("u_world1", d.matrix, 1);
        row("u_texel0", d.bitmapMatrix, 0);
        row("u_texel1", d.bitmapMatrix, 1);
        glUniform1f(glGetUniformLocation(m_program, "u_size"), float(m_size));
        const auto* bitmap = static_cast<const RecordedBitmap*>(d.bitmap);
        // A bitmap without pixels is drawn as a solid in the record's colour.
        const bool textured = bitmap && !bitmap->pixels.empty();
        glUniform1f(glGetUniformLocation(m_program, "u_textured"), textured ? 1.0f : 0.0f);
        glUniform4f(glGetUniformLocation(m_program, "u_color"), d.color.r / 255.0f, d.color.g / 255.0f,
            d.color.b / 255.0f, d.color.a / 255.0f);
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_texture);
            // RGBA rows are a multiple of four bytes long, so the default unpack alignment fits a
            // width of any size.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap->width, bitmap->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                bitmap->pixels.data());
            // OpenGL ES 2.0 samples a repeated texture properly only when both its sides are
            // powers of two.
            const GLint wrap = d.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            // The default minifying filter wants mipmaps, and without them the texture would be
            // incomplete and sample as black. Nearest sampling also keeps the bitmap's exact
            // values.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
            glUniform2f(glGetUniformLocation(m_program, "u_textureSize"), float(bitmap->width), float(bitmap->height));
        } else {
            // The vertex shader divides by this size for solids too, so it must not be 0.
            glUniform2f(glGetUniformLocation(m_program, "u_textureSize"), 1.0f, 1.0f);
        }
        glEnableVertexAttribArray(0);
        // The pointer is a client-side address, which requires that no buffer is bound to
        // GL_ARRAY_BUFFER. GL reads the vertices during the draw call below.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, d.vertices.data());
        // Vertices are x, y pairs, so eight floats make a strip of four. The other kind takes its
        // order from 16-bit indices.
        if (d.kind == vantle::DrawRecord::TRIANGLE_STRIP)
            glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(d.vertices.size() / 2));
        else
            glDrawElements(GL_TRIANGLES, GLsizei(d.indices.size()), GL_UNSIGNED_SHORT, d.indices.data());
        glDisableVertexAttribArray(0);
    }

    // The pixel at movie pixel (x, y) as 0xAABBGGRR.
    std::uint32_t pixel(int x, int y) const
    {
        std::uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Red goes in the lowest byte: opaque red, read as 255, 0, 0, 255, gives 0xFF0000FF.
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }

    bool ok = true;

private:
    GLuint compile(GLenum kind, const char* source)
    {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        // Once false, ok stays false, so a later success cannot hide an earlier failure.
        ok = ok && compiled;
        m_shaders.push_back(shader);
        return shader;
    }

    int m_size;
    GLuint m_program = 0;
    GLuint m_texture = 0;
    std::vector<GLuint> m_shaders;
};

} // namespace vantle_test
