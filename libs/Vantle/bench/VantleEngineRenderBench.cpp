// One movie-like frame through the engine render handler: 2,000 textured
// quads in 20 textures (100 a texture, one after the other) and 200 solid
// rectangles, drawn between beginDisplay and endDisplay, beside the same
// triangles drawn by a minimal OpenGL ES 2.0 loop (one program, one vertex
// buffer a texture run, filled every frame) on the same kind of pbuffer.
// Each iteration is one frame, finished with glFinish. A 512 x 512 layer with a
// blur filter is timed beside the same quad drawn without one. A 640 x 360
// 4:2:0 video frame handed to a video handler and displayed is timed beside
// uploading the same three planes with glTexSubImage2D and drawing one quad
// that converts them. A vector-movie frame of 500 shapes (about 204,000
// triangles in eight colours) drawn through their warm mesh sets and the
// handler is timed beside the same triangles drawn raw, and the same frame
// with every shape tessellated again is shown beside it; so is the frame of
// the same shapes at a twentieth of their size (about 50,000 triangles).
#include "vantle/core/ImageRGBA.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/display/DrawRecord.h"
#include "vantle/display/Effect.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Point.h"
#include "vantle/geometry/Rect.h"
#include "vantle/geometry/ShapeCharacterDef.h"
#include "vantle/player/Player.h"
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

#include <algorithm>
#include <cmath>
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

// The raw loops' program over movie coordinates (a stage of side units,
// y down) drawn over the viewport of the pbuffer's side pixels, texture
// unit 0, blending as the handler blends.
GLuint useRawMovieProgram(float side, int pixels)
{
    const GLuint program = useProgram(kVertexShader, kFragmentShader, {"Vertex", "Color", "TexCoord0"});
    const GLfloat projection[16] = {2.0f / side, 0, 0, 0, 0, -2.0f / side, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "Projection"), 1, GL_FALSE, projection);
    glUniform1i(glGetUniformLocation(program, "Texture"), 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, pixels, pixels);
    return program;
}

// A white 16 x 16 texture into the one bound to unit 0.
void fillWhiteTexture(GLuint texture)
{
    const std::vector<std::uint32_t> texels(16 * 16, 0xFFFFFFFFu);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// One run's vertices and indices filled into the bound buffers and drawn in
// one call, in the handler's vertex layout.
void streamAndDraw(const std::vector<vantle::MovieVertex>& vertices, const std::vector<std::uint16_t>& indices)
{
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(vantle::MovieVertex)), vertices.data(),
        GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(0));
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

void BM_RawGLFrame(benchmark::State& state)
{
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, kSide, kSide, true)) {
        state.SkipWithError(why);
        return;
    }
    // Movie pixels to clip space.
    const GLuint program = useRawMovieProgram(float(kSide), kSide);

    GLuint textures[kTextures + 1];
    glGenTextures(kTextures + 1, textures);
    for (GLuint texture : textures)
        fillWhiteTexture(texture);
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
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, run.buffers[1]);
            streamAndDraw(run.vertices, run.indices);
        }
        glFinish();
    }
    for (Run& run : runs)
        glDeleteBuffers(2, run.buffers);
    glDeleteTextures(kTextures + 1, textures);
    glDeleteProgram(program);
}
BENCHMARK(BM_RawGLFrame)->Unit(benchmark::kMicrosecond);

// A vector-movie frame: 500 closed shapes of 68 edges (every other one a
// curve), their outlines in twips and 9 pixels in radius, on a 25 x 20 grid
// over a 512 x 512 stage in pixels, in eight solid colours, each drawn through its shape definition as a movie's display list
// draws it: the mesh set for the frame's scale (built on the first frame and
// kept), the batch list, the handler's vertices and its draws.
constexpr int kStageSide = 512;
constexpr float kTwips = 20.0f;
constexpr int kShapes = 500;
constexpr int kShapeEdges = 68;
constexpr float kShapeRadius = 9.0f * kTwips;

vantle::Player* benchPlayer()
{
    static vantle::SmartPtr<vantle::Player> s_player(new vantle::Player());
    return s_player.get();
}

vantle::SmartPtr<vantle::ShapeCharacterDef> vectorShape(int index)
{
    vantle::SmartPtr<vantle::ShapeCharacterDef> shape(new vantle::ShapeCharacterDef(benchPlayer()));
    shape->getFillStyles().resize(1);
    const std::uint8_t k = std::uint8_t(index % 8);
    shape->getFillStyles()[0].color =
        vantle::RGBA{std::uint8_t(40 + 25 * k), std::uint8_t(220 - 20 * k), std::uint8_t(90 + 15 * k), 255};
    auto point = [](int i, float radius, float* x, float* y) {
        const float angle = 6.2831853f * float(i) / float(2 * kShapeEdges);
        *x = radius * std::cos(angle);
        *y = radius * std::sin(angle);
    };
    vantle::Path path;
    path.fill0 = 1;
    point(0, kShapeRadius, &path.startX, &path.startY);
    for (int i = 1; i <= kShapeEdges; ++i) {
        float ax, ay;
        point(2 * (i % kShapeEdges), (i & 2) ? 0.8f * kShapeRadius : kShapeRadius, &ax, &ay);
        if (i == kShapeEdges)
            point(0, kShapeRadius, &ax, &ay);
        if (i & 1) {
            float cx, cy;
            point(2 * i - 1, 1.25f * kShapeRadius, &cx, &cy);
            path.edges.push_back(vantle::Edge(cx, cy, ax, ay));
        } else {
            path.edges.push_back(vantle::Edge(ax, ay, ax, ay));
        }
    }
    shape->getPaths().push_back(path);
    vantle::Rect bound;
    vantle::ShapeCharacterDef::computeBound(shape->getPaths(), &bound);
    // Curves bulge past their anchors.
    bound.xMin -= kShapeRadius / 4.0f;
    bound.xMax += kShapeRadius / 4.0f;
    bound.yMin -= kShapeRadius / 4.0f;
    bound.yMax += kShapeRadius / 4.0f;
    shape->setBound(bound);
    return shape;
}

// The scale of the small frame's shapes: a twentieth of their size, each
// about half a pixel across and its mesh set twenty times coarser (about
// 50,000 triangles a frame), as the frame before its shapes were drawn at
// their own size.
constexpr float kSmallShapeScale = 1.0f / kTwips;

// Where shape i stands on the stage (pixels, as the meshes' vertices are),
// drawn at the scale given.
vantle::Matrix placeOfShape(int i, float scale)
{
    vantle::Matrix m;
    m.m[0][0] = scale;
    m.m[1][1] = scale;
    m.m[0][2] = float(i % 25) * 20.0f + 12.0f;
    m.m[1][2] = float(i / 25) * 20.0f + 12.0f;
    return m;
}

struct VectorScene
{
    explicit VectorScene(float shapeScale)
        : scale(shapeScale)
    {
        for (int i = 0; i < kShapes; ++i)
            shapes.push_back(vectorShape(i));
    }
    // One frame's draws, in the order of the display list; the player's
    // pixel scale is one: a stage pixel is a pbuffer pixel.
    void draw()
    {
        for (int i = 0; i < kShapes; ++i) {
            vantle::ShapeCharacterDef& shape = *shapes[std::size_t(i)];
            shape.displayWithStyles(placeOfShape(i, scale), vantle::CxForm::identity, 1.0f, shape.getFillStyles(),
                shape.getLineStyles());
        }
    }
    float scale;
    std::vector<vantle::SmartPtr<vantle::ShapeCharacterDef>> shapes;
};

vantle::Rect stageRect()
{
    return vantle::Rect{0, float(kStageSide), 0, float(kStageSide)};
}

// The triangles a frame hands over, each vertex placed by the shape's matrix
// and coloured by its fill, as the handler would make them.
struct CapturingHandler : vantle::RenderHandler
{
    void flush() override {}
    void beginSubmitMask() override {}
    void endSubmitMask() override {}
    void disableMask() override {}
    void drawIndexed(const vantle::DrawRecord& record) override
    {
        const auto base = std::uint16_t(vertices.size());
        for (int i = 0; i < record.vertexCount; ++i) {
            vantle::Point p;
            p.x = record.vertices[2 * i];
            p.y = record.vertices[2 * i + 1];
            currentMatrix.transform(&p);
            vantle::MovieVertex v;
            v.x = p.x;
            v.y = p.y;
            v.color[0] = currentColor.r;
            v.color[1] = currentColor.g;
            v.color[2] = currentColor.b;
            v.color[3] = record.coverage && record.coverage[i] == 0 ? 0 : currentColor.a;
            vertices.push_back(v);
        }
        if (record.kind == vantle::DrawRecord::TRIANGLE_STRIP) {
            for (int i = 2; i < record.vertexCount; ++i)
                for (int k : {i - 2, i - 1, i})
                    indices.push_back(std::uint16_t(base + k));
        } else if (record.indices) {
            for (int i = 0; i < record.indexCount; ++i)
                indices.push_back(std::uint16_t(base + record.indices[i]));
        }
    }
    std::vector<vantle::MovieVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Runs of the frame's triangles whose indices fit 16 bits.
struct RawRun
{
    std::vector<vantle::MovieVertex> vertices;
    std::vector<std::uint16_t> indices;
};

std::vector<RawRun> captureVectorFrame(float shapeScale, std::size_t& triangles)
{
    VectorScene scene(shapeScale);
    std::vector<RawRun> runs;
    CapturingHandler capture;
    vantle::RenderHandler* installed = vantle::s_render_handler;
    vantle::s_render_handler = &capture;
    for (int i = 0; i < kShapes; ++i) {
        capture.vertices.clear();
        capture.indices.clear();
        vantle::ShapeCharacterDef& shape = *scene.shapes[std::size_t(i)];
        shape.displayWithStyles(placeOfShape(i, shapeScale), vantle::CxForm::identity, 1.0f,
            shape.getFillStyles(), shape.getLineStyles());
        if (runs.empty() || runs.back().vertices.size() + capture.vertices.size() > 65535)
            runs.emplace_back();
        RawRun& run = runs.back();
        const auto base = std::uint16_t(run.vertices.size());
        run.vertices.insert(run.vertices.end(), capture.vertices.begin(), capture.vertices.end());
        for (std::uint16_t index : capture.indices)
            run.indices.push_back(std::uint16_t(base + index));
    }
    vantle::s_render_handler = installed;
    triangles = 0;
    for (const RawRun& run : runs)
        triangles += run.indices.size() / 3;
    return runs;
}

// One frame through the handler: warm keeps the mesh sets the first frame
// built, cold throws them away so that every shape is tessellated again.
void vectorFrame(benchmark::State& state, bool warm, float shapeScale)
{
    EngineRig rig(kStageSide);
    if (!rig.handler) {
        state.SkipWithError(rig.error.c_str());
        return;
    }
    std::size_t triangles = 0;
    captureVectorFrame(shapeScale, triangles);
    vantle::RenderHandler* installed = vantle::s_render_handler;
    vantle::s_render_handler = rig.handler.get();
    {
        VectorScene scene(shapeScale);
        const float side = float(kStageSide);
        auto frame = [&] {
            rig.handler->beginDisplay(vantle::RGBA{}, 0, 0, kStageSide, kStageSide, 0, side, 0, side);
            rig.handler->resetClipRects(stageRect());
            scene.draw();
            rig.handler->endDisplay();
            glFinish();
        };
        frame();
        for (auto _ : state) {
            if (!warm)
                for (auto& shape : scene.shapes)
                    shape->clearMeshes();
            frame();
        }
    }
    vantle::s_render_handler = installed;
    state.counters["triangles"] = double(triangles);
}

void BM_VectorFrameWarm(benchmark::State& state)
{
    vectorFrame(state, true, 1.0f);
    state.SetLabel("peer=BM_RawGLVectorFrame");
}
BENCHMARK(BM_VectorFrameWarm)->Unit(benchmark::kMicrosecond);

void BM_VectorFrameTessellated(benchmark::State& state)
{
    vectorFrame(state, false, 1.0f);
    state.SetLabel("check=BM_RawGLVectorFrame");
}
BENCHMARK(BM_VectorFrameTessellated)->Unit(benchmark::kMicrosecond);

// The same triangles, already placed and coloured, drawn by a minimal
// OpenGL ES 2.0 loop: one program over a white texture, each run's vertices
// and indices filled into its buffers every frame and drawn in one call.
void rawVectorFrame(benchmark::State& state, float shapeScale)
{
    std::size_t triangles = 0;
    std::vector<RawRun> runs = captureVectorFrame(shapeScale, triangles);
    platform::test::EGLTestContext egl;
    const char* why = nullptr;
    if (!egl.make(why, kStageSide, kStageSide, true)) {
        state.SkipWithError(why);
        return;
    }
    // Stage pixels to clip space.
    const GLuint program = useRawMovieProgram(float(kStageSide), kStageSide);
    GLuint white = 0;
    glGenTextures(1, &white);
    fillWhiteTexture(white);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    for (GLuint a = 0; a < 3; ++a)
        glEnableVertexAttribArray(a);
    for (auto _ : state) {
        for (const RawRun& run : runs)
            streamAndDraw(run.vertices, run.indices);
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &white);
    glDeleteProgram(program);
    state.counters["triangles"] = double(triangles);
}

void BM_RawGLVectorFrame(benchmark::State& state)
{
    rawVectorFrame(state, 1.0f);
}
BENCHMARK(BM_RawGLVectorFrame)->Unit(benchmark::kMicrosecond);

// The same 500 shapes at a twentieth of their size through their warm mesh
// sets, beside the same triangles drawn raw.
void BM_VectorFrameSmallWarm(benchmark::State& state)
{
    vectorFrame(state, true, kSmallShapeScale);
    state.SetLabel("peer=BM_RawGLVectorFrameSmall");
}
BENCHMARK(BM_VectorFrameSmallWarm)->Unit(benchmark::kMicrosecond);

void BM_RawGLVectorFrameSmall(benchmark::State& state)
{
    rawVectorFrame(state, kSmallShapeScale);
}
BENCHMARK(BM_RawGLVectorFrameSmall)->Unit(benchmark::kMicrosecond);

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
    // The same quad without filters leaves out the layer and both blur passes: our own path doing less, a self-check.
    state.SetLabel("check=BM_UnfilteredQuad512");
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
