// The module choice of a scene object whose main node is a modular skinned
// mesh of three categories (4, 2 and 3 modules).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModularSkinnedMeshFixtures.h"
#include "level/SceneObject.h"
#include "random/GameRandom.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "zanith/collada/CModularSkinnedMeshSceneNode.h"

namespace sceneobject_modules_test {

using namespace modulartest;

// The scripted draws and the number of calls made on them. NextDraw is a plain function without
// state of its own, so both are globals that outlast a test, and the fixture has to clear them.
std::vector<std::int32_t> g_draws;
std::int32_t g_drawCount = 0;

std::int32_t NextDraw()
{
    // The script starts over once it runs out. An empty script yields 0, which also keeps the
    // modulo from dividing by zero.
    const std::int32_t draw = g_draws.empty() ? 0 : g_draws[g_drawCount % g_draws.size()];
    ++g_drawCount;
    return draw;
}

struct SceneObjectModules : ModularFixture
{
    SceneObjectModules()
        : file({{"Head", "", {"h0", "h1", "h2", "h3"}}, {"Body", "", {"b0", "b1"}}, {"Legs", "", {"l0", "l1", "l2"}}},
               0, {8})
    {
        material = makeMaterial(makeRenderer(P | N | W | J, 40));
        // The lambda copies only the pointer to the name, which stays valid because the names are
        // string literals.
        for (const char* name : {"h0", "h1", "h2", "h3", "b0", "b1", "l0", "l1", "l2"})
            modules.makers[name] = [this, name](const collada::CColladaDatabase& db) {
                boost::intrusive_ptr<FakeModule> module(new FakeModule(db, name, true));
                module->addBuffer(driver.get(), {material, 3, 3, skins[0].get()});
                return module;
            };
        open(file);
        mesh = makeMesh();
        node = new collada::CModularSkinnedMeshSceneNode(mesh, res::SRecord(), 0, core::vector3df(),
                                                         core::quaternion(), core::vector3df(1, 1, 1));
        object.GetRootNode()->addChild(node);
        object.SetupNodes(0);
        g_draws.clear();
        g_drawCount = 0;
        GameRandom::Replace(NextDraw);
    }
    // GameRandom keeps the replacement beyond this object, so NextDraw has to be taken out again
    // here.
    ~SceneObjectModules() override { GameRandom::Replace(nullptr); }

    // Bit k of a category's byte allows its module k: Mask(0x05, 0x02, 0x06) is 0x060205.
    static std::uint32_t Mask(std::uint8_t head, std::uint8_t body, std::uint8_t legs)
    {
        return head | std::uint32_t(body) << 8 | std::uint32_t(legs) << 16;
    }

    ModularFile file;
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<collada::CModularSkinnedMesh> mesh;
    boost::intrusive_ptr<collada::CModularSkinnedMeshSceneNode> node;
    SceneObject object;
    gametest::LogFilterScope filters;
};

// A module code holds one hex digit for each category, the head lowest. In the first row the head
// may take 0 or 2 and draw 1 picks the second, 2. The body has only 1 and uses no draw. Draw 4
// over the two allowed legs wraps to the first, 1. That gives 0x112 after two draws.
TEST_F(SceneObjectModules, ChooseDrawsTheKthAllowedModuleOfEachCategory)
{
    ASSERT_EQ(object.GetMainNode(), node.get());
    EXPECT_EQ(object.GetModuleCount(0), 4);
    EXPECT_EQ(object.GetModuleCount(1), 2);
    EXPECT_EQ(object.GetModuleCount(2), 3);
    struct Case
    {
        const char* what;
        std::uint32_t mask;
        std::vector<std::int32_t> draws;
        std::int32_t code;
        std::int32_t drawCount;
    };
    const Case cases[] = {
        // 0x05 allows modules 0 and 2 of the head; one allowed module needs no draw.
        {"second of two, one, first of two", Mask(0x05, 0x02, 0x06), {1, 4}, 0x112, 2},
        {"first of two, one, second of two", Mask(0x05, 0x02, 0x06), {2, 3}, 0x210, 2},
        {"bits above the count are not modules", Mask(0xF8, 0xFF, 0x04), {0}, 0x203, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_draws = c.draws;
        g_drawCount = 0;
        EXPECT_EQ(object.ChooseModules(c.mask), c.code);
        EXPECT_EQ(g_drawCount, c.drawCount);
    }
}

// 0x30 sets only bits 4 and 5, beyond the head's four modules, and the body's byte is 0, so both
// report an error and fall back to digit 0. The legs have the single choice 0, hence no draw.
TEST_F(SceneObjectModules, ACategoryWithoutAllowedModulesSaysSoAndTakesModule0)
{
    gametest::ConsoleCapture console;
    EXPECT_EQ(object.ChooseModules(Mask(0x30, 0x00, 0x01)), 0x000);
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
              "ERROR: Module mask invalid for category 0 ( supports modules from 0 to 3 for this category)"
              "ERROR: Module mask invalid for category 1 ( supports modules from 0 to 1 for this category)");
    EXPECT_EQ(g_drawCount, 0);
}

// 0x112 means head 2, body 1, legs 1. A match needs the bit of the current module in each
// category's byte: body 0x01 allows only module 0, so the second mask fails. Going on to 0x012
// changes the legs digit alone.
TEST_F(SceneObjectModules, SetSwitchesTheDifferingCategoriesAndMatchReadsTheMask)
{
    EXPECT_FALSE(object.ModulesMatch(0xFFFFFF)) << "no modules chosen";
    object.SetModules(0x112);
    EXPECT_EQ(object.GetModuleCode(), 0x112);
    EXPECT_EQ(node->getModule(0), 2);
    EXPECT_EQ(node->getModule(1), 1);
    EXPECT_EQ(node->getModule(2), 1);
    EXPECT_TRUE(object.ModulesMatch(Mask(0x04, 0x02, 0x02)));
    EXPECT_FALSE(object.ModulesMatch(Mask(0x04, 0x01, 0x02)));
    object.SetModules(0x012);
    EXPECT_EQ(node->getModule(2), 0);
    EXPECT_EQ(node->getModule(0), 2);

    // Without a modular mesh there is nothing to choose from.
    SceneObject plain;
    EXPECT_EQ(plain.ChooseModules(0xFFFFFF), -1);
    EXPECT_EQ(plain.GetModuleCount(0), -1);
}

} // namespace sceneobject_modules_test
