/*
 * Tests CMaterial: its creation, copying and lifetime, the choice of technique, the cached hash
 * words, the ordering used for sorting and the typed access to parameter values. The fixture
 * builds one renderer with thirteen parameters and three techniques, and materials made from it
 * start with a copy of the renderer's default values. A write that changes a value sets bits in a
 * changed mask and a stale mask, and getCachedPassState uses them to decide whether a technique's
 * hash word has to be computed again. Tests therefore clear the masks before a step when they want
 * to see what that step marks.
 */
#include "MaterialBuilders.h"
#include "zanith/io/CMemoryReadFile.h"
#include "RecordingLogger.h"

#include "zanith/IUserData.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/material/CMaterialRendererManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace materialtest;

namespace {

// Reference-counted user data that records its own destruction. The count starts at 0, so an owner
// has to grab before it drops; a drop without a grab would go to -1 and not delete. Objects must
// come from new, because drop deletes them.
class CountedUserData : public IUserData
{
public:
    explicit CountedUserData(int& destroyed) : destroyed(destroyed) {}
    void grab() override { ++count; }
    void drop() override
    {
        if (--count == 0) {
            // Counted before the delete, since the member cannot be used afterwards.
            ++destroyed;
            delete this;
        }
    }

    int count = 0;
    // Refers to an int in the test body, which has to outlive the object that reports to it.
    int& destroyed;
};

// The renderer and both programs are shared by the tests' materials. A default set on the renderer
// reaches materials allocated later, so tests that change defaults do so before calling make.
class MaterialTest : public ::testing::Test
{
protected:
    // Parameter ids of the renderer the fixture builds.
    enum : std::uint16_t
    {
        // The values must match the positions in params(). Parameters before P_FLOAT are read by
        // the passes and those from P_FLOAT on are not, so the place of a new entry decides
        // whether it takes part in hashing and ordering.
        P_INT,
        P_FLOAT4,
        P_COLORF,
        P_MATRIX,
        P_TEXTURE,
        P_TEXTURES,
        P_LIGHT,
        P_COLOR,
        P_BONES,
        P_FLAGGED,
        P_FLOAT,
        P_UBYTE,
        P_FLOAT3X3,
        P_COUNT
    };

    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        blocksAtStart = memory::getMatrix4BlocksInUse();
        driver = new MaterialDriver();
        // The driver's default light owns a matrix.
        blocksBefore = memory::getMatrix4BlocksInUse();
        // Technique 0: one pass reading every parameter but the float, ubyte and
        // float3x3; technique 1: two passes; technique 2: one pass over another
        // program.
        std::vector<SShaderParameterDef> stage0;
        std::vector<std::uint16_t> map;
        // Gives ten shader parameters mapped one to one to renderer parameters 0 to 9. The shader
        // side is declared float4 throughout, whatever the type on the renderer's side.
        for (std::uint16_t p = 0; p < P_FLOAT; ++p) {
            stage0.push_back(param("u", ESPT_CONSTANT, ESPVT_FLOAT4));
            map.push_back(p);
        }
        // Id 10 is lower than the other program's 11, and the ordering test relies on that.
        program = new FakeShader(10, driver.get(), stage0, 0);
        other = new FakeShader(11, driver.get(), stage0, 0);
        renderer = buildRenderer(driver.get(), "r", params(),
                                 {{"main", {{program, map}}},
                                  {"twoPass", {{program, map}, {program, map}}},
                                  {"other", {{other, map}}}});
        ASSERT_TRUE(renderer);
    }
    void TearDown() override
    {
        // These are members and would live past TearDown, so they are dropped here, before the
        // counts are checked. A material still held at this point would keep its values alive and
        // make the checks fail.
        renderer.reset();
        program.reset();
        other.reset();
        driver.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksAtStart);
        EXPECT_EQ(g_livingTextures, 0);
        EXPECT_EQ(g_livingLights, 0);
        core::SSharedString::poolHook(false);
    }

    static std::vector<SShaderParameterDef> params()
    {
        // The order follows the enum above. The arrays are texs with 3 elements and bones with 2;
        // bones has type 13, which the exclusion masks below refer to by number.
        return {param("i", ESPT_CONSTANT, ESPVT_INT),
                param("v", ESPT_CONSTANT, ESPVT_FLOAT4),
                param("cf", ESPT_COLOR, ESPVT_COLORF),
                param("m", ESPT_CONSTANT, ESPVT_FLOAT4X4),
                param("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D),
                param("texs", ESPT_TEXTURE, ESPVT_SAMPLER2D, 3),
                param("l", ESPT_LIGHT, ESPVT_LIGHT),
                param("c", ESPT_COLOR, ESPVT_COLOR),
                param("bones", 13, ESPVT_FLOAT4, 2),
                param("flagged", ESPT_CONSTANT, ESPVT_FLOAT, 1, 0xFF, 1),
                param("f", ESPT_CONSTANT, ESPVT_FLOAT),
                param("b", ESPT_CONSTANT, ESPVT_UBYTE),
                param("m3", ESPT_CONSTANT, ESPVT_FLOAT3X3)};
    }

    boost::intrusive_ptr<CMaterial> make(std::uint8_t technique = 0)
    {
        return CMaterial::allocate(renderer, "mat", technique);
    }

    // Brings a material to a state in which nothing counts as changed, so that the next write can
    // be judged by its marks. The changed bits go first, because the refresh that follows would
    // rehash a technique whose values count as changed.
    static void clearMasks(CMaterial& material)
    {
        for (std::uint8_t t = 0; t < 32; ++t)
            material.clearChanged(t);
        // Three is the number of techniques in the fixture's renderer.
        for (std::uint8_t t = 0; t < 3; ++t)
            material.refreshHashCode(t, 0);
        material.clearChanged(0);
    }

    boost::intrusive_ptr<MaterialDriver> driver;
    boost::intrusive_ptr<IShader> program;
    boost::intrusive_ptr<IShader> other;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    std::size_t blocksAtStart = 0;
    std::size_t blocksBefore = 0;
    zanith::test::RecordingLogger logger;
};

TEST_F(MaterialTest, CreationCloningAndCopying)
{
    core::CMatrix4 scaled;
    scaled[0] = 3.0f;
    // Set on the renderer before the material is made, so the material starts with 3 and gets a
    // matrix block of its own.
    ASSERT_TRUE(renderer->setParameter(P_MATRIX, scaled));
    auto material = make(2);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getReferenceCount(), 1u);
    EXPECT_EQ(material->getBaseTechnique(), 2);
    // A new material has both masks full, while its hash words are 0 until they are first
    // requested.
    EXPECT_EQ(material->getChangedMask(), 0xFFFFFFFFu);
    EXPECT_EQ(material->getStaleMask(), 0xFFFFFFFFu);
    EXPECT_STREQ(material->getName().c_str(), "mat");
    for (std::uint8_t t = 0; t < 3; ++t)
        EXPECT_EQ(material->getHashCode(t), 0u);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 2); // the defaults' and the material's own

    // Computes the hash word of technique 0, so that the clone has something other than the
    // initial state to take over.
    material->getCachedPassState(0);
    const std::uint32_t hash = material->getHashCode(0);
    clearMasks(*material);
    auto clone = CMaterial::clone(*material);
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->getName().c_str(), "mat");
    // The clone takes over the hash words and the stale mask, but its changed mask starts full,
    // although the source's was just cleared.
    EXPECT_EQ(clone->getHashCode(0), hash);
    EXPECT_EQ(clone->getChangedMask(), 0xFFFFFFFFu);
    EXPECT_EQ(clone->getStaleMask(), material->getStaleMask());
    core::CMatrix4 read;
    ASSERT_TRUE(clone->getParameter(P_MATRIX, read));
    EXPECT_EQ(read[0], 3.0f);
    scaled[0] = 5.0f;
    // The clone has its own matrix block, so the material still reads 3 afterwards. That makes
    // three blocks: the defaults', the material's and the clone's.
    ASSERT_TRUE(clone->setParameter(P_MATRIX, scaled));
    ASSERT_TRUE(material->getParameter(P_MATRIX, read));
    EXPECT_EQ(read[0], 3.0f);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 3);

    // Copying a material onto itself succeeds and must not release the values it is about to read.
    // Copying from the clone brings over the 5 and leaves the number of blocks as it was.
    EXPECT_TRUE(material->copyFrom(*material));
    EXPECT_TRUE(material->copyFrom(*clone));
    ASSERT_TRUE(material->getParameter(P_MATRIX, read));
    EXPECT_EQ(read[0], 5.0f);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 3);

    // A renderer of its own, without parameters. Its material's values have another layout, so
    // copyFrom has to refuse it.
    auto lone = buildRenderer(driver.get(), "lone", {}, {{"t", {{program, {}, false}}}});
    auto foreign = CMaterial::allocate(lone, nullptr, 0);
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(foreign->getName());
    EXPECT_EQ(foreign->getHashCode(0), 0u);
    EXPECT_FALSE(material->copyFrom(*foreign));

    // Reset: defaults back, technique 0, hash words kept; clear: all zero.
    material->resetToDefaults();
    EXPECT_EQ(material->getBaseTechnique(), 0);
    ASSERT_TRUE(material->getParameter(P_MATRIX, read));
    EXPECT_EQ(read[0], 3.0f);
    // The hash word is still the old one after the values changed, so a current value has to be
    // requested through getCachedPassState.
    EXPECT_EQ(material->getHashCode(0), hash);
    // Unlike the reset, this ignores the renderer's defaults: the matrix becomes unset, reads as
    // identity and gives its block back. The defaults' and the clone's blocks remain.
    material->clearParameters();
    ASSERT_TRUE(material->getParameter(P_MATRIX, read));
    EXPECT_EQ(read[0], 1.0f);
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 2);
    renderer->releaseParameterValues();
}

TEST_F(MaterialTest, DestructionReleasesValuesUserDataAndRenderer)
{
    boost::intrusive_ptr<ITexture> texture(new CountedTexture("t"));
    boost::intrusive_ptr<CLight> light(new CountedLight);
    int destroyed = 0;
    auto material = make();
    ASSERT_TRUE(material->setParameter(P_TEXTURE, 0u, texture));
    ASSERT_TRUE(material->setParameter(P_LIGHT, 0u, light));
    // The material takes the one reference, which brings the count from 0 to 1, and its destructor
    // drops it again.
    material->setUserData(new CountedUserData(destroyed));
    // The fixture and the material hold one reference each, and the texture is likewise held by
    // the test and by the material.
    EXPECT_EQ(renderer->getReferenceCount(), 2u);
    EXPECT_EQ(texture->getReferenceCount(), 2);
    material.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(texture->getReferenceCount(), 1);
    EXPECT_EQ(light->getReferenceCount(), 1);
    EXPECT_EQ(renderer->getReferenceCount(), 1u);
}

TEST_F(MaterialTest, ListedMaterialLivesAsLongAsAnotherHolder)
{
    int destroyed = 0;
    // The extra parentheses keep this from being read as the declaration of a function.
    const collada::CColladaDatabase noFile((boost::intrusive_ptr<collada::CResFile>()));
    boost::intrusive_ptr<collada::CRootSceneNode> rootNode(new collada::CRootSceneNode(noFile));
    collada::CRootSceneNode& root = *rootNode;
    {
        auto material = make();
        material->setUserData(new CountedUserData(destroyed));
        // The list holds a reference of its own, so the material now has two holders.
        root.addMaterial(res::SRecord(), material);
        EXPECT_EQ(material->getOwner(), &root);
        // Raises the count to three; letting go of this one leaves two, which must not take the
        // material out of the list. When the block ends, only the list's reference is left, and
        // that is what removes the material.
        boost::intrusive_ptr<CMaterial> second = material;
        second.reset(); // three holders: the list stays
        EXPECT_EQ(root.getMaterialCount(), 1u);
        EXPECT_EQ(destroyed, 0);
    }
    // The last outside holder let go: out of the list and destroyed.
    EXPECT_EQ(root.getMaterialCount(), 0u);
    EXPECT_EQ(destroyed, 1);

    // A root node that goes first leaves its materials to their holders.
    auto kept = make();
    {
        // Here the root node dies while the test still holds the material. The node has to clear
        // the owner pointer, which would otherwise dangle, and release its reference.
        boost::intrusive_ptr<collada::CRootSceneNode> shortLived(new collada::CRootSceneNode(noFile));
        shortLived->addMaterial(res::SRecord(), kept);
    }
    EXPECT_EQ(kept->getOwner(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(MaterialTest, TechniqueInEffectFollowsTheActiveMap)
{
    // The header is given directly, with 1 as the base technique. That is the answer whenever the
    // active map yields nothing usable.
    auto material = CMaterial::allocate(renderer, "mat", CMaterial::SHeader{1, ~0u, ~0u, 1}, nullptr, nullptr);
    CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    const std::uint16_t id = manager.insert(renderer->getName(), renderer, false);
    // The renderer has to carry the id the manager filed it under, the same one the tables are set
    // for below.
    renderer->setID(id);
    // Two maps and two groups.
    const std::string maps = "<ZANITHTECHNIQUEMAPS version=\"0.0.2\"><map id=\"A\"/><map id=\"B\"/><group id=\"G\"/>"
                             "<renderer ref=\"*\"><map ref=\"*\"><group ref=\"*\"/></map></renderer>"
                             "</ZANITHTECHNIQUEMAPS>";
    ASSERT_TRUE(manager.loadTechniqueMaps(new io::CMemoryReadFile(maps.data(), static_cast<std::int32_t>(maps.size()),
                                                                  "maps.xml", false)));
    // The count is 2 although the document above declares one group.
    ASSERT_EQ(manager.getTechniqueMapGroupCount(), 2u);
    // Map 1, group 1 sends technique 1 to 2; map 0 sends it to 9 (no such technique).
    std::vector<std::uint8_t> table(3 * 2 * 2, 0);
    // A position is technique + 3 * (group + 2 * map), with 3 techniques and 2 groups. Technique 1
    // in group 1 is at 1 + 3 * 3 = 10 for map 1 and at 1 + 3 * 1 = 4 for map 0.
    table[1 + 3 * (1 + 2 * 1)] = 2;
    table[1 + 3 * (1 + 2 * 0)] = 9;

    struct Case
    {
        const char* what;
        std::uint32_t map;
        bool withTable;
        std::uint8_t expected;
    };
    // Technique 2 is expected once; the other cases fall back to the base technique. The entry 9
    // is no technique of this renderer, and map 7 leads to position 1 + 3 * 15 = 46 in a table of
    // 12 entries.
    const Case cases[] = {{"no map active", 0xFFFFFFFFu, true, 1},
                          {"no table", 1, false, 1},
                          {"table entry", 1, true, 2},
                          {"entry beyond the techniques", 0, true, 1},
                          {"position beyond the table", 7, true, 1}};
    for (const Case& c : cases) {
        // An empty vector stands for having no table.
        ASSERT_TRUE(manager.setTechniqueMapTable(id, c.withTable ? table : std::vector<std::uint8_t>()));
        driver->setCurrentTechniqueMap(c.map);
        EXPECT_EQ(material->getTechnique(), c.expected) << c.what;
    }
}

TEST_F(MaterialTest, HashWordsFollowTexturesAndValuesTheProgramReads)
{
    boost::intrusive_ptr<ITexture> parent(new CountedTexture("atlas"));
    // The two windows are different objects over one parent, so a comparison by their own
    // addresses would tell them apart.
    boost::intrusive_ptr<ITexture> windowA(new CountedTexture("a", parent));
    boost::intrusive_ptr<ITexture> windowB(new CountedTexture("b", parent));
    boost::intrusive_ptr<ITexture> lone(new CountedTexture("lone"));
    auto a = make();
    auto b = make();
    const std::uint64_t noExclusion = 0;

    // Same values: same words. Views of one parent hash and compare alike.
    ASSERT_TRUE(a->setParameter(P_TEXTURE, 0u, windowA));
    ASSERT_TRUE(b->setParameter(P_TEXTURE, 0u, windowB));
    a->computeHashCode(0, noExclusion);
    b->computeHashCode(0, noExclusion);
    EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));
    // Neither is less than the other, which is how the ordering expresses equality; sorting may
    // then put the two side by side.
    EXPECT_FALSE(CMaterial::compareLess(*a, 0, 1, *b, 0));
    EXPECT_FALSE(CMaterial::compareLess(*b, 0, 1, *a, 0));
    EXPECT_TRUE(CMaterial::equalParameters(*a, 0, 1, *b, 0, noExclusion, false));

    // Another texture: same low half, other high half.
    ASSERT_TRUE(b->setParameter(P_TEXTURE, 0u, lone));
    b->computeHashCode(0, noExclusion);
    // Textures feed the upper 16 bits of the word and other values the lower 16, so a change of
    // texture shows in the upper half alone.
    EXPECT_EQ(a->getHashCode(0) & 0xFFFFu, b->getHashCode(0) & 0xFFFFu);
    EXPECT_NE(a->getHashCode(0) >> 16, b->getHashCode(0) >> 16);
    // Put back so that the bones are the one difference in the next checks.
    ASSERT_TRUE(b->setParameter(P_TEXTURE, 0u, windowB));

    // A difference in an excluded type does not count, in hashes or equality.
    const core::vector4df bones[2] = {core::vector4df(1, 2, 3, 4), core::vector4df(5, 6, 7, 8)};
    ASSERT_TRUE(b->setParameterArray(P_BONES, bones));
    // Bit n of the mask leaves out parameters of type n. The bones have type 13, so the words
    // agree here and differ again once the mask is 0.
    a->computeHashCode(0, std::uint64_t(1) << 13);
    b->computeHashCode(0, std::uint64_t(1) << 13);
    EXPECT_EQ(a->getHashCode(0), b->getHashCode(0));
    EXPECT_TRUE(CMaterial::equalParameters(*a, 0, 1, *b, 0, std::uint64_t(1) << 13, false));
    EXPECT_FALSE(CMaterial::equalParameters(*a, 0, 1, *b, 0, noExclusion, false));
    a->computeHashCode(0, noExclusion);
    b->computeHashCode(0, noExclusion);
    EXPECT_NE(a->getHashCode(0) & 0xFFFFu, b->getHashCode(0) & 0xFFFFu);
    const core::vector4df zeros[2] = {};
    // Back to the initial zeros, which leaves the flagged parameter as the only difference.
    ASSERT_TRUE(b->setParameterArray(P_BONES, zeros));

    // Flagged parameters count unless skipped.
    ASSERT_TRUE(b->setParameter(P_FLAGGED, 0u, 2.0f));
    EXPECT_FALSE(CMaterial::equalParameters(*a, 0, 1, *b, 0, noExclusion, false));
    EXPECT_TRUE(CMaterial::equalParameters(*a, 0, 1, *b, 0, noExclusion, true));
    // The third argument is the number of passes to compare. With 0 nothing is compared, so even
    // the flagged difference does not count.
    EXPECT_TRUE(CMaterial::equalParameters(*a, 0, 0, *b, 0, noExclusion, false));
}

TEST_F(MaterialTest, CachedPassStateRecomputesOnlyWhatChanged)
{
    auto material = make();
    const std::uint32_t first = material->getCachedPassState(0);
    EXPECT_EQ(material->getStaleMask() & 1u, 0u);
    // Unchanged values are not rehashed: a word planted by hand survives a
    // stale bit without a changed bit.
    ASSERT_TRUE(material->setParameter(P_INT, 0u, 7));
    // The 7 is stored, but its changed bit is taken away. The request then returns the old word,
    // which shows that the changed bit decides about hashing and not the value.
    material->clearChanged(0);
    EXPECT_EQ(material->getCachedPassState(0), first);
    // The new write sets the changed bit again, and the word catches up with the stored value.
    ASSERT_TRUE(material->setParameter(P_INT, 0u, 8));
    EXPECT_NE(material->getCachedPassState(0), first);

    // The program's batch baker ignores texture matrices, bones and weight
    // masks once the program is registered; without a baker only the last two.
    IShaderManager& shaders = *driver->getShaderManager();
    // The shader gets the next free id before it is registered, so the same object can be tried
    // first without the manager knowing it and then with it. It has ten parameters, to match the
    // ten map entries below.
    boost::intrusive_ptr<IShader> registered =
        new FakeShader(shaders.getNextId(), driver.get(), std::vector<SShaderParameterDef>(10, param("u", 0, ESPVT_FLOAT4)), 0);
    // Only the first shader parameter reads a value of the material; the other nine are automatic
    // and do not take part. Type 3 marks the value as a texture matrix.
    auto texMatrixRenderer = buildRenderer(driver.get(), "tm", {param("tm", 3, ESPVT_FLOAT4)},
                                           {{"main", {{registered, {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                                 0xFFFF, 0xFFFF, 0xFFFF}}}}});
    auto x = CMaterial::allocate(texMatrixRenderer, nullptr, 0);
    auto y = CMaterial::allocate(texMatrixRenderer, nullptr, 0);
    // The one difference between the two materials is a texture matrix. It counts while the
    // program is unregistered and is left out afterwards.
    ASSERT_TRUE(y->setParameter(0, 0u, core::vector4df(9, 9, 9, 9)));
    EXPECT_NE(x->getCachedPassState(0), y->getCachedPassState(0));
    ASSERT_TRUE(shaders.addShader("registered", registered));
    // Registering a program does not touch the materials, so they would go on returning their
    // cached words. Marking them dirty forces a new hash with the new exclusions.
    x->setParametersDirty();
    y->setParametersDirty();
    EXPECT_EQ(x->getCachedPassState(0), y->getCachedPassState(0));

    // A material whose technique in effect has two passes hashes as several passes.
    auto twoPass = make(1);
    // Technique 0, the one asked for, has one pass. The result follows the technique in effect,
    // here technique 1 with its two passes.
    EXPECT_EQ(twoPass->getCachedPassState(0), CMaterial::MultiPassHash);
}

TEST_F(MaterialTest, TechniquesBeyondTheMasksAreAlwaysRecomputed)
{
    // The masks have 32 bits, so techniques 32 to 39 have none of their own. Technique 35 stands
    // for these.
    std::vector<STechniqueSpec> techniques(40, STechniqueSpec{"t", {{program, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}});
    auto wide = buildRenderer(driver.get(), "wide", params(), techniques);
    ASSERT_TRUE(wide);
    auto material = CMaterial::allocate(wide, nullptr, 0);
    const std::uint32_t before = material->getCachedPassState(35);
    clearMasks(*material);
    ASSERT_TRUE(material->setParameter(P_INT, 0u, 42));
    // Clearing the masks after the write would hide the change from a technique below 32. Number
    // 35 still has to return a new word, because no bit can vouch for its cached one.
    clearMasks(*material);
    EXPECT_NE(material->getCachedPassState(35), before);
    // Recomputing without a change must give the same word.
    EXPECT_EQ(material->getCachedPassState(35), material->getCachedPassState(35));
}

TEST_F(MaterialTest, OrderingRanksProgramsTexturesStatesThenValues)
{
    boost::intrusive_ptr<ITexture> t1(new CountedTexture("t1"));
    boost::intrusive_ptr<ITexture> t2(new CountedTexture("t2"));
    // Textures are ranked by address, which the order of allocation does not settle, so the two
    // are sorted here first.
    ITexture* low = t1.get() < t2.get() ? t1.get() : t2.get();
    ITexture* high = low == t1.get() ? t2.get() : t1.get();
    auto a = make();
    auto b = make();
    EXPECT_FALSE(CMaterial::compareLess(*a, 0, 1, *a, 0));

    // Program ids first, whatever else differs.
    ASSERT_TRUE(a->setParameter(P_TEXTURE, 0u, high));
    ASSERT_TRUE(a->setParameter(P_INT, 0u, 5));
    // Program 10 against program 11. The higher texture and the larger int of a do not matter, as
    // the program id has already decided.
    EXPECT_TRUE(CMaterial::compareLess(*a, 0, 1, *b, 2));
    EXPECT_FALSE(CMaterial::compareLess(*b, 2, 1, *a, 0));

    // Then textures over values.
    ASSERT_TRUE(b->setParameter(P_INT, 0u, 9));
    ASSERT_TRUE(b->setParameter(P_TEXTURE, 0u, low));
    EXPECT_TRUE(CMaterial::compareLess(*b, 0, 1, *a, 0));
    EXPECT_FALSE(CMaterial::compareLess(*a, 0, 1, *b, 0));

    // Same textures: values decide, unless render states differ.
    ASSERT_TRUE(b->setParameter(P_TEXTURE, 0u, high));
    EXPECT_TRUE(CMaterial::compareLess(*a, 0, 1, *b, 0)); // int 5 before 9
    EXPECT_FALSE(CMaterial::compareLess(*b, 0, 1, *a, 0));
    detail::renderpass::SRenderState states = renderer->getTechnique(0)->Passes[0].RenderStates;
    states.LineWidth = 2.0f;
    // Techniques 0 and 1 use the same program and the same map, so the changed block makes the
    // render states the one new difference. They rank between textures and values.
    renderer->setRenderState(1, 0, states);
    // The expected order comes from the same bytewise comparison of the 32-byte blocks, so the
    // test does not depend on how a float lies in memory. Both directions are checked, because one
    // of them could agree with the order of the ints by chance.
    const bool statesOrder = std::memcmp(&renderer->getTechnique(0)->Passes[0].RenderStates, &states, 32) < 0;
    EXPECT_EQ(CMaterial::compareLess(*a, 0, 1, *b, 1), statesOrder);
    EXPECT_EQ(CMaterial::compareLess(*b, 1, 1, *a, 0), !statesOrder);
}

TEST_F(MaterialTest, WritesCompareBeforeTheyStore)
{
    auto material = make();
    boost::intrusive_ptr<ITexture> texture(new CountedTexture("t"));
    core::CMatrix4 matrix;
    const core::vector4df none;
    struct Case
    {
        const char* what;
        std::function<bool()> write;
        bool marks;
    };
    // The cases share one material and build on each other, so their order matters: each one
    // labelled same repeats the value that an earlier case stored. Floats are compared as numbers,
    // so -0 equals 0. The last colorf is measured against the stored value, not against the
    // original 0.5. Matrix writes and an array write of no elements mark without comparing.
    const Case cases[] = {
        {"int, new", [&] { return material->setParameter(P_INT, 0u, 3); }, true},
        {"int, same", [&] { return material->setParameter(P_INT, 0u, 3); }, false},
        {"float4, new", [&] { return material->setParameter(P_FLOAT4, 0u, core::vector4df(0, -0.0f, 1, 2)); }, true},
        {"float4, -0 equals 0",
         [&] { return material->setParameter(P_FLOAT4, 0u, core::vector4df(-0.0f, 0, 1, 2)); }, false},
        {"texture, new", [&] { return material->setParameter(P_TEXTURE, 0u, texture); }, true},
        {"texture, same pointer", [&] { return material->setParameter(P_TEXTURE, 0u, texture.get()); }, false},
        {"colorf, new", [&] { return material->setParameter(P_COLORF, 0u, SColorf(0.5f, 0.5f, 0.5f, 1)); }, true},
        {"colorf, 5e-7 away", [&] { return material->setParameter(P_COLORF, 0u, SColorf(0.5000005f, 0.5f, 0.5f, 1)); },
         false},
        {"colorf, 2e-6 away", [&] { return material->setParameter(P_COLORF, 0u, SColorf(0.500002f, 0.5f, 0.5f, 1)); },
         true},
        {"matrix, identity again", [&] { return material->setParameter(P_MATRIX, matrix); }, true},
        {"matrix, identity once more", [&] { return material->setParameter(P_MATRIX, matrix); }, true},
        {"component, same", [&] { return material->setParameterComponent(P_FLOAT4, 0, 2, 1.0f); }, false},
        {"component, new", [&] { return material->setParameterComponent(P_FLOAT4, 0, 2, 4.0f); }, true},
        {"array of none", [&] { return material->setParameterArray(P_FLOAT4, &none, 0, 0); }, true},
    };
    for (const Case& c : cases) {
        clearMasks(*material);
        ASSERT_TRUE(c.write()) << c.what;
        // A write marks either completely or not at all in these cases: both masks have to be full
        // exactly when the case says so.
        EXPECT_EQ(material->getChangedMask() == 0xFFFFFFFFu && material->getStaleMask() == 0xFFFFFFFFu, c.marks)
            << c.what;
    }
    // The colorf within tolerance was stored all the same.
    SColorf stored;
    ASSERT_TRUE(material->getParameter(P_COLORF, 0u, stored));
    EXPECT_EQ(stored.r, 0.500002f);
    // Both matrix writes used one pool block.
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore + 1);
    // One reference belongs to the test and one to the material; writing the same pointer again
    // added none.
    EXPECT_EQ(texture->getReferenceCount(), 2);
}

TEST_F(MaterialTest, AccessorsRefuseWhatDoesNotFit)
{
    auto material = make();
    int i = 0;
    float f = 0;
    core::vector4df v;
    SColor color;
    // Large enough for the untyped accesses below; a float3x3 needs 36 bytes.
    std::uint8_t raw[64] = {};
    struct Case
    {
        const char* what;
        std::function<bool()> access;
    };
    // Types have to match exactly here, and ubyte and float3x3 are refused even when the caller
    // names the right type. The bones have two elements, so start 1 with count 2 would reach a
    // third. Start 3 is refused although count 0 would write nothing. A float4 has components 0 to
    // 3.
    const Case cases[] = {
        {"unknown id", [&] { return material->getParameter(P_COUNT, 0u, i); }},
        {"int accessor on a float", [&] { return material->getParameter(P_FLOAT, 0u, i); }},
        {"float accessor on an int", [&] { return material->setParameter(P_INT, 0u, 1.0f); }},
        {"ubyte parameter", [&] { return material->getParameter(P_UBYTE, 0u, ESPVT_UBYTE, raw); }},
        {"float3x3 parameter", [&] { return material->setParameter(P_FLOAT3X3, 0u, ESPVT_FLOAT3X3, raw); }},
        {"float3x3 by int", [&] { return material->getParameter(P_FLOAT3X3, 0u, i); }},
        {"index past the array", [&] { return material->setParameterCvt(P_FLOAT4, 1u, color); }},
        {"exact colour into float4", [&] { return material->setParameter(P_FLOAT4, 0u, color); }},
        {"array past its size", [&] { return material->setParameterArray(P_BONES, &v, 1, 2); }},
        {"array start past its size", [&] { return material->setParameterArray(P_BONES, &v, 3, 0); }},
        {"component past the value", [&] { return material->setParameterComponent(P_FLOAT4, 0, 4, f); }},
        {"int component of a float", [&] { return material->setParameterComponent(P_FLOAT4, 0, 0, 1); }},
    };
    for (const Case& c : cases) {
        clearMasks(*material);
        EXPECT_FALSE(c.access()) << c.what;
        // A refused call must not mark the material, or its hash words would be computed again for
        // nothing.
        EXPECT_EQ(material->getChangedMask(), 0u) << c.what;
    }
    EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
}

TEST_F(MaterialTest, ConvertingAccessorsAndArrays)
{
    auto material = make();
    // The converting form accepts a colour for a float4, where the exact form refuses it. Channels
    // are scaled by 0.003921569, so 255 becomes 1.0 and 128 about 0.502.
    ASSERT_TRUE(material->setParameterCvt(P_FLOAT4, 0u, SColor(255, 0, 128, 255)));
    core::vector4df v;
    ASSERT_TRUE(material->getParameter(P_FLOAT4, 0u, v));
    EXPECT_EQ(v, core::vector4df(1.0f, 0.0f, 128 * 0.003921569f, 1.0f));
    SColor color;
    ASSERT_TRUE(material->getParameterCvt(P_FLOAT4, 0u, color));
    EXPECT_EQ(color, SColor(255, 0, 128, 255));
    ASSERT_TRUE(material->setParameter(P_FLOAT4, 0u, core::vector4df(0.5f, 0, 0, 0)));
    ASSERT_TRUE(material->getParameterCvt(P_FLOAT4, 0u, color));
    // Half of 255 is 127.5; the result 127 shows that the fraction is cut off and not rounded.
    EXPECT_EQ(color.getRed(), 127u);

    // Arrays with a stride, runtime-typed forms, and the plain-pointer read.
    struct Padded
    {
        core::vector4df value;
        int padding;
    };
    Padded in[2] = {{core::vector4df(1, 2, 3, 4), 0}, {core::vector4df(5, 6, 7, 8), 0}};
    // The stride is the distance in bytes between two values, so the second one is found behind
    // the padding of the first.
    ASSERT_TRUE(material->setParameterArray(P_BONES, &in[0].value, 0, 2, sizeof(Padded)));
    core::vector4df out[2];
    // A stride of 0 means that the elements lie directly one after another.
    ASSERT_TRUE(material->getParameterArray(P_BONES, ESPVT_FLOAT4, out, 0));
    EXPECT_EQ(out[1], core::vector4df(5, 6, 7, 8));
    const float one = 1.5f;
    ASSERT_TRUE(material->setParameter(P_FLOAT, 0u, ESPVT_FLOAT, &one));
    core::CMatrix4 matrix;
    // This matrix was not set, neither here nor in the renderer's defaults, so it reads as
    // identity.
    ASSERT_TRUE(material->getParameter(P_MATRIX, matrix));
    EXPECT_EQ(std::memcmp(matrix.pointer(), core::IdentityMatrix.pointer(), sizeof matrix), 0);
    // Writing one component of an unset matrix has to start from identity. Component 0 therefore
    // stays 1 and does not turn into 0.
    ASSERT_TRUE(material->setParameterComponent(P_MATRIX, 0, 12, 7.0f));
    ASSERT_TRUE(material->getParameter(P_MATRIX, matrix));
    EXPECT_EQ(matrix[12], 7.0f);
    EXPECT_EQ(matrix[0], 1.0f);
}

TEST_F(MaterialTest, TextureWritesCheckTheSamplerType)
{
    auto material = make();
    boost::intrusive_ptr<ITexture> flat(new CountedTexture("flat"));
    boost::intrusive_ptr<ITexture> cube(new CountedTexture("cube", ETT_CUBE_MAP));
    boost::intrusive_ptr<ITexture> old(new CountedTexture("old"));
    // The parameter is a 2D sampler, so the cube map is refused. A null pointer is accepted for
    // any sampler and releases the texture held so far.
    EXPECT_FALSE(material->setParameter(P_TEXTURE, 0u, cube));
    EXPECT_TRUE(material->setParameter(P_TEXTURE, 0u, flat));
    EXPECT_TRUE(material->setParameter(P_TEXTURE, 0u, boost::intrusive_ptr<ITexture>()));
    EXPECT_EQ(flat->getReferenceCount(), 1);

    // Fills the middle slot, so that the array write below has something to leave in place.
    ASSERT_TRUE(material->setParameter(P_TEXTURES, 1u, old));
    logger.lines.clear();
    const boost::intrusive_ptr<ITexture> three[3] = {flat, cube, flat};
    // An array write succeeds as a whole even if an element has the wrong type. That element is
    // skipped with one message and its slot keeps the old texture, while the others are stored.
    EXPECT_TRUE(material->setParameterArray(P_TEXTURES, three));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].first,
              "Material Parameter Error: trying to set parameter texs of type sampler2D from type samplerCUBE");
    EXPECT_EQ(logger.lines[0].second, 3);
    ITexture* plain[3] = {};
    ASSERT_TRUE(material->getParameterArray(P_TEXTURES, plain));
    EXPECT_EQ(plain[0], flat.get());
    EXPECT_EQ(plain[1], old.get());
    EXPECT_EQ(plain[2], flat.get());
    // Five references to flat: the test's own pointer, two in the array three and two in the
    // material's slots.
    EXPECT_EQ(flat->getReferenceCount(), 5); // plain reads take no reference
    boost::intrusive_ptr<ITexture> counted[3];
    ASSERT_TRUE(material->getParameterArray(P_TEXTURES, counted));
    // Reading into counted pointers adds one reference for each of the two slots that hold flat,
    // so 5 becomes 7.
    EXPECT_EQ(flat->getReferenceCount(), 7);
}

} // namespace
