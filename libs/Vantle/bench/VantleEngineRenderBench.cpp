// One movie-like frame through the engine render handler: 2,000 textured
// quads in 20 textures (100 a texture, one after the other) and 200 solid
// rectangles, drawn between beginDisplay and endDisplay, beside the same
// triangles drawn by a minimal OpenGL ES 2.0 loop (one program, one vertex
// buffer a texture run, filled every frame) on the same kind of pbuffer.
// Each iteration is one frame, finished with glFinish. A 512 x 512 layer with a
// blur filter is timed beside the same quad drawn without one. A 640 x 360
// 4:2:0 video frame handed to a video handler and displayed is timed beside
// uploading the same three planes with glTexSubImage2D and drawing one quad
// that converts them.
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/BitmapInfoImpl.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/render/VideoHandler.h"
#include "vantle/render/render_handler_zanith.h"
#include "vantle/vantle.h"

#include "DataGenerator.h"
#include "EGLTestContext.h"
#include "TempFolder.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/gl/COpenGLES2Driver.h"

#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 256;
constexpr int kTextures = 20;
constexpr int kQuadsPerTexture = 100;
constexpr int kSolids = 200;

struct PlayerStarted
{
    PlayerStarted() { vantle::init(nullptr); }
};
const PlayerStarted s_started;

// Where quad i of the frame lies: 8 x 8 pixels on a 32 x 32 grid.
vantle::Rect placeOf(int i)
{
    const float x = float((i % 32) * 8);
    const float y = float(((i / 32) % 32) * 8);
    return vantle::Rect{x, x + 8.0f, y, y + 8.0f};
}

class DataDriver : public zanith::video::COpenGLES2Driver
{
public:
    explicit DataDriver(zanith::io::IFileSystem* files)
        : COpenGLES2Driver(nullptr)
        , m_files(files)
    {
    }
    zanith::io::IFileSystem* getFileSystem() const override { return m_files; }

private:
    zanith::io::IFileSystem* m_files;
};

// The engine render handler on the OpenGL ES driver over a side x side
// pbuffer, with the movie effects the data generator makes from assets/.
struct EngineRig
{
    explicit EngineRig(int side)
    {
        zanith::core::SSharedString::poolHook(true);
        if (!generator.run(ARKWARDEN_ASSETS_DIR, data.path(""), {"DefaultEffects.json", "vantle_effects.json"})) {
            error = generator.error();
            return;
        }
        frameworkFs.SetDataPath(data.path("").c_str());
        files = new zanith::io::CBrumFileSystem(&frameworkFs);
        manager = new zanith::collada::CResFileManager(files.get());
        const char* why = nullptr;
        if (!egl.make(why, side, side, true)) {
            error = why;
            return;
        }
        registry.StartThread();
        driver = new DataDriver(files.get());
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        if (!driver->setContext(record) || !driver->initialize(zanith::core::dimension2di(side, side))) {
            error = "no driver";
            return;
        }
        vantle::PlayerInitParams params;
        params.videoDriver = driver.get();
        handler.reset(new vantle::render_handler_zanith(params));
    }
    ~EngineRig()
    {
        handler.reset();
        driver.reset();
        manager.reset();
    }

    std::string error;
    zanith::test::TempFolder data;
    zanith::makedata::DataGenerator generator;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<zanith::io::CBrumFileSystem> files;
    boost::intrusive_ptr<zanith::collada::CResFileManager> manager;
    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    boost::intrusive_ptr<DataDriver> driver;
    std::unique_ptr<vantle::render_handler_zanith> handler;
};

void BM_EngineRenderHandlerFrame(benchmark::State& state)
{
    EngineRig rig(kSide);
    if (!rig.handler) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    {
        vantle::render_handler_zanith& handler = *rig.handler;
        std::vector<std::unique_ptr<vantle::ImageRGBA>> images;
        std::vector<vantle::SmartPtr<vantle::BitmapInfo>> bitmaps;
        for (int t = 0; t < kTextures; ++t) {
            images.emplace_back(new vantle::ImageRGBA(16, 16));
            vantle::BitmapInfo::Params bitmap;
            bitmap.format = vantle::BitmapInfo::Params::RGBA;
            bitmap.width = bitmap.height = 16;
            bitmap.rgba = images.back().get();
            bitmaps.emplace_back(handler.createBitmapInfo(bitmap));
            bitmaps.back()->createTexture();
        }
        const vantle::Rect uv{0, 1, 0, 1};
        const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
        for (auto _ : state) {
            handler.beginDisplay(vantle::RGBA{}, 0, 0, kSide, kSide, 0, kSide, 0, kSide);
            for (int i = 0; i < kTextures * kQuadsPerTexture; ++i)
                handler.drawBitmap(vantle::Matrix(), bitmaps[std::size_t(i / kQuadsPerTexture)].get(), placeOf(i), uv,
                    vantle::RGBA{});
            handler.fillStyleColor(0, vantle::RGBA{200, 100, 50, 255});
            for (int i = 0; i < kSolids; ++i) {
                const vantle::Rect r = placeOf(i);
                const float points[8] = {r.xMin, r.yMin, r.xMax, r.yMin, r.xMin, r.yMax, r.xMax, r.yMax};
                vantle::DrawRecord mesh;
                mesh.vertices = points;
                mesh.vertexCount = 4;
                mesh.indices = indices;
                mesh.indexCount = 6;
                handler.drawMesh(mesh);
            }
            handler.endDisplay();
            glFinish();
        }
    }
    state.SetLabel("peer=BM_RawGLFrame");
}
BENCHMARK(BM_EngineRenderHandlerFrame)->Unit(benchmark::kMicrosecond);

const char* const kVertexShader = "attribute vec3 Vertex;\n"
                                  "attribute vec4 Color;\n"
                                  "attribute vec2 TexCoord0;\n"
                                  "uniform mat4 Projection;\n"
                                  "varying vec4 vColor;\n"
                                  "varying vec2 vUV;\n"
                                  "void main() {\n"
                                  "  vColor = Color;\n"
                                  "  vUV = TexCoord0;\n"
                                  "  gl_Position = Projection * vec4(Vertex, 1.0);\n"
                                  "}\n";
const char* const kFragmentShader = "precision mediump float;\n"
                                    "uniform sampler2D Texture;\n"
                                    "varying vec4 vColor;\n"
                                    "varying vec2 vUV;\n"
                                    "void main() { gl_FragColor = texture2D(Texture, vUV).gbar * vColor; }\n";

GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A program of the two shaders with the attributes bound to 0, 1, ... in
// order, linked and in use.
GLuint useProgram(const char* vertexShader, const char* fragmentShader, std::initializer_list<const char*> attributes)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentShader));
    GLuint location = 0;
    for (const char* attribute : attributes)
        glBindAttribLocation(program, location++, attribute);
    glLinkProgram(program);
    glUseProgram(program);
    return program;
}

// The vertices of quads first to first + count, as the handler lays them out.
void appendQuads(std::vector<vantle::MovieVertex>& out, std::vector<std::uint16_t>& indices, int first, int count,
    const std::uint8_t* color)
{
    for (int i = first; i < first + count; ++i) {
        const vantle::Rect r = placeOf(i);
        const float corners[4][4] = {{r.xMin, r.yMin, 0, 0}, {r.xMax, r.yMin, 1, 0}, {r.xMin, r.yMax, 0, 1},
            {r.xMax, r.yMax, 1, 1}};
        const auto base = std::uint16_t(out.size());
        for (const auto& c : corners) {
            vantle::MovieVertex v;
            v.x = c[0];
            v.y = c[1];
            v.u = c[2];
            v.v = c[3];
            for (int k = 0; k < 4; ++k)
                v.color[k] = color[k];
            out.push_back(v);
        }
        for (std::uint16_t k : {0, 1, 2, 1, 2, 3})
            indices.push_back(std::uint16_t(base + k));
    }
}

void BM_RawGLFrame(benchmark::State& state)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, kSide, kSide, true)) {
        state.SkipWithError(why);
        return;
    }
    const GLuint program = useProgram(kVertexShader, kFragmentShader, {"Vertex", "Color", "TexCoord0"});
    // Movie pixels to clip space, y down.
    const GLfloat projection[16] = {2.0f / kSide, 0, 0, 0, 0, -2.0f / kSide, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "Projection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(program, "Texture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kSide, kSide);

    GLuint textures[kTextures + 1];
    glGenTextures(kTextures + 1, textures);
    const std::vector<std::uint32_t> texels(16 * 16, 0xFFFFFFFFu);
    for (GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    // A run per texture and one of the solid rectangles (over a white texture).
    struct Run
    {
        std::vector<vantle::MovieVertex> vertices;
        std::vector<std::uint16_t> indices;
        GLuint buffers[2];
    };
    std::vector<Run> runs(kTextures + 1);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    const std::uint8_t solid[4] = {200, 100, 50, 255};
    for (int t = 0; t < kTextures; ++t)
        appendQuads(runs[std::size_t(t)].vertices, runs[std::size_t(t)].indices, t * kQuadsPerTexture,
            kQuadsPerTexture, white);
    appendQuads(runs[kTextures].vertices, runs[kTextures].indices, 0, kSolids, solid);
    for (Run& run : runs)
        glGenBuffers(2, run.buffers);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    for (auto _ : state) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            Run& run = runs[r];
            glBindTexture(GL_TEXTURE_2D, textures[r]);
            glBindBuffer(GL_ARRAY_BUFFER, run.buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(run.vertices.size() * sizeof(vantle::MovieVertex)),
                run.vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, run.buffers[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(run.indices.size() * 2), run.indices.data(),
                GL_STREAM_DRAW);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(8));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(0));
            glDrawElements(GL_TRIANGLES, GLsizei(run.indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    for (Run& run : runs)
        glDeleteBuffers(2, run.buffers);
    glDeleteTextures(kTextures + 1, textures);
    glDeleteProgram(program);
}
BENCHMARK(BM_RawGLFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// A 512 x 512 layer holding one full-frame quad, filtered by a 4 x 4 blur
// (the quad into the tile, two blur passes, the composite), beside drawing
// the same quad straight onto the pbuffer.
constexpr int kLayerSide = 512;

void drawLayerFrame(vantle::render_handler_zanith& handler, const vantle::Effect* filters)
{
    static const std::uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
    const float side = float(kLayerSide);
    const float points[8] = {16, 16, side - 16, 16, 16, side - 16, side - 16, side - 16};
    vantle::DrawRecord mesh;
    mesh.vertices = points;
    mesh.vertexCount = 4;
    mesh.indices = indices;
    mesh.indexCount = 6;
    handler.beginDisplay(vantle::RGBA{}, 0, 0, kLayerSide, kLayerSide, 0, side, 0, side);
    if (filters)
        handler.beginLayer();
    handler.fillStyleColor(0, vantle::RGBA{200, 100, 50, 255});
    handler.drawMesh(mesh);
    if (filters)
        handler.endLayer(*filters, vantle::Rect{16, side - 16, 16, side - 16});
    handler.endDisplay();
    glFinish();
}

void BM_BlurredLayer512(benchmark::State& state)
{
    EngineRig rig(kLayerSide);
    if (!rig.handler) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    vantle::Effect effect;
    effect.filters.push_back(vantle::FilterRecord::blur(4.0f, 4.0f));
    for (auto _ : state)
        drawLayerFrame(*rig.handler, &effect);
    state.SetLabel("peer=BM_UnfilteredQuad512");
}
BENCHMARK(BM_BlurredLayer512)->Unit(benchmark::kMicrosecond);

void BM_UnfilteredQuad512(benchmark::State& state)
{
    EngineRig rig(kLayerSide);
    if (!rig.handler) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    for (auto _ : state)
        drawLayerFrame(*rig.handler, nullptr);
}
BENCHMARK(BM_UnfilteredQuad512)->Unit(benchmark::kMicrosecond);

namespace {

constexpr int kVideoWidth = 640;
constexpr int kVideoHeight = 360;

// The three planes of a 4:2:0 frame, rows as wide as the planes.
struct VideoPlanes
{
    VideoPlanes()
    {
        for (int p = 0; p < 3; ++p) {
            const int w = p ? kVideoWidth / 2 : kVideoWidth;
            const int h = p ? kVideoHeight / 2 : kVideoHeight;
            bytes[p].assign(std::size_t(w) * std::size_t(h), std::uint8_t(60 + 40 * p));
            frame.planes[p] = {w, w, h, bytes[p].data()};
        }
        frame.width = kVideoWidth;
        frame.height = kVideoHeight;
        frame.xMax = float(kVideoWidth);
        frame.yMax = float(kVideoHeight);
    }
    vantle::VideoFrame frame;
    std::vector<std::uint8_t> bytes[3];
};

void BM_VideoHandlerFrame640(benchmark::State& state)
{
    EngineRig rig(kSide);
    if (!rig.handler) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    vantle::RenderHandler* installed = vantle::s_render_handler;
    vantle::s_render_handler = rig.handler.get();
    {
        VideoPlanes planes;
        vantle::SmartPtr<vantle::VideoHandler> video(new vantle::VideoHandler());
        const vantle::Rect area{0, float(kSide), 0, float(kSide)};
        // The first frame makes the planes.
        video->setFrame(planes.frame);
        video->display(vantle::Matrix(), area, vantle::RGBA{});
        for (auto _ : state) {
            rig.handler->beginDisplay(vantle::RGBA{}, 0, 0, kSide, kSide, 0, kSide, 0, kSide);
            video->setFrame(planes.frame);
            video->display(vantle::Matrix(), area, vantle::RGBA{});
            rig.handler->endDisplay();
            glFinish();
        }
    }
    vantle::s_render_handler = installed;
    state.SetLabel("peer=BM_RawGLVideoFrame640");
}
BENCHMARK(BM_VideoHandlerFrame640)->Unit(benchmark::kMicrosecond);

const char* const kVideoVertexShader = "attribute vec2 Vertex;\n"
                                       "attribute vec2 TexCoord0;\n"
                                       "varying vec2 vUV;\n"
                                       "void main() {\n"
                                       "  vUV = TexCoord0;\n"
                                       "  gl_Position = vec4(Vertex, 0.0, 1.0);\n"
                                       "}\n";
const char* const kVideoFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D PlaneY;\n"
    "uniform sampler2D PlaneCb;\n"
    "uniform sampler2D PlaneCr;\n"
    "varying vec2 vUV;\n"
    "void main() {\n"
    "  float y = 1.164 * (texture2D(PlaneY, vUV).r - 0.0625);\n"
    "  float cb = texture2D(PlaneCb, vUV).r - 0.5;\n"
    "  float cr = texture2D(PlaneCr, vUV).r - 0.5;\n"
    "  gl_FragColor = vec4(y + 1.596 * cr, y - 0.813 * cr - 0.391 * cb, y + 2.018 * cb, 1.0);\n"
    "}\n";

void BM_RawGLVideoFrame640(benchmark::State& state)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, kSide, kSide, true)) {
        state.SkipWithError(why);
        return;
    }
    const GLuint program = useProgram(kVideoVertexShader, kVideoFragmentShader, {"Vertex", "TexCoord0"});
    const char* const samplers[3] = {"PlaneY", "PlaneCb", "PlaneCr"};
    GLuint textures[3];
    glGenTextures(3, textures);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Textures of the powers of two the handler uses too.
    const int sides[3][2] = {{1024, 512}, {512, 256}, {512, 256}};
    for (int p = 0; p < 3; ++p) {
        glActiveTexture(GLenum(GL_TEXTURE0 + p));
        glBindTexture(GL_TEXTURE_2D, textures[p]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, sides[p][0], sides[p][1], 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
            nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glUniform1i(glGetUniformLocation(program, samplers[p]), p);
    }
    const float u = float(kVideoWidth - 1) / 1024.0f;
    const float v = float(kVideoHeight - 1) / 512.0f;
    const GLfloat quad[16] = {-1, 1, 0, 0, 1, 1, u, 0, -1, -1, 0, v, 1, -1, u, v};
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, quad);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, quad + 2);
    glViewport(0, 0, kSide, kSide);
    VideoPlanes planes;
    for (auto _ : state) {
        for (int p = 0; p < 3; ++p) {
            const vantle::VideoFrame::Plane& plane = planes.frame.planes[p];
            glActiveTexture(GLenum(GL_TEXTURE0 + p));
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, plane.width, plane.height, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                plane.data);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
    }
    glDeleteTextures(3, textures);
    glDeleteProgram(program);
}
BENCHMARK(BM_RawGLVideoFrame640)->Unit(benchmark::kMicrosecond);

} // namespace
