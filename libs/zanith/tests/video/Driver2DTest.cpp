// The 2D driver: its three built-in materials, rectangles, images, image
// runs and circle outlines handed to the video driver's 2D primitives.

#include "MaterialBuilders.h"

#include "zanith/collada/CColladaFactory.h"

#include "zanith/video/C2DDriver.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/driverNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

// Records the 2D rectangles and the lines that reach the concrete driver.
class Recording2DDriver : public materialtest::MaterialDriver
{
public:
    // What one call carried. The colours are copied out of the caller's array, while clip and
    // material stay bare pointers meant for identity checks; clip is good only as long as the
    // caller's rectangle lives.
    struct SQuad
    {
        core::recti destination;
        core::recti source;
        std::vector<std::uint32_t> colors;
        const core::recti* clip;
        CMaterial* material;
    };
    struct SLine
    {
        core::vector2di from, to;
    };

    void draw2DImageImpl(const core::recti& destination, const core::recti& source, const SColor* colors,
                         const core::recti* clip) override
    {
        // The material is not an argument of the call: it is whatever the 2D driver requested
        // last, so it has to be read now, before the next draw changes it.
        quads.push_back({destination, source,
                         {colors[0].color, colors[1].color, colors[2].color, colors[3].color},
                         clip,
                         getRequestedMaterial().get()});
    }
    // Counts instead of flushing, so a test can tell that a flush was asked for.
    void flushBatch() override { ++flushes; }

    std::vector<SQuad> quads;
    std::vector<SLine> lines;
    int flushes = 0;

protected:
    // Lines arrive as two {colour, x, y, z} vertices in the scratch buffer.
    void drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& ps, std::uint32_t) override
    {
        // Other primitive types and streams without a buffer are passed over, so they leave no
        // trace in lines.
        if (ps.PrimitiveType != EPT_LINES || streams.streams.empty() || !streams.streams[0].buffer)
            return;
        // Two vertices of four floats. Slots 0 and 4 hold the colour and are not read as numbers;
        // x and y are slots 1 and 2 for the start, 5 and 6 for the end.
        float v[8];
        // Copies 32 bytes from the very start of the client data. The stream's offset and stride
        // are not consulted, so this works only while the line's vertices sit at the front of the
        // buffer.
        std::memcpy(v, streams.streams[0].buffer->getClientData(), sizeof v);
        lines.push_back({{static_cast<int>(v[1]), static_cast<int>(v[2])},
                         {static_cast<int>(v[5]), static_cast<int>(v[6])}});
    }
};

// Built-in kinds from renderers of our own, whatever the default-effects
// database holds: kinds 7 and 10 have a texture parameter after a colour,
// the others none.
class KindFactory : public collada::CColladaFactory
{
public:
    boost::intrusive_ptr<CMaterialRenderer> createMaterialRenderer(const collada::CColladaDatabase&,
                                                                   IVideoDriver* driver, const res::SRecord&,
                                                                   const char* effect, const char*,
                                                                   collada::CRootSceneNode*) override
    {
        // The effect's name alone decides the kind; the database and the record passed in are
        // ignored.
        const bool textured = std::string(effect) == getDefaultMaterialNames()[7] ||
                              std::string(effect) == getDefaultMaterialNames()[10];
        // The colour comes first, so the texture, where there is one, is parameter 1. The tests
        // below rely on that index.
        std::vector<SShaderParameterDef> params = {param("color", ESPT_CONSTANT, ESPVT_FLOAT4)};
        if (textured)
            params.push_back(param("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D));
        std::vector<std::uint16_t> map;
        // An identity map: shader parameter i is fed from renderer parameter i.
        for (std::uint16_t i = 0; i < params.size(); ++i)
            map.push_back(i);
        boost::intrusive_ptr<IShader> shader(new FakeShader(m_nextShader++, driver, params, 0));
        auto renderer = materialtest::buildRenderer(driver, effect, params, {{"main", {{shader, map}}}});
        // The manager hands out the ID on insertion, and the renderer has to be told it before it
        // is returned.
        renderer->setID(driver->getMaterialRendererManager()->insert(effect, renderer, false));
        return renderer;
    }

private:
    std::uint16_t m_nextShader = 100;
};

class Driver2DTest : public ::testing::Test
{
protected:
    // Order matters here: the driver and its immediate resources come first, then the default
    // renderers, and the 2D driver last, so that the renderers are in place when it makes its
    // materials on first use. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        driver = new Recording2DDriver();
        driver->createImmediateResources();
        // Lives only until the end of SetUp, so the default renderers have to be created through
        // it in the next statement.
        KindFactory factory;
        ASSERT_NE(driver->getMaterialRendererManager()->getDefaultRendererID(driver.get(), 0, &factory), 0xFFFF);
        driver2D = new C2DDriver(driver);
        texture = new materialtest::CountedTexture("t");
    }

    static std::vector<std::uint32_t> four(std::uint32_t c) { return {c, c, c, c}; }

    // Members are destroyed in reverse order, so the texture and the 2D driver are let go while
    // this reference still keeps the driver alive.
    boost::intrusive_ptr<Recording2DDriver> driver;
    boost::intrusive_ptr<C2DDriver> driver2D;
    boost::intrusive_ptr<ITexture> texture;
};

TEST_F(Driver2DTest, MaterialsAreMadeOnFirstUseAndHoldTheTexture)
{
    // Constructing the 2D driver makes no materials; the first getMaterial call does, even when it
    // asks for the untextured one.
    EXPECT_FALSE(driver2D->isInitialised());
    const auto untextured = driver2D->getMaterial(nullptr, false);
    ASSERT_TRUE(driver2D->isInitialised());
    ASSERT_TRUE(untextured);
    EXPECT_STREQ(untextured->getMaterialRenderer()->getName(), getDefaultMaterialNames()[4]);
    // Index 1 is the place of "tex" behind "color" in KindFactory's parameter list, for both
    // textured kinds.
    EXPECT_EQ(driver2D->getTextureParameter(), 1);
    EXPECT_EQ(driver2D->getAlphaTextureParameter(), 1);

    const auto textured = driver2D->getMaterial(texture.get(), false);
    EXPECT_STREQ(textured->getMaterialRenderer()->getName(), getDefaultMaterialNames()[7]);
    const auto alpha = driver2D->getMaterial(texture.get(), true);
    EXPECT_STREQ(alpha->getMaterialRenderer()->getName(), getDefaultMaterialNames()[10]);
    boost::intrusive_ptr<ITexture> held;
    // Asking for the material with a texture has already stored that texture in it. From here on
    // held keeps a reference too, which matters for the count at the end.
    ASSERT_TRUE(textured->getParameter(1, 0u, held));
    EXPECT_EQ(held, texture);

    // The alpha-texture flag follows the texture's alpha companion; an
    // untextured draw leaves the textured materials alone; releasing lets
    // go of the textures and the flags after a flush.
    texture->getState().AlphaTexture = new materialtest::CountedTexture("alpha");
    // The same material object as before comes back, now also requested from the driver and with
    // its flag set because the texture has a companion.
    EXPECT_EQ(driver2D->setMaterialForTexture(texture.get(), true), alpha);
    EXPECT_EQ(driver->getRequestedMaterial(), alpha);
    EXPECT_TRUE(alpha->getAlphaTextureFlag());
    // Switches the request to the untextured material, which must not clear the flag on the alpha
    // one.
    driver2D->draw2DRectangle(SColor(0xFF0000FFu), core::recti(0, 0, 4, 4));
    EXPECT_TRUE(alpha->getAlphaTextureFlag());
    texture->getState().AlphaTexture.reset();
    driver2D->releaseTextures();
    // Exactly one flush so far: the rectangle drawn above caused none, the release did.
    EXPECT_EQ(driver->flushes, 1);
    EXPECT_FALSE(alpha->getAlphaTextureFlag());
    // The parameter can still be read but now yields null. That also overwrites held and drops its
    // reference, without which the count below would be 2.
    ASSERT_TRUE(alpha->getParameter(1, 0u, held));
    EXPECT_FALSE(held);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "only the test holds the texture";
}

TEST_F(Driver2DTest, RectanglesAndImagesReachTheDriversQuad)
{
    // Has to outlive the recorded quads, since they keep its address and the check below compares
    // addresses.
    const core::recti clip(1, 1, 50, 50);
    driver2D->draw2DRectangle(SColor(0x11223344u), core::recti(1, 2, 3, 4), &clip);
    // Four distinct colours show the order of the corners: passed as 1, 2, 3, 4 they reach the
    // driver as 1, 2, 4, 3, with the last two exchanged.
    driver2D->draw2DRectangle(core::recti(1, 2, 3, 4), SColor(1), SColor(2), SColor(3), SColor(4));
    // The source is 32 by 16, so drawing at (10, 20) fills the rectangle up to (42, 36).
    driver2D->draw2DImage(texture.get(), core::vector2di(10, 20), core::recti(5, 5, 37, 21), nullptr,
                          SColor(0xFF00FF00u), false);
    // The same source with left and right exchanged. Its width comes out as -32, yet the
    // destination must be the same as for the plain image.
    driver2D->draw2DImage(texture.get(), core::vector2di(10, 20), core::recti(37, 5, 5, 21), nullptr,
                          SColor(0xFF00FF00u), false);
    // The short form gives no colours, and the driver is expected to receive white for each
    // corner.
    driver2D->draw2DImage(texture.get(), core::recti(0, 0, 8, 8), core::recti(0, 0, 2, 2));

    ASSERT_EQ(driver->quads.size(), 5u);
    EXPECT_EQ(driver->quads[0].source, core::recti(0, 0, 0, 0));
    EXPECT_EQ(driver->quads[0].colors, four(0x11223344u));
    EXPECT_EQ(driver->quads[0].clip, &clip);
    // Asking again after the draw returns the same pointer, so the material is kept and not made
    // anew.
    EXPECT_EQ(driver->quads[0].material, driver2D->getMaterial(nullptr, false).get());
    EXPECT_EQ(driver->quads[1].colors, (std::vector<std::uint32_t>{1, 2, 4, 3}));
    EXPECT_EQ(driver->quads[2].destination, core::recti(10, 20, 42, 36));
    EXPECT_EQ(driver->quads[3].destination, core::recti(10, 20, 42, 36));
    EXPECT_EQ(driver->quads[2].colors, four(0xFF00FF00u));
    EXPECT_EQ(driver->quads[2].material, driver2D->getMaterial(texture.get(), false).get());
    EXPECT_EQ(driver->quads[4].colors, four(0xFFFFFFFFu));
}

TEST_F(Driver2DTest, ImageRunsSkipIndicesOutsideTheirRectangles)
{
    // The first rectangle is 10 wide and the second 4, so each drawn image shows by its width
    // which index it came from.
    const core::recti sources[2] = {core::recti(0, 0, 10, 8), core::recti(10, 0, 14, 8)};
    const std::int32_t indices[] = {1, 7, -1, 0, 1};
    // The 2 after the sources is how many there are, the 5 counts the indices, and the 2 after
    // that is the gap between images. Indices 7 and -1 are out of range and take up no room: 100
    // to 104, then 106 to 116, then 118 to 122.
    driver2D->draw2DImageRun(texture.get(), core::vector2di(100, 50), sources, 2, indices, 5, 2, nullptr,
                             SColor(0xFFFFFFFFu), false);
    std::vector<core::recti> drawn;
    for (const auto& q : driver->quads)
        drawn.push_back(q.destination);
    EXPECT_EQ(drawn, (std::vector<core::recti>{core::recti(100, 50, 104, 58), core::recti(106, 50, 116, 58),
                                                core::recti(118, 50, 122, 58)}));
}

TEST_F(Driver2DTest, CircleOutlinesJoinTheirCornersAndCloseTheLoop)
{
    // Four corners on a radius of 10 around (100, 100) fall on the axes, which gives whole
    // coordinates to compare. Each of the four edges must appear once; the list also fixes their
    // order and direction.
    driver2D->draw2DCircle(core::vector2di(100, 100), 10.0f, SColor(0xFFFFFFFFu), 4);
    std::vector<std::pair<core::vector2di, core::vector2di>> lines;
    for (const auto& l : driver->lines)
        lines.push_back({l.from, l.to});
    using P = core::vector2di;
    EXPECT_EQ(lines, (std::vector<std::pair<P, P>>{{P(110, 100), P(100, 110)},
                                                   {P(100, 90), P(110, 100)},
                                                   {P(90, 100), P(100, 90)},
                                                   {P(90, 100), P(100, 110)}}));
    // Emptied so that the count below belongs to the second circle alone.
    driver->lines.clear();
    // With no corners there is still one line, of no length and at the origin instead of the
    // circle's centre.
    driver2D->draw2DCircle(core::vector2di(100, 100), 10.0f, SColor(0xFFFFFFFFu), 0);
    ASSERT_EQ(driver->lines.size(), 1u);
    EXPECT_EQ(driver->lines[0].from, P(0, 0));
    EXPECT_EQ(driver->lines[0].to, P(0, 0));
}

} // namespace
