/*
 * Writes an effect renderer and its materials to attribute trees and reads them back, covering the
 * layout of the tree as well as the values. A renderer writes parameter defaults and techniques
 * with their passes; a material writes its names, its techniques and its parameters. On reading, a
 * missing entry gives a parameter its default but leaves a material's technique alone. The fixture
 * builds one renderer with thirteen parameters and three techniques, and counts pooled matrices,
 * textures and lights after each test to find leaks.
 */
#include "MaterialBuilders.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"

#include "zanith/collada/CResFileManager.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/io/SAttributeReadWriteOptions.h"
#include "zanith/video/material/CMaterial.h"

#include "brum/CrcChecker.h"
#include "brum/Fs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace materialtest;

namespace {

using RS = zanith::video::detail::renderpass::SRenderState;
using Strings = std::vector<std::string>;

// Parameter ids are positions in the list handed to buildRenderer in SetUp, so both have to keep
// the same order; a new parameter in the middle shifts those after it.
enum : std::uint16_t { P_INT, P_INT3, P_FLOAT2, P_VEC, P_COLORF, P_COLOR, P_MATRIX, P_TEX, P_CUBE, P_LIGHT, P_ARRAY, P_UBYTE, P_M3 };

class MaterialAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SSharedString::poolHook(true);
        blocksBefore = memory::getMatrix4BlocksInUse();
        driver = new MaterialDriver();
        program = new FakeShader(4, driver.get(), {param("u", ESPT_CONSTANT, ESPVT_FLOAT4)}, 0);
        // Two states away from their defaults, given to the first pass of "alt" alone, so the
        // tests can tell that pass from the others.
        RS lines;
        lines.LineWidth = 3.0f;
        lines.BlendColor = 0x12345678u;
        // The parameters cover ten kinds with an attribute form, an array of three, and two kinds
        // without such a form (b and m3). The techniques get the indices 0 for base, 1 for alt
        // with its two passes, and 2 for third.
        renderer = buildRenderer(driver.get(), "fx",
                                 {param("i", ESPT_CONSTANT, ESPVT_INT), param("i3", ESPT_CONSTANT, ESPVT_INT3),
                                  param("f2", ESPT_CONSTANT, ESPVT_FLOAT2), param("v", ESPT_CONSTANT, ESPVT_FLOAT4),
                                  param("cf", ESPT_COLOR, ESPVT_COLORF), param("c", ESPT_COLOR, ESPVT_COLOR),
                                  param("m", ESPT_CONSTANT, ESPVT_FLOAT4X4), param("tex", ESPT_TEXTURE, ESPVT_SAMPLER2D),
                                  param("cube", ESPT_TEXTURE, ESPVT_SAMPLER_CUBE), param("l", ESPT_LIGHT, ESPVT_LIGHT),
                                  param("arr", ESPT_CONSTANT, ESPVT_FLOAT4, 3), param("b", ESPT_CONSTANT, ESPVT_UBYTE),
                                  param("m3", ESPT_CONSTANT, ESPVT_FLOAT3X3)},
                                 {{"base", {{program, {P_VEC}}}},
                                  {"alt", {{program, {P_VEC}, true, lines}, {program, {P_VEC}}}},
                                  {"third", {{program, {P_VEC}}}}});
        // A fatal failure here skips the test body, while TearDown still runs, with some of the
        // pointers empty.
        ASSERT_TRUE(renderer);
        texture = new CountedTexture("t");
        cube = new CountedTexture("cube", ETT_CUBE_MAP);
        light = new CountedLight();
    }
    void TearDown() override
    {
        // Whatever may hold a block, texture or light goes before the counts. The renderer keeps
        // references to values set by a test, so resetting the fixture's own pointers would not be
        // enough.
        texture.reset();
        cube.reset();
        light.reset();
        renderer.reset();
        program.reset();
        driver.reset();
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), blocksBefore);
        EXPECT_EQ(g_livingTextures, 0);
        EXPECT_EQ(g_livingLights, 0);
        core::SSharedString::poolHook(false);
    }

    boost::intrusive_ptr<io::CAttributes> attributes()
    {
        return new io::CAttributes(boost::intrusive_ptr<IVideoDriver>(driver));
    }

    // Names of the current group's child groups, without creating any.
    static Strings groups(io::IAttributes& in)
    {
        Strings names;
        // Goes by index, because entering a group by name creates it when missing; each entry is
        // left again, so the caller's current group is unchanged.
        for (int i = 0; i < in.getChildGroupCount(); ++i) {
            in.enterChildGroup(i);
            names.push_back(in.getGroupName());
            in.leaveGroup();
        }
        return names;
    }
    static Strings attributeNames(io::IAttributes& in)
    {
        Strings names;
        for (int i = 0; i < in.getAttributeCount(); ++i)
            names.push_back(in.getAttributeName(i));
        return names;
    }

    // Gives every parameter with an attribute kind a value of its own.
    template <class Owner>
    void fill(Owner& owner, float seed)
    {
        // One element off the identity is enough to make the slot hold a matrix, and checking
        // m[12] alone then tells one seed from another.
        core::CMatrix4 m;
        m[12] = seed;
        ASSERT_TRUE(owner.setParameter(P_INT, 0u, static_cast<std::int32_t>(seed * 10)));
        ASSERT_TRUE(owner.setParameter(P_INT3, 0u, core::vector3di(1, 2, static_cast<int>(seed))));
        ASSERT_TRUE(owner.setParameter(P_FLOAT2, 0u, core::vector2df(seed, -seed)));
        ASSERT_TRUE(owner.setParameter(P_VEC, 0u, core::vector4df(seed, 2, 3, 4)));
        ASSERT_TRUE(owner.setParameter(P_COLORF, 0u, SColorf(0.25f, 0.5f, seed, 1)));
        ASSERT_TRUE(owner.setParameter(P_COLOR, 0u, SColor(1, 2, 3, 4)));
        ASSERT_TRUE(owner.setParameter(P_MATRIX, 0u, m));
        ASSERT_TRUE(owner.setParameter(P_TEX, 0u, texture));
        ASSERT_TRUE(owner.setParameter(P_CUBE, 0u, cube));
        ASSERT_TRUE(owner.setParameter(P_LIGHT, 0u, light));
        // Distinct elements, 5, 6 and 7 for seed 5, reveal a mix-up of array indices. The
        // parameters b and m3 get no value, having no attribute form.
        for (std::uint32_t i = 0; i < 3; ++i)
            ASSERT_TRUE(owner.setParameter(P_ARRAY, i, core::vector4df(seed + i, 0, 0, 1)));
    }
    template <class Owner>
    void expectFilled(Owner& owner, float seed)
    {
        std::int32_t i = 0;
        core::vector3di i3;
        core::vector2df f2;
        core::vector4df v;
        SColorf cf;
        SColor c;
        core::CMatrix4 m;
        boost::intrusive_ptr<ITexture> t, tc;
        boost::intrusive_ptr<CLight> l;
        // If a getter refuses its type, the comparisons below would look at locals it never set,
        // so the check stops here. It returns from this helper, not from the calling test.
        ASSERT_TRUE(owner.getParameter(P_INT, 0u, i) && owner.getParameter(P_INT3, 0u, i3) &&
                    owner.getParameter(P_FLOAT2, 0u, f2) && owner.getParameter(P_VEC, 0u, v) &&
                    owner.getParameter(P_COLORF, 0u, cf) && owner.getParameter(P_COLOR, 0u, c) &&
                    owner.getParameter(P_MATRIX, 0u, m) && owner.getParameter(P_TEX, 0u, t) &&
                    owner.getParameter(P_CUBE, 0u, tc) && owner.getParameter(P_LIGHT, 0u, l));
        EXPECT_EQ(i, static_cast<std::int32_t>(seed * 10));
        EXPECT_EQ(i3, core::vector3di(1, 2, static_cast<int>(seed)));
        EXPECT_EQ(f2, core::vector2df(seed, -seed));
        EXPECT_EQ(v, core::vector4df(seed, 2, 3, 4));
        EXPECT_EQ(cf.b, seed);
        EXPECT_EQ(c, SColor(1, 2, 3, 4));
        EXPECT_EQ(m[12], seed);
        EXPECT_EQ(t, texture);
        EXPECT_EQ(tc, cube);
        EXPECT_EQ(l, light);
        for (std::uint32_t e = 0; e < 3; ++e) {
            ASSERT_TRUE(owner.getParameter(P_ARRAY, e, v));
            EXPECT_EQ(v.X, seed + e);
        }
    }

    boost::intrusive_ptr<MaterialDriver> driver;
    boost::intrusive_ptr<IShader> program;
    boost::intrusive_ptr<CMaterialRenderer> renderer;
    boost::intrusive_ptr<ITexture> texture;
    boost::intrusive_ptr<ITexture> cube;
    boost::intrusive_ptr<CLight> light;
    std::size_t blocksBefore = 0;
    zanith::test::RecordingLogger logger;
};

TEST_F(MaterialAttributesTest, RendererTreeNamesParametersTechniquesAndPasses)
{
    const auto out = attributes();
    renderer->serializeAttributes(out.get());
    EXPECT_EQ(out->getString("Name"), "fx");
    EXPECT_EQ(groups(*out), (Strings{"Parameter Defaults", "Techniques"}));

    out->enterGroup("Parameter Defaults");
    EXPECT_EQ(groups(*out), (Strings{"i", "i3", "f2", "v", "cf", "c", "m", "tex", "cube", "l", "arr", "b", "m3"}));
    out->enterGroup("i");
    // Three attributes describe the parameter and the values follow: a single one is called
    // "value", while array elements get their index in brackets.
    EXPECT_EQ(attributeNames(*out), (Strings{"Type", "Value Type", "Array Size", "value"}));
    EXPECT_STREQ(out->getEnum("Value Type"), "int");
    out->leaveGroup();
    out->enterGroup("arr");
    EXPECT_EQ(attributeNames(*out), (Strings{"Type", "Value Type", "Array Size", "[0]", "[1]", "[2]"}));
    EXPECT_EQ(out->getInt("Array Size"), 3);
    out->leaveGroup();
    // No attribute kind: only the three informational attributes.
    for (const char* name : {"b", "m3"}) {
        out->enterGroup(name);
        EXPECT_EQ(out->getAttributeCount(), 3) << name;
        out->leaveGroup();
    }
    // An empty matrix slot is written as the identity.
    out->enterGroup("m");
    EXPECT_EQ(out->getMatrixAt(3), core::CMatrix4());
    out->leaveGroup();
    out->leaveGroup();

    out->enterGroup("Techniques");
    EXPECT_EQ(groups(*out), (Strings{"base", "alt", "third"}));
    out->enterGroup("alt");
    EXPECT_EQ(groups(*out), (Strings{"Pass 0", "Pass 1"}));
    out->enterGroup("Pass 0");
    // Without options a pass has no "Shader" group, unlike in the second run below.
    EXPECT_EQ(groups(*out), Strings{"Render States"});
    out->leaveGroup();
    out->leaveGroup();
    out->leaveGroup();

    // The program's own form only when the options ask for values only.
    io::SAttributeReadWriteOptions options;
    options.Flags = io::SAttributeReadWriteOptions::EARWF_VALUES_ONLY;
    const auto withShader = attributes();
    renderer->serializeAttributes(withShader.get(), &options);
    withShader->enterGroup("Techniques");
    withShader->enterGroup("base");
    withShader->enterGroup("Pass 0");
    EXPECT_EQ(groups(*withShader), (Strings{"Shader", "Render States"}));
}

TEST_F(MaterialAttributesTest, RendererReadsBackWhatItWrote)
{
    fill(*renderer, 5.0f);
    const auto out = attributes();
    renderer->serializeAttributes(out.get());

    // Wipes the values and the line states, so what is compared after reading can have come only
    // from the tree.
    renderer->releaseParameterValues();
    renderer->resetParameterValues();
    renderer->setRenderState(1, 0, RS());
    // Called for its side effect: it leaves the pass with RenderStateHashMark 0, as asserted
    // below, so the 1 found after reading must have been set by reading.
    renderer->getTechniqueKey(1);
    const SRenderPass& pass = renderer->getTechnique(1)->Passes[0];
    ASSERT_EQ(pass.RenderStateHashMark, 0);
    renderer->deserializeAttributes(out.get());
    expectFilled(*renderer, 5.0f);
    EXPECT_EQ(pass.RenderStates.LineWidth, 3.0f);
    EXPECT_EQ(pass.RenderStates.BlendColor, 0x12345678u);
    EXPECT_EQ(pass.FirstMark, 1);
    EXPECT_EQ(pass.RenderStateHashMark, 1);
    EXPECT_EQ(renderer->getTechnique(1)->Passes[1].RenderStates, RS());
    EXPECT_EQ(renderer->getTechnique(0)->Passes[0].RenderStates, RS());
}

TEST_F(MaterialAttributesTest, MatricesWithinTheIdentityToleranceEmptyTheirSlot)
{
    // Two off-diagonal values on either side of the tolerance: 1e-7 counts as the identity and
    // frees the block, 2e-6 does not.
    const struct
    {
        float offDiagonal;
        bool keepsBlock;
    } cases[] = {{1e-7f, false}, {2e-6f, true}};
    for (const auto& c : cases) {
        const auto material = CMaterial::allocate(renderer, "m", 0);
        core::CMatrix4 far;
        far[12] = 9.0f;
        ASSERT_TRUE(material->setParameter(P_MATRIX, 0u, far));
        const auto out = attributes();
        material->serializeParameters(out.get());
        core::CMatrix4 near;
        near[1] = c.offDiagonal;
        out->enterGroup("m");
        out->setMatrix("value", near);
        out->leaveGroup();
        // Taken right before reading, so the difference is due to that call alone: one block less
        // for 1e-7, the same number for 2e-6.
        const std::size_t before = memory::getMatrix4BlocksInUse();
        material->deserializeParameters(out.get());
        EXPECT_EQ(memory::getMatrix4BlocksInUse(), c.keepsBlock ? before : before - 1) << c.offDiagonal;
        core::CMatrix4 read;
        ASSERT_TRUE(material->getParameter(P_MATRIX, 0u, read));
        // An emptied slot reads as the exact identity, so the 1e-7 is lost and not kept as a small
        // error.
        EXPECT_EQ(read[1], c.keepsBlock ? c.offDiagonal : 0.0f);
        EXPECT_EQ(read[12], 0.0f);
    }
}

TEST_F(MaterialAttributesTest, MissingGroupsReadAsTheGettersDefaults)
{
    // Fills the slots with other values first, so that defaults found later were written by
    // reading and not left from the start.
    fill(*renderer, 2.0f);
    const auto empty = attributes();
    // Enters a group for each parameter, b and m3 included, and so creates it in the empty tree.
    renderer->deserializeParameterDefaults(empty.get());
    // The groups exist now, empty, and every value came from a missing position.
    EXPECT_EQ(empty->getChildGroupCount(), renderer->getParameterCount());
    // Starts at 7, and t at a real texture, so that a getter which succeeded without writing would
    // be noticed.
    std::int32_t i = 7;
    core::vector4df v;
    ITexture* t = texture.get();
    boost::intrusive_ptr<CLight> l;
    ASSERT_TRUE(renderer->getParameter(P_INT, 0u, i) && renderer->getParameter(P_VEC, 0u, v) &&
                renderer->getParameter(P_TEX, 0u, t) && renderer->getParameter(P_LIGHT, 0u, l));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(v, core::vector4df(0, 0, 0, 0));
    EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(l);
    // Just the fixture's own reference is left, so reading the default released the one the
    // renderer held.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(MaterialAttributesTest, MaterialDescribesItselfAndReadsBack)
{
    // The material has neither a name nor a scene-database file, yet both attributes are written,
    // as empty strings. Technique 2 is not the first, so a fallback to 0 would show.
    const auto unnamed = CMaterial::allocate(renderer, nullptr, 2);
    fill(*unnamed, 3.0f);
    const auto out = attributes();
    unnamed->serializeAttributes(out.get());
    EXPECT_EQ(attributeNames(*out),
              (Strings{"Name", "Material Renderer", "BSDB File", "BaseTechnique", "Used Technique"}));
    EXPECT_EQ(out->getString("Name"), "");
    EXPECT_EQ(out->getString("Material Renderer"), "fx");
    EXPECT_EQ(out->getString("BSDB File"), "");
    EXPECT_STREQ(out->getEnum("BaseTechnique"), "third");
    EXPECT_STREQ(out->getEnum("Used Technique"), "third");
    std::vector<std::string> literals;
    // The enumeration carries the renderer's technique names in index order, so reading can turn
    // "third" back into 2.
    out->getEnumLiterals("BaseTechnique", literals);
    EXPECT_EQ(literals, (Strings{"base", "alt", "third"}));
    EXPECT_EQ(groups(*out), Strings{"Parameters"});

    // Another material of the renderer takes the technique and the values;
    // its masks are left as they were.
    const auto other = CMaterial::allocate(renderer, "other", 0);
    // Clears the marks 0 to 31 first, so that a bit set by reading would differ from the masks
    // saved below.
    for (std::uint8_t t = 0; t < 32; ++t)
        other->clearChanged(t);
    const std::uint32_t changed = other->getChangedMask();
    const std::uint32_t stale = other->getStaleMask();
    other->deserializeAttributes(out.get());
    EXPECT_EQ(other->getBaseTechnique(), 2);
    expectFilled(*other, 3.0f);
    EXPECT_EQ(other->getChangedMask(), changed);
    EXPECT_EQ(other->getStaleMask(), stale);
    EXPECT_STREQ(other->getName().c_str(), "other");
}

TEST_F(MaterialAttributesTest, UnknownBaseTechniqueKeepsTheTechnique)
{
    // Starts at technique 1, so that falling back to the first one would be seen.
    const auto material = CMaterial::allocate(renderer, "mat", 1);
    for (const char* name : {"nowhere", "Pass 0", ""}) {
        const auto in = attributes();
        in->addString("BaseTechnique", name, false);
        material->deserializeAttributes(in.get());
        EXPECT_EQ(material->getBaseTechnique(), 1) << name;
    }
    // An absent attribute as well.
    material->deserializeAttributes(attributes().get());
    EXPECT_EQ(material->getBaseTechnique(), 1);
    // Three unknown names and the absent attribute give one warning each, logged with level 2.
    int warnings = 0;
    for (const auto& line : logger.lines)
        warnings += line.second == 2 && line.first.find("has no technique") != std::string::npos;
    EXPECT_EQ(warnings, 4);
}

// The scene-database file holding the renderer's effect: the first in the
// resource-file manager's order; the walk leaves every file loaded.
TEST_F(MaterialAttributesTest, BsdbFileIsTheFirstLoadedFileWithTheEffect)
{
    zanith::test::TempFolder folder;
    brum::Fs frameworkFs;
    frameworkFs.SetDataPath(folder.path("").c_str());
    // The checker is used through static calls, so it is cleared on both sides of the test to keep
    // its state from reaching other tests.
    brum::CrcChecker::Clear();
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem(new io::CBrumFileSystem(&frameworkFs));
    boost::intrusive_ptr<collada::CResFileManager> manager(new collada::CResFileManager(fileSystem.get()));
    auto scene = [](const char* effect) {
        zanith::test::SceneDatabaseBuilder b;
        const auto record = b.table(b.root(), 112, 1, 260);
        b.string(record, 0, effect);
        const zanith::test::Bytes bytes = b.build();
        return std::string(bytes.begin(), bytes.end());
    };
    folder.write("c.bsdb", scene("fx"));
    folder.write("a.bsdb", scene("other"));
    folder.write("b.bsdb", scene("fx"));
    std::vector<collada::CResFileManager::ResFilePtr> files;
    // Loaded in the order c, a, b, so the expected b.bsdb shows that the manager's order decides
    // and not the loading order: a holds another effect, and c comes after b.
    for (const char* name : {"c.bsdb", "a.bsdb", "b.bsdb"}) {
        files.push_back(manager->load(name));
        ASSERT_TRUE(files.back()) << name;
    }
    files.clear(); // only the manager's cache holds them now

    const auto material = CMaterial::allocate(renderer, "mat", 0);
    const auto out = attributes();
    material->serializeAttributes(out.get());
    EXPECT_EQ(out->getString("BSDB File"), fileSystem->getAbsolutePath("b.bsdb"));
    for (const char* name : {"a.bsdb", "b.bsdb", "c.bsdb"})
        EXPECT_TRUE(manager->find(fileSystem->getAbsolutePath(name))) << name;
    // The manager and its cached files go before the checker is cleared and while the file system
    // still exists.
    manager.reset();
    brum::CrcChecker::Clear();
}

} // namespace
