// The eighteen built-in kinds on the OpenGL ES driver on Mesa with the default
// effects and shaders the build made: every kind finds its effect, its shaders
// compile and link, and each draws what its name promises.

#include "EGLTestContext.h"
#include "PixelProbe.h"
#include "RecordingLogger.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "brum/ThreadRegistry.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/video/C2DDriver.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/gl/COpenGLES2Driver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRenderer.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;

namespace {

// The OpenGL ES driver reading its files from the generated data folder.
class DataDriver : public COpenGLES2Driver
{
public:
    explicit DataDriver(io::IFileSystem* files) : COpenGLES2Driver(nullptr), m_files(files) {}
    io::IFileSystem* getFileSystem() const override { return m_files; }

private:
    io::IFileSystem* m_files;
};

// Colours as the read-back holds them: 0xAABBGGRR.
struct SRGBA
{
    int R, G, B, A;
};
SRGBA unpack(std::uint32_t abgr)
{
    return {int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF), int(abgr >> 24)};
}

const std::uint32_t Red = 0xFF0000FFu;
const std::uint32_t Black = 0xFF000000u;
// The test texture: 8 × 8 cells of 8 texels, opaque orange where the cell's
// column and row add up even, half-transparent blue where odd.
const std::uint32_t Orange = 0xFF40A0E0u;
const std::uint32_t HalfBlue = 0x80C06030u;
// The second texture, all one colour.
const std::uint32_t Teal = 0xFF80FF40u;
// The cube map's faces (+x, -x, +y, -y, +z, -z).
const std::uint32_t CubeFaces[6] = {0xFF0000FFu, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFFFF00u, 0xFFFF0000u, 0xFFFF00FFu};

// What a kind's fragment shows before blending.
enum class Source
{
    Colour,         // vertex colour times material colour
    MaterialColour, // material colour alone
    Texel,          // texel times the colours; the colours' alpha alone
    TexelAlpha,     // texel times the colours, alpha included
    TexelProduct,   // both textures' texels times the colours
    TexelLerp,      // halfway from the first texture to the second
    CubeTexel,      // the cube map in the direction of the position
    Nothing,        // the screen stays as it was
};
enum class Blend
{
    Opaque,
    Alpha,    // source alpha, one minus source alpha
    Additive, // source alpha, one
};

// What each name promises.
struct SKind
{
    std::uint32_t Kind;
    Source Shows;
    Blend Mix;
    bool DepthTest;
    bool Culls;
    bool OnFar;      // drawn at the far plane
    bool ClipSpace;  // positions taken as they are, without the matrices
};
const SKind Kinds[] = {
    {0, Source::Colour, Blend::Opaque, true, true, false, false},
    {1, Source::Colour, Blend::Alpha, true, true, false, false},
    {2, Source::MaterialColour, Blend::Alpha, true, true, false, false},
    {3, Source::Colour, Blend::Opaque, false, true, false, false},
    {4, Source::Colour, Blend::Alpha, false, true, false, false},
    {5, Source::Texel, Blend::Opaque, true, true, false, false},
    {6, Source::Texel, Blend::Alpha, true, true, false, false},
    {7, Source::Texel, Blend::Alpha, false, true, false, false},
    {8, Source::TexelAlpha, Blend::Additive, false, false, false, false},
    {9, Source::TexelAlpha, Blend::Alpha, true, false, false, false},
    {10, Source::TexelAlpha, Blend::Alpha, false, false, false, false},
    {11, Source::Texel, Blend::Opaque, false, true, false, false},
    {12, Source::Texel, Blend::Opaque, true, false, true, false},
    {13, Source::CubeTexel, Blend::Opaque, true, false, true, false},
    {14, Source::TexelAlpha, Blend::Alpha, true, true, false, false},
    {15, Source::TexelProduct, Blend::Alpha, true, true, false, false},
    {16, Source::TexelLerp, Blend::Opaque, false, false, false, true},
    {17, Source::Nothing, Blend::Opaque, false, false, false, true},
};

struct SVertex
{
    float X, Y, Z;
    std::uint8_t Color[4];
    float U, V;
};

// Where the probes look (top-left origin): an orange cell and a blue one; the
// first lies in the -x half of the view, the second in the +y half.
struct SSpot
{
    std::int32_t X, Y;
};
const SSpot Spots[] = {{4, 20}, {12, 4}};

class DefaultEffectsPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        frameworkFs.SetDataPath(ARKWARDEN_DATA_DIR);
        brum::CrcChecker::Clear();
        const char* why = nullptr;
        ASSERT_TRUE(egl.make(why, 64, 64, true)) << why;
        registry.StartThread();
        driver = new DataDriver(fileSystem.get());
        brum::App::GraphicsContextInfo record;
        record.display = egl.getDisplay();
        record.surface = egl.getSurface();
        record.context = egl.getContext();
        ASSERT_TRUE(driver->setContext(record) && driver->initialize(core::dimension2di(64, 64)));
        for (std::uint32_t t = ETS_PROJECTION; t <= ETS_WORLD; ++t)
            driver->setTransform(static_cast<E_TRANSFORMATION_STATE>(t), core::CMatrix4());
        cells = makeTexture(ETT_2D, 64, [](std::uint32_t, std::uint32_t x, std::uint32_t y) {
            return ((x / 8 + y / 8) % 2) ? HalfBlue : Orange;
        });
        solid = makeTexture(ETT_2D, 8, [](std::uint32_t, std::uint32_t, std::uint32_t) { return Teal; });
        cube = makeTexture(ETT_CUBE_MAP, 8,
                           [](std::uint32_t face, std::uint32_t, std::uint32_t) { return CubeFaces[face]; });
        ASSERT_TRUE(cells && solid && cube);
    }
    void TearDown() override
    {
        cells.reset();
        solid.reset();
        cube.reset();
        streams.reset();
        buffer.reset();
        driver.reset();
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // A size × size RGBA texture (six faces for a cube map) coloured by
    // texel(face, x, y).
    template <typename F>
    boost::intrusive_ptr<ITexture> makeTexture(std::uint32_t type, std::uint32_t size, F texel)
    {
        STextureDesc desc;
        desc.Type = type;
        desc.PixelFormat = EPF_R8G8B8A8;
        desc.Width = desc.Height = size;
        boost::intrusive_ptr<ITexture> t = driver->createTextureChecked("t", desc);
        if (!t)
            return t;
        t->setClientData(new std::uint8_t[t->getDataSize()], true, false);
        for (std::uint32_t face = 0; face < (type == ETT_CUBE_MAP ? 6u : 1u); ++face) {
            auto* bytes = static_cast<std::uint8_t*>(t->getFaceLevelData(face, 0));
            for (std::uint32_t y = 0; y < size; ++y)
                for (std::uint32_t x = 0; x < size; ++x) {
                    const std::uint32_t c = texel(face, x, y);
                    std::memcpy(bytes + (y * size + x) * 4, &c, 4);
                }
        }
        return t;
    }

    // The kind's material with the test textures and the material colour.
    boost::intrusive_ptr<CMaterial> material(std::uint32_t kind, float alpha = 1.0f)
    {
        boost::intrusive_ptr<CMaterial> m = driver->getMaterialRendererManager()->createMaterial(driver.get(), kind);
        if (!m)
            return m;
        const CMaterialRenderer& renderer = *m->getMaterialRenderer();
        const auto set = [&](const char* name, const boost::intrusive_ptr<ITexture>& t) {
            const std::uint16_t id = renderer.getParameterID(name);
            if (id != CMaterialRenderer::InvalidParameter)
                m->setParameter(id, 0, t);
        };
        set("Texture", cells);
        set("Texture0", cells);
        set("Texture1", solid);
        set("CubeTexture", cube);
        set("texture2d", cells);
        set("textureCube", cube);
        const std::uint16_t colour = renderer.getParameterID("DiffuseColor");
        if (colour != CMaterialRenderer::InvalidParameter)
            m->setParameter(colour, 0, core::vector4df(1, 1, 1, alpha));
        return m;
    }

    void clear(std::uint32_t abgr)
    {
        driver->setClearColor(abgr);
        driver->clearBuffers(ECF_COLOR | ECF_DEPTH);
    }

    // A square over the whole view at depth z (clip space, -1 near, 1 far) in
    // one vertex colour, the texture once across it with its first row at the
    // top; counter-clockwise as seen, or clockwise (a back face) when asked.
    void draw(const boost::intrusive_ptr<CMaterial>& m, float z, std::uint32_t abgr = 0xFFFFFFFFu,
              bool backFace = false)
    {
        std::uint8_t c[4];
        std::memcpy(c, &abgr, 4);
        SVertex v[4] = {{-1, -1, z, {c[0], c[1], c[2], c[3]}, 0, 1},
                        {1, -1, z, {c[0], c[1], c[2], c[3]}, 1, 1},
                        {-1, 1, z, {c[0], c[1], c[2], c[3]}, 0, 0},
                        {1, 1, z, {c[0], c[1], c[2], c[3]}, 1, 0}};
        if (backFace)
            std::swap(v[1], v[2]);
        // Each draw has its own copy: a batched draw may read it later.
        auto* copy = new std::uint8_t[sizeof v];
        std::memcpy(copy, v, sizeof v);
        IBuffer::SCreationParameters p;
        p.Usage = EBU_NONE;
        p.Type = EBT_VERTEX;
        buffer = driver->createBuffer(p);
        buffer->reset(sizeof v, copy, true);
        streams = CVertexStreams::allocate((1u << EVA_POSITION) | (1u << EVA_COLOR0) | (1u << EVA_TEXCOORD0) |
                                           (1u << (EVA_TEXCOORD0 + 1)));
        // One descriptor per stream in the order of the attribute kinds:
        // position, the two texture coordinates, colour.
        SVertexStreamDesc d[4];
        d[0].buffer = buffer;
        d[0].valueType = EVAVT_FLOAT;
        d[0].componentCount = 3;
        d[0].stride = sizeof(SVertex);
        d[1] = d[0];
        d[1].offset = offsetof(SVertex, U);
        d[1].componentCount = 2;
        d[2] = d[1];
        d[3] = d[0];
        d[3].offset = offsetof(SVertex, Color);
        d[3].valueType = EVAVT_UBYTE;
        d[3].componentCount = 4;
        streams->setStreams(d, streams->attributeMask, false);
        streams->vertexCount = 4;
        CPrimitiveStream strip;
        strip.IndexType = EIT_NONE;
        strip.IndexCount = 4;
        strip.VertexEnd = 4;
        strip.PrimitiveType = EPT_TRIANGLE_STRIP;
        driver->setMaterial(m, nullptr);
        driver->drawPrimitives(*streams, strip);
    }

    // Pixel (x, y), top-left origin, as 0xAABBGGRR.
    std::uint32_t probe(std::int32_t x, std::int32_t y) { return test::probePixel(*driver, x, y); }

    // What the kind drawn by draw() over the colour `below` leaves at the
    // spot, with the material colour's alpha as given.
    static SRGBA expected(const SKind& k, const SSpot& at, std::uint32_t below, float alpha)
    {
        const SRGBA d = unpack(below);
        const SRGBA texel = unpack(((at.X / 8 + at.Y / 8) % 2) ? HalfBlue : Orange);
        SRGBA s{255, 255, 255, 255};
        switch (k.Shows) {
        case Source::Colour:
        case Source::MaterialColour: break;
        case Source::Texel: s = {texel.R, texel.G, texel.B, 255}; break;
        case Source::TexelAlpha: s = texel; break;
        case Source::TexelProduct: {
            const SRGBA t = unpack(Teal);
            s = {texel.R * t.R / 255, texel.G * t.G / 255, texel.B * t.B / 255, texel.A * t.A / 255};
            break;
        }
        case Source::TexelLerp: {
            const SRGBA t = unpack(Teal);
            s = {(texel.R + t.R) / 2, (texel.G + t.G) / 2, (texel.B + t.B) / 2, (texel.A + t.A) / 2};
            break;
        }
        case Source::CubeTexel:
            // The spots lie towards -x and +y of the view's middle.
            s = unpack(CubeFaces[at.X < at.Y ? 1 : 2]);
            break;
        case Source::Nothing: return d;
        }
        if (k.Shows != Source::TexelLerp)
            s.A = int(s.A * alpha + 0.5f);
        const auto mix = [&](int source, int destination) {
            switch (k.Mix) {
            case Blend::Opaque: return source;
            case Blend::Alpha: return (source * s.A + destination * (255 - s.A)) / 255;
            case Blend::Additive: return std::min(255, source * s.A / 255 + destination);
            }
            return source;
        };
        return {mix(s.R, d.R), mix(s.G, d.G), mix(s.B, d.B), 255};
    }

    // Every spot of the view as `want(spot)`, within rounding.
    template <typename F>
    void expectSpots(const SKind& k, F want)
    {
        for (const SSpot& at : Spots) {
            const SRGBA seen = unpack(probe(at.X, at.Y));
            const SRGBA w = want(at);
            const bool near = std::abs(seen.R - w.R) <= 3 && std::abs(seen.G - w.G) <= 3 && std::abs(seen.B - w.B) <= 3;
            EXPECT_TRUE(near) << getDefaultMaterialNames()[k.Kind] << " at " << at.X << "," << at.Y << ": saw "
                              << seen.R << " " << seen.G << " " << seen.B << ", wanted " << w.R << " " << w.G << " "
                              << w.B;
        }
    }

    platform::test::EGLTestContext egl;
    brum::ThreadRegistry registry;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<collada::CResFileManager> manager{new collada::CResFileManager(fileSystem.get())};
    test::RecordingLogger log;
    boost::intrusive_ptr<DataDriver> driver;
    boost::intrusive_ptr<ITexture> cells;
    boost::intrusive_ptr<ITexture> solid;
    boost::intrusive_ptr<ITexture> cube;
    boost::intrusive_ptr<IBuffer> buffer;
    boost::intrusive_ptr<CVertexStreams> streams;
};

} // namespace

TEST_F(DefaultEffectsPixelTest, EveryKindFindsItsEffectAndBuildsItsShaders)
{
    for (std::uint32_t kind = 0; kind < 18; ++kind) {
        const boost::intrusive_ptr<CMaterial> m = material(kind);
        ASSERT_TRUE(m) << kind;
        EXPECT_STREQ(m->getMaterialRenderer()->getName(), getDefaultMaterialNames()[kind]);
        const STechnique* technique = m->getMaterialRenderer()->getTechnique(0);
        ASSERT_TRUE(technique && technique->PassCount == 1) << kind;
        ASSERT_TRUE(technique->Passes[0].Shader) << getDefaultMaterialNames()[kind];
    }
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 2) << line.first;
}

// Over a red screen at half the material colour's alpha: opaque kinds cover
// it with what they show, blend kinds mix with it, the additive kind adds to
// it, and the texture-alpha kinds weigh by the texel's alpha too.
TEST_F(DefaultEffectsPixelTest, EachKindShowsItsColourOrTexelsAndMixesAsItsNameSays)
{
    for (const SKind& k : Kinds) {
        clear(Red);
        draw(material(k.Kind, 0.5f), 0.0f);
        expectSpots(k, [&](const SSpot& at) { return expected(k, at, Red, 0.5f); });
    }
}

// A red square nearer to the eye, then the kind behind it: only the kinds
// without a depth test draw over it. A red square farther away, then the kind
// in front of it: every kind covers it except those drawn at the far plane.
TEST_F(DefaultEffectsPixelTest, NoDepthKindsDrawOverNearerGeometryAndOnFarKindsStayBehindEverything)
{
    for (const SKind& k : Kinds) {
        for (const bool kindNearer : {false, true}) {
            SCOPED_TRACE(kindNearer ? "kind nearer" : "kind farther");
            clear(Black);
            draw(material(0), kindNearer ? 0.5f : -0.5f, Red);
            draw(material(k.Kind), kindNearer ? -0.5f : 0.5f);
            const bool covers = kindNearer ? !k.OnFar : !k.DepthTest;
            expectSpots(k, [&](const SSpot& at) { return covers ? expected(k, at, Red, 1.0f) : unpack(Red); });
        }
    }
}

// The square wound clockwise, as a back face: culling kinds leave the screen.
TEST_F(DefaultEffectsPixelTest, CullingKindsHideBackFacesAndTheOthersShowThem)
{
    for (const SKind& k : Kinds) {
        clear(Black);
        draw(material(k.Kind), 0.0f, 0xFFFFFFFFu, true);
        expectSpots(k, [&](const SSpot& at) { return k.Culls ? unpack(Black) : expected(k, at, Black, 1.0f); });
    }
}

// With the world moved far off the view, only the kinds that take positions
// as clip space still draw where the vertices say.
TEST_F(DefaultEffectsPixelTest, NoMatricesKindTakesPositionsAsClipSpace)
{
    core::CMatrix4 away;
    away[12] = 100.0f;
    driver->setTransform(ETS_WORLD, away);
    for (const SKind& k : Kinds) {
        clear(Black);
        draw(material(k.Kind), 0.0f);
        expectSpots(k, [&](const SSpot& at) { return k.ClipSpace ? expected(k, at, Black, 1.0f) : unpack(Black); });
    }
}

// The driver commits a 2D texture and a cube map through the kind by drawing
// one point in the middle of the view, with whatever material came before
// still current: nothing shows.
TEST_F(DefaultEffectsPixelTest, ForceCommitTextureLeavesTheScreenAsItWas)
{
    driver->setFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT, true);
    clear(Black);
    draw(material(0), 0.0f, Red);
    for (const boost::intrusive_ptr<ITexture>& t : {cells, cube}) {
        SCOPED_TRACE(t->getType());
        driver->forceCommitTexture(t.get());
        for (const SSpot& at : {SSpot{31, 31}, SSpot{32, 31}, SSpot{31, 32}, SSpot{32, 32}})
            EXPECT_EQ(probe(at.X, at.Y), Red) << at.X << "," << at.Y;
    }
    for (const auto& line : log.lines)
        EXPECT_LT(line.second, 2) << line.first;
}

// The 2D driver's rectangles and images (kinds 4, 7 and 10) come out of its
// screen-space quads facing the viewer, so the culling of kinds 4 and 7 keeps
// them. The images are of one colour: only the winding is looked at here.
TEST_F(DefaultEffectsPixelTest, TwoDimensionalQuadsFaceTheViewer)
{
    const boost::intrusive_ptr<C2DDriver> flat(new C2DDriver(driver));
    clear(Black);
    ASSERT_TRUE(driver->begin2D());
    flat->draw2DRectangle(SColor(0xFFFFFFFFu), core::recti(0, 0, 64, 16));
    flat->draw2DImage(solid.get(), core::recti(0, 16, 64, 40), core::recti(0, 0, 8, 8));
    flat->draw2DImage(solid.get(), core::recti(0, 40, 64, 64), core::recti(0, 0, 8, 8), nullptr, nullptr, true);
    driver->end2D();
    EXPECT_EQ(probe(20, 8), 0xFFFFFFFFu);
    EXPECT_EQ(probe(20, 28), Teal);
    EXPECT_EQ(probe(20, 52), Teal);
}

// A 2D image shows its texture's texels from the source rectangle: the
// checker drawn whole, then one of its blue cells over the lower right
// quarter. (The 2D material's texture is the one its caller set, not that of
// the batch the driver draws 2D quads in.)
TEST_F(DefaultEffectsPixelTest, TwoDimensionalImagesShowTheTexelsOfTheirSourceRectangle)
{
    const boost::intrusive_ptr<C2DDriver> flat(new C2DDriver(driver));
    clear(Black);
    ASSERT_TRUE(driver->begin2D());
    flat->draw2DImage(cells.get(), core::recti(0, 0, 64, 64), core::recti(0, 0, 64, 64));
    flat->draw2DImage(cells.get(), core::recti(32, 32, 64, 64), core::recti(8, 0, 16, 8));
    driver->end2D();
    const SKind& kind = Kinds[7]; // the 2D driver's textured images
    // Within the quadrant the lower right quarter is all one blue cell.
    expectSpots(kind, [&](const SSpot& at) { return expected(kind, at, Black, 1.0f); });
    for (const SSpot& at : {SSpot{36, 36}, SSpot{44, 52}, SSpot{60, 60}}) {
        const SRGBA seen = unpack(probe(at.X, at.Y));
        const SRGBA blue = unpack(HalfBlue);
        EXPECT_TRUE(std::abs(seen.R - blue.R) <= 3 && std::abs(seen.G - blue.G) <= 3 && std::abs(seen.B - blue.B) <= 3)
            << at.X << "," << at.Y << ": saw " << seen.R << " " << seen.G << " " << seen.B;
    }
}

// While batching, the material renderer manager keeps a shared copy of the
// last material set, textures and all; when the driver goes it lets go of
// them while its GL part can still release the textures. The test's own
// references go first, so the copy holds the last.
TEST_F(DefaultEffectsPixelTest, TexturesTheManagerStillHoldsGoBeforeTheGLDriver)
{
    driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, true);
    clear(Black);
    draw(material(5), 0.0f);
    driver->flushBatch();
    EXPECT_EQ(unpack(probe(Spots[0].X, Spots[0].Y)).R, unpack(Orange).R);
    streams.reset();
    buffer.reset();
    cells.reset();
    solid.reset();
    cube.reset();
    driver.reset();
}
