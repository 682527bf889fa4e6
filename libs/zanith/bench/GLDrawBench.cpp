// Frame time of N textured, lit draws through the GL driver (transform,
// material parameters, attributes, draw call, all through its caches) against
// the same draws issued by a minimal OpenGL ES 2.0 loop on the same kind of
// pbuffer, which sets only the uniforms that change between draws (the two
// matrices). Each iteration is one frame of N quads, finished with glFinish.

#include "EGLTestContext.h"

#include "brum/ThreadRegistry.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/shader/CGLSLShader.h"
#include "zanith/video/shader/CGLSLShaderCode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/texture/ITexture.h"

#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// Both benchmarks compile this same source. The normal is multiplied with w = 0, so the
// translation in matWorld does not alter it, and light from behind is cut off at 0.
const char* const Vertex = "attribute vec3 Position;\n"
                           "attribute vec3 Normal;\n"
                           "attribute vec2 TexCoord0;\n"
                           "uniform mat4 matWorldViewProjection;\n"
                           "uniform mat4 matWorld;\n"
                           "uniform vec3 LightDir;\n"
                           "varying vec2 vUV;\n"
                           "varying float vLight;\n"
                           "void main() {\n"
                           "  gl_Position = matWorldViewProjection * vec4(Position, 1.0);\n"
                           "  vec3 n = normalize((matWorld * vec4(Normal, 0.0)).xyz);\n"
                           "  vLight = max(dot(n, LightDir), 0.0);\n"
                           "  vUV = TexCoord0;\n"
                           "}\n";
// With the light and normal used here vLight is 1, so a white texel comes out as the diffuse
// colour itself.
const char* const Fragment = "precision mediump float;\n"
                             "uniform sampler2D DiffuseMap;\n"
                             "uniform vec4 DiffuseColor;\n"
                             "varying vec2 vUV;\n"
                             "varying float vLight;\n"
                             "void main() { gl_FragColor = texture2D(DiffuseMap, vUV) * DiffuseColor * vLight; }\n";

// Eight floats, 32 bytes, with the normal at 12 and the texture coordinate at 24. Both benchmarks
// write these offsets as numbers, so a change of layout must be carried over to each.
struct SVertex
{
    float Position[3];
    float Normal[3];
    float UV[2];
};
const SVertex Quad[4] = {{{-0.1f, -0.1f, 0}, {0, 0, 1}, {0, 0}},
                         {{0.1f, -0.1f, 0}, {0, 0, 1}, {1, 0}},
                         {{0.1f, 0.1f, 0}, {0, 0, 1}, {1, 1}},
                         {{-0.1f, 0.1f, 0}, {0, 0, 1}, {0, 1}}};
// Two triangles sharing the diagonal from corner 1 to corner 3, both counter-clockwise.
const std::uint16_t Indices[6] = {0, 1, 3, 3, 1, 2};

core::CMatrix4 placeOf(std::int64_t i)
{
    core::CMatrix4 m;
    m.setTranslation(core::vector3df(-0.9f + 0.1f * static_cast<float>(i % 19), -0.9f + 0.1f * static_cast<float>((i / 19) % 19), 0));
    return m;
}

// Builds the full name of the matching case, argument included, such as peer=BM_RawGLDraws/100.
std::string peer(benchmark::State& state) { return "peer=BM_RawGLDraws/" + std::to_string(state.range(0)); }

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void BM_RawGLDraws(benchmark::State& state)
{
    // OpenGL calls need a current context, so this comes first; if it cannot be made, the case is
    // skipped before any GL object exists.
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, 256, 256, true)) {
        state.SkipWithError(why);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, Vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, Fragment));
    // Attribute locations take effect only when the program is linked, so they are bound before
    // glLinkProgram. They match the indices 0 to 2 given to glVertexAttribPointer.
    glBindAttribLocation(program, 0, "Position");
    glBindAttribLocation(program, 1, "Normal");
    glBindAttribLocation(program, 2, "TexCoord0");
    glLinkProgram(program);
    // The glUniform calls below act on the program in use, so it must be selected before them.
    glUseProgram(program);
    const GLint mvp = glGetUniformLocation(program, "matWorldViewProjection");
    const GLint world = glGetUniformLocation(program, "matWorld");
    const GLint light = glGetUniformLocation(program, "LightDir");
    const GLint color = glGetUniformLocation(program, "DiffuseColor");
    const GLint sampler = glGetUniformLocation(program, "DiffuseMap");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof Quad, Quad, GL_STATIC_DRAW);
    // Stays bound through the loop, which is why glDrawElements can pass a null pointer: it means
    // offset 0 in this buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof Indices, Indices, GL_STATIC_DRAW);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::uint32_t texels[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // The default minifying filter reads mipmaps, and only level 0 is supplied; without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at the time of
    // the call, so the vertex buffer must be bound already.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<const void*>(24));
    glViewport(0, 0, 256, 256);
    // The material's uniforms are set once, as the driver's material is; only
    // the two matrices change from one draw to the next.
    const float lightDirection[3] = {0, 0, 1};
    const float diffuse[4] = {1, 0.5f, 0.25f, 1};
    glUniform3fv(light, 1, lightDirection);
    glUniform4fv(color, 1, diffuse);
    glUniform1i(sampler, 0);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            const core::CMatrix4 m = placeOf(i);
            // With no view or projection in play, one matrix serves for both uniforms.
            glUniformMatrix4fv(mvp, 1, GL_FALSE, m.pointer());
            glUniformMatrix4fv(world, 1, GL_FALSE, m.pointer());
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        // Waits until the drawing is done, so an iteration measures the finished frame and not
        // just the queueing of commands.
        glFinish();
    }
    glDeleteTextures(1, &texture);
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
}

void BM_DriverDraws(benchmark::State& state)
{
    // Switched on before the shader, technique and material names below are made.
    core::SSharedString::poolHook(true);
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, 256, 256, true)) {
        state.SkipWithError(why);
        return;
    }
    brum::ThreadRegistry registry;
    registry.StartThread();
    {
        // The inner block makes the driver and all that was created through it go away while the
        // registry and the EGL context still exist.
        boost::intrusive_ptr<COpenGLES2Driver> driver(new COpenGLES2Driver(nullptr));
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        // Initialisation is tried only once the context has been accepted; if either step fails,
        // the return releases the driver before the context.
        if (!driver->setContext(record) || !driver->initialize(core::dimension2di(256, 256))) {
            state.SkipWithError("driver start-up failed");
            return;
        }
        // The source list ends with a null pointer.
        const char* const vs[] = {Vertex, nullptr};
        const char* const fs[] = {Fragment, nullptr};
        boost::intrusive_ptr<CGLSLShader> shader(new CGLSLShader(
            1, "lit", new CGLSLShaderCode("v", vs, 6, driver.get(), false),
            new CGLSLShaderCode("f", fs, 19, driver.get(), false), driver.get()));
        // Renderer parameters in the program's order of its bindable uniforms.
        const SShaderParameterDef defs[3] = {SShaderParameterDef("DiffuseColor", 6, ESPVT_FLOAT4, 1, 0),
                                             SShaderParameterDef("LightDir", 0, ESPVT_FLOAT3, 1, 16),
                                             SShaderParameterDef("DiffuseMap", 2, ESPVT_SAMPLER2D, 1, 32)};
        std::vector<std::uint16_t> map;
        // Skips the automatic parameters at the front and records, for each of the rest, the index
        // of the definition with the same name. If LightDir comes first among them, the first
        // entry is 1.
        for (std::uint16_t i = shader->getAutomaticParameterCount(0); i < shader->getParameterCount(0); ++i) {
            // Remains in the map when no definition has the parameter's name.
            std::uint16_t entry = 0xFFFF;
            for (std::uint16_t d = 0; d < 3; ++d)
                if (std::strcmp(shader->getParameters(0)[i].getName(), defs[d].getName()) == 0)
                    entry = d;
            map.push_back(entry);
        }
        // Static, so the address stored in the pass stays valid after this function returns.
        static std::uint16_t mark;
        SRenderPass pass(shader);
        pass.Bindings = &mark;
        pass.AutomaticParameterCount = shader->getAutomaticParameterCount(0);
        // The raw loop never enables the depth test, which is off by default in OpenGL, so it is
        // turned off here to give both the same work.
        pass.RenderStates.set(detail::renderpass::SRenderState::DepthTestEnable, 0);
        STechnique technique("main", 1, &pass);
        const SShaderParameterDef* pointers[3] = {&defs[0], &defs[1], &defs[2]};
        boost::intrusive_ptr<CMaterialRenderer> renderer = CMaterialRenderer::allocate(
            driver.get(), 0xFFFF, "lit", 1, &technique, 3, pointers, 48, static_cast<std::uint32_t>(map.size()),
            map.data());
        boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, "m", 0);
        boost::intrusive_ptr<ITexture> texture(new ITexture("t", ETT_2D, 52, 2, 2));
        // Parameters are addressed by their position in defs, so the order there and the indices 0
        // to 2 here must change together. Colour and light repeat the raw loop's values.
        material->setParameter(0, 0, core::vector4df(1, 0.5f, 0.25f, 1));
        material->setParameter(1, 0, core::vector3df(0, 0, 1));
        material->setParameter(2, 0, texture.get());

        IBuffer::SCreationParameters p;
        p.Usage = EBU_STATIC;
        boost::intrusive_ptr<IBuffer> vertices = driver->createBuffer(p);
        // The cast is needed because reset takes a pointer to non-const data; the arrays are const
        // objects, so nothing may write through it.
        vertices->reset(sizeof Quad, const_cast<SVertex*>(Quad), false);
        // The same parameters are used again with only the type changed, so the index buffer is
        // static as well.
        p.Type = EBT_INDEX;
        boost::intrusive_ptr<IBuffer> indices = driver->createBuffer(p);
        indices->reset(sizeof Indices, const_cast<std::uint16_t*>(Indices), false);
        boost::intrusive_ptr<CVertexStreams> streams =
            CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL));
        // The entries go position, texture coordinate, normal, which is not the order of the
        // fields in SVertex; hence offset 24 comes before 12.
        SVertexStreamDesc d[3];
        for (SVertexStreamDesc& e : d) {
            e.buffer = vertices;
            e.valueType = EVAVT_FLOAT;
            e.stride = sizeof(SVertex);
        }
        d[0].componentCount = 3; // position
        d[1].offset = 24;         // texture coordinate 0
        d[1].componentCount = 2;
        d[2].offset = 12;         // normal
        d[2].componentCount = 3;
        streams->setStreams(d, streams->attributeMask, false);
        CPrimitiveStream primitives;
        primitives.IndexBuffer = indices;
        primitives.IndexType = EIT_16BIT;
        primitives.IndexCount = 6;
        primitives.VertexEnd = 4;
        primitives.PrimitiveType = EPT_TRIANGLES;

        // Set once outside the timed loop, as the raw loop's uniforms are, leaving only the
        // transform to change between draws.
        driver->setMaterial(material, nullptr);
        for (auto _ : state) {
            driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
            for (std::int64_t i = 0; i < state.range(0); ++i) {
                // Only the world transform is handed over, while the raw loop uploads two matrices
                // itself.
                driver->setTransform(ETS_WORLD, placeOf(i));
                driver->drawPrimitives(*streams, primitives);
            }
            glFinish();
        }
        state.SetLabel(peer(state));
        // Takes the material away from the driver before the local references to it are released.
        driver->setMaterial(nullptr, nullptr);
    }
    // The string pool stays on: it is the process's, and cases run after this
    // one (the fonts' rigs among them) make names in it.
}

} // namespace

// Both cases need the same arguments, since the driver's label names its partner by the argument.
BENCHMARK(BM_RawGLDraws)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverDraws)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
