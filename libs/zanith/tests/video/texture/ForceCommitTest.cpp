// The forced commit of a texture on the main thread: one point drawn with the
// built-in "Force Commit Texture" material, the texture in the sampler of its
// type for that draw only, the caller's requested material and the batching
// switch given back afterwards.

#include "MaterialBuilders.h"

#include "zanith/collada/CColladaFactory.h"
#include "zanith/core/SSharedString.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"
#include "zanith/video/material/CMaterialVertexAttributeMap.h"
#include "zanith/video/CPrimitiveStream.h"
#include "zanith/video/CVertexStreams.h"
#include "zanith/video/driverNames.h"

#include "brum/ThreadRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::video;
using materialtest::FakeShader;
using materialtest::param;

namespace {

// Records each draw that reaches the concrete driver with what was requested then.
class CommitDriver : public materialtest::MaterialDriver
{
public:
    // A snapshot taken during the draw. Its pointers hold references, so a kept record also keeps
    // the material and the textures alive.
    struct SDraw
    {
        std::uint32_t primitiveType, indexCount, first, last, vertexCount;
        boost::intrusive_ptr<CMaterial> material;
        std::uint8_t technique;
        // Indexed by parameter ID, which in the commit material equals the texture type.
        boost::intrusive_ptr<ITexture> sampled[5];
        bool batching;
    };

    std::vector<SDraw> draws;
    std::uint32_t buffersMade = 0;

    boost::intrusive_ptr<IBuffer> createBuffer(const IBuffer::SCreationParameters& p) override
    {
        // Counted before passing on, to show that repeated commits reuse one buffer.
        ++buffersMade;
        return MaterialDriver::createBuffer(p);
    }

protected:
    void drawPrimitivesImpl(CVertexStreams& streams, const CPrimitiveStream& ps, std::uint32_t) override
    {
        // Material, technique and batching are read here because the commit restores the caller's
        // values before it returns; afterwards they could no longer be seen.
        SDraw d{ps.PrimitiveType, ps.IndexCount, ps.VertexStart, ps.VertexEnd, streams.vertexCount,
                getRequestedMaterial(), getRequestedTechnique(), {}, isFeatureEnabled(EVDF_BATCHING)};
        // Without a material the five slots stay null.
        if (d.material)
            for (std::uint16_t id = 0; id < 5; ++id)
                d.material->getParameter(id, 0u, d.sampled[id]);
        draws.push_back(d);
    }
};

// The built-in kinds from renderers of our own; kind 17 has the five samplers
// (ids 0 to 4 in type order) and one technique per texture type.
class CommitSource : public collada::CColladaFactory
{
public:
    boost::intrusive_ptr<CMaterialRenderer> createMaterialRenderer(const collada::CColladaDatabase&,
                                                                   IVideoDriver* driver, const res::SRecord&,
                                                                   const char* effect, const char*,
                                                                   collada::CRootSceneNode*) override
    {
        // The effect's name is all that tells the commit material from the other built-in kinds.
        const bool commit = std::string(effect) == getDefaultMaterialNames()[17];
        std::vector<SShaderParameterDef> params;
        if (commit) {
            // The order matters: the tests expect a texture of type n in the parameter with ID n.
            params = {param("texture1d", ESPT_TEXTURE, ESPVT_SAMPLER1D),
                      param("texture2d", ESPT_TEXTURE, ESPVT_SAMPLER2D),
                      param("texture3d", ESPT_TEXTURE, ESPVT_SAMPLER3D),
                      param("textureCube", ESPT_TEXTURE, ESPVT_SAMPLER_CUBE),
                      param("textureRect", ESPT_TEXTURE, ESPVT_SAMPLER_RECT)};
        } else {
            // Every other kind gets one constant and, below, a single technique.
            params = {param("color", ESPT_CONSTANT, ESPVT_FLOAT4)};
        }
        // An identity map, since shader and renderer are built from the same parameter list:
        // shader parameter i reads material parameter i.
        std::vector<std::uint16_t> map;
        for (std::uint16_t i = 0; i < params.size(); ++i)
            map.push_back(i);
        boost::intrusive_ptr<IShader> shader(new FakeShader(m_nextShader++, driver, params, 0));
        std::vector<materialtest::STechniqueSpec> techniques;
        // Static, so the pointers stored in the technique list stay valid after this function
        // returns.
        static const char* const Names[5] = {"t1d", "t2d", "t3d", "tcube", "trect"};
        // The techniques share one shader and differ in name and position; the position has to
        // match the texture type, because the test compares the drawn technique with it.
        for (std::uint32_t t = 0; t < (commit ? 5u : 1u); ++t)
            techniques.push_back({Names[t], {{shader, map}}});
        auto renderer = materialtest::buildRenderer(driver, effect, params, techniques);
        // The manager gives out the ID on insertion, and the renderer has to be told it.
        renderer->setID(driver->getMaterialRendererManager()->insert(effect, renderer, false));
        return renderer;
    }

private:
    std::uint16_t m_nextShader = 300;
};

class ForceCommitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the driver is built, because materials and parameters use shared names.
        core::SSharedString::poolHook(true);
        registry.StartThread();
        driver = new CommitDriver();
        driver->createImmediateResources();
        // Without this feature a forced commit draws nothing, as the last test shows.
        driver->setFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT, true);
    }

    // The returned pointer is the sole reference, which lets a test detect one that the commit
    // left behind.
    boost::intrusive_ptr<ITexture> texture(E_TEXTURE_TYPE type)
    {
        return new materialtest::CountedTexture("committed", type);
    }

    // Declared before the driver, so registry and source are destroyed after it.
    brum::ThreadRegistry registry;
    CommitSource source;
    boost::intrusive_ptr<CommitDriver> driver;
};

} // namespace

TEST_F(ForceCommitTest, OnePointIsDrawnWithTheTextureInTheSamplerOfItsType)
{
    // Has the renderers made from our source before the first commit, since forceCommitTexture()
    // is not given a source itself. 0xFFFF would mean that no renderer was found.
    ASSERT_NE(driver->getMaterialRendererManager()->getDefaultRendererID(driver.get(), 0, &source), 0xFFFF);
    // What the caller had requested, and batching on.
    auto own = driver->getMaterialRendererManager()->createMaterial(driver.get(), 0, &source, nullptr);
    ASSERT_NE(own, nullptr);
    driver->setRequestedMaterial(own, 0, nullptr);
    driver->setFeatureEnabled(IVideoDriver::EVDF_BATCHING, true);
    // Taken after the setup, so buffers made by it are not counted against the commit.
    const std::uint32_t buffersBefore = driver->buffersMade;

    for (E_TEXTURE_TYPE type : {ETT_2D, ETT_CUBE_MAP, ETT_RECTANGLE}) {
        driver->draws.clear();
        auto t = texture(type);
        driver->forceCommitTexture(t.get());
        ASSERT_EQ(driver->draws.size(), 1u) << type;
        // Refers into the draw list, so it must not be used once the list is cleared at the end of
        // the round.
        const auto& d = driver->draws[0];
        EXPECT_EQ(d.primitiveType, std::uint32_t(EPT_POINTS));
        EXPECT_EQ(d.indexCount, 1u);
        EXPECT_EQ(d.first, 0u);
        // The end of the range is exclusive: 0 to 1 covers the single vertex.
        EXPECT_EQ(d.last, 1u);
        EXPECT_EQ(d.vertexCount, 1u);
        // The caller had batching on, yet the draw has to happen with it off; the switch is
        // checked again after the commit.
        EXPECT_FALSE(d.batching);
        ASSERT_NE(d.material, nullptr);
        EXPECT_STREQ(d.material->getMaterialRenderer()->getName(), getDefaultMaterialNames()[17]);
        EXPECT_EQ(d.technique, std::uint8_t(type));
        // The other samplers have to be null, which also shows that nothing from the previous
        // round is left: a 2D texture still bound would turn up in the cube round.
        for (std::uint32_t s = 0; s < 5; ++s)
            EXPECT_EQ(d.sampled[s], s == type ? t : nullptr) << type << " " << s;
        // The sampler is emptied after the draw; the caller's request is back.
        boost::intrusive_ptr<ITexture> after;
        // Reads the same material object that was drawn with, which the record still holds.
        d.material->getParameter(std::uint16_t(type), 0u, after);
        EXPECT_EQ(after, nullptr);
        EXPECT_EQ(driver->getRequestedMaterial(), own);
        EXPECT_EQ(driver->getRequestedTechnique(), 0);
        EXPECT_TRUE(driver->isFeatureEnabled(IVideoDriver::EVDF_BATCHING));
        driver->draws.clear(); // the record held the texture
        // Only the local pointer is left, so neither the driver nor the material kept the texture.
        EXPECT_EQ(t->getReferenceCount(), 1);
    }
    // The commit streams and their buffer are made once.
    EXPECT_EQ(driver->buffersMade, buffersBefore + 1);

    // Nothing requested before: nothing requested after.
    driver->setRequestedMaterial(nullptr, 0, nullptr);
    driver->draws.clear();
    auto t = texture(ETT_2D);
    driver->forceCommitTexture(t.get());
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->getRequestedMaterial(), nullptr);
    // 0xFF is the technique reported while no material is requested, even though 0 was passed
    // along with the null material above.
    EXPECT_EQ(driver->getRequestedTechnique(), 0xFF);
}

TEST_F(ForceCommitTest, NothingIsDrawnForShadowTypesOrWithTheFeatureOff)
{
    // The renderers are made here too, so an empty draw list cannot be put down to an absent
    // commit material.
    ASSERT_NE(driver->getMaterialRendererManager()->getDefaultRendererID(driver.get(), 0, &source), 0xFFFF);
    // The feature is still on at this point, so the type alone prevents the draw.
    auto shadow = texture(ETT_SHADOW_2D);
    driver->forceCommitTexture(shadow.get());
    driver->setFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT, false);
    // A 2D texture does get drawn in the test above, so here the switched-off feature is what
    // stops it.
    auto t = texture(ETT_2D);
    driver->forceCommitTexture(t.get());
    EXPECT_TRUE(driver->draws.empty());
}
