/*
 * Puts the game's scene factory through its decisions: which nodes, billboards and meshes it
 * makes, how it names and selects effects, and what it does to emitters, textures and shader
 * headers. A test writes small database files with the builders, adds them under a number, mounts
 * them, and opens one by that number to get the records it hands to the factory. The answers also
 * depend on state set beforehand: the loading mode on top of the stack, the factory's switches,
 * the profile flags and the host role. Table-driven tests therefore set the state a row depends on
 * before each call.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

#include "DatabaseMeshFiles.h"
#include "EGLTestContext.h"
#include "render/CustomColladaFactory.h"
#include "render/DelayedSceneNode.h"
#include "render/FlareBillboardSceneNode.h"
#include "render/RemappableBoneSceneNode.h"
#include "render/RenderFactoryFixture.h"
#include "zanith/collada/CBillboardSceneNode.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/SEffectSource.h"
#include "zanith/scene/CMeshBuffer.h"
#include "zanith/video/CNullDriver.h"
#include "zanith/video/texture/ITexture.h"

namespace customcolladafactory_test {

using rendertest::NodeSpec;
using rendertest::SceneFile;
using zanith::collada::CColladaDatabase;
using zanith::res::SRecord;
using Effects = zanith::test::EffectDatabaseBuilder;

class CustomColladaFactoryTest : public rendertest::RenderFactoryTest
{
protected:
    // The first root node record of a database's visual scene.
    static SRecord FirstNode(const CColladaDatabase& database)
    {
        // The root nodes lie in the table at byte 8 of the visual scene, read in steps of
        // CSceneNode::RecordSize. The count is not looked at here, so the file must hold at least
        // one node.
        return database.getVisualScene(0).table(8, zanith::collada::CSceneNode::RecordSize)[0];
    }
};

// The stack starts with the constructor's 0, which nested pushes and pops
// leave in place; a pop that empties it starts the storage afresh, and the
// top of an empty stack reads as 0.
TEST_F(CustomColladaFactoryTest, LoadingModesNestOverTheConstructorsZero)
{
    // Depth 1 with nothing pushed yet: the 0 on the stack is a real entry, not the value an empty
    // stack reads as.
    EXPECT_EQ(factory.GetLoadingModeDepth(), 1u);
    EXPECT_EQ(factory.GetLoadingMode(), 0);
    // Two different modes take the depth from 1 to 3, so each pop below has to uncover the right
    // value: 4, then 1, then the constructor's 0.
    factory.PushLoadingMode(1);
    factory.PushLoadingMode(4);
    EXPECT_EQ(factory.GetLoadingMode(), 4);
    factory.PopLoadingMode();
    EXPECT_EQ(factory.GetLoadingMode(), 1);
    factory.PopLoadingMode();
    EXPECT_EQ(factory.GetLoadingModeDepth(), 1u);
    EXPECT_EQ(factory.GetLoadingMode(), 0);

    // This pop has no push of its own and removes the constructor's 0. The mode still reads as 0,
    // so only the depth tells the empty stack from the initial one.
    factory.PopLoadingMode();
    EXPECT_EQ(factory.GetLoadingModeDepth(), 0u);
    EXPECT_EQ(factory.GetLoadingMode(), 0);
    // Popping an empty stack must change nothing; the unsigned depth stays 0 instead of wrapping
    // round to a huge number.
    factory.PopLoadingMode();
    EXPECT_EQ(factory.GetLoadingModeDepth(), 0u);
    // After the surplus pop one push gives depth 1, which shows that the pop left no debt behind
    // for later pushes to pay off.
    factory.PushLoadingMode(2);
    EXPECT_EQ(factory.GetLoadingModeDepth(), 1u);
    EXPECT_EQ(factory.GetLoadingMode(), 2);
}

// The three switches are off at construction and each pair sets and clears
// only its own.
TEST_F(CustomColladaFactoryTest, SwitchesAreOneLineEach)
{
    EXPECT_FALSE(factory.AreDelayedNodesEnabled() || factory.IsHighDetailFilterEnabled() ||
                 factory.IsHostDetailFilterEnabled());
    // Two of the three switches go on and the one left alone must still read false; a setter that
    // wrote to a neighbour's switch would show here.
    factory.EnableDelayedNodes();
    factory.EnableHostDetailFilter();
    EXPECT_TRUE(factory.AreDelayedNodesEnabled());
    EXPECT_FALSE(factory.IsHighDetailFilterEnabled());
    EXPECT_TRUE(factory.IsHostDetailFilterEnabled());
    // The opposite pattern: one goes on while the other two go off, so the clearing calls are also
    // checked for leaving the third switch alone.
    factory.EnableHighDetailFilter();
    factory.DisableDelayedNodes();
    factory.DisableHostDetailFilter();
    EXPECT_FALSE(factory.AreDelayedNodesEnabled());
    EXPECT_TRUE(factory.IsHighDetailFilterEnabled());
    EXPECT_FALSE(factory.IsHostDetailFilterEnabled());
    factory.DisableHighDetailFilter();
    EXPECT_FALSE(factory.IsHighDetailFilterEnabled());
}

// What a call of createSceneNode came to, worked out from the returned pointer, its dynamic type
// and the skip flag together.
enum class Made
{
    // A null pointer, with the skip flag left false.
    None,
    Node,
    Skipped, // a node without its content
    // A DelayedSceneNode; the factory raises the skip flag for it too, so the flag alone cannot
    // tell it from Skipped.
    Delayed,
    Bone
};

// The state a case needs before its node is made. The defaults are mode 0, off the host, with no
// full detail and every switch off, so a case names only what differs.
struct NodeSetup
{
    // Pushed over the constructor's 0 for the one call and popped right after it.
    std::int32_t mode = 0;
    bool fullDetail = false;
    bool host = false;
    // Has an effect only together with host: the l2_ rows give a plain node when either of the two
    // is missing.
    bool hostFilter = false;
    bool highDetailFilter = false;
    bool delayed = false;
};

// The rules by name, id, children, instances and scope id, first match
// first, every comparison with case.
TEST_F(CustomColladaFactoryTest, NodeRulesDecideWhichNodesExistAndOfWhichClass)
{
    NodeSpec leaf{"leaf", "leaf"};
    // The helpers take the spec by value and return the changed copy, so a row of the table can
    // wrap a braced spec without touching another row.
    auto withChild = [&](NodeSpec node) {
        node.children = {leaf};
        return node;
    };
    // Of the kinds used in the table, 2 and 3 make a node delayed when that switch is on, while 4
    // does not.
    auto withInstance = [](NodeSpec node, std::uint32_t kind) {
        node.instanceKind = kind;
        return node;
    };
    auto withScope = [](NodeSpec node, const char* scope) {
        node.scope = scope;
        return node;
    };
    NodeSetup plain, full, host, hostFiltered, mode1Hd, mode0Hd, delayed;
    full.fullDetail = true;
    host.host = true;
    hostFiltered.host = hostFiltered.hostFilter = true;
    mode1Hd.mode = 1;
    mode1Hd.highDetailFilter = true;
    mode0Hd.highDetailFilter = true;
    delayed.delayed = true;
    // These copies are taken after the assignments above, so hostFull is host plus full detail and
    // hdFull is the HD filter in mode 0 plus full detail. Moving the line up would silently copy
    // the plain defaults.
    NodeSetup mode2 = plain, mode4 = plain, hostFull = host, hostMode2 = host, filterNotHost = plain, hdFull = mode0Hd;
    mode2.mode = 2;
    mode4.mode = 4;
    hostFull.fullDetail = true;
    hostMode2.mode = 2;
    filterNotHost.hostFilter = true;
    hdFull.fullDetail = true;
    NodeSetup fullMode2 = full;
    fullMode2.mode = 2;
    struct Case
    {
        const char* what;
        NodeSpec node;
        NodeSetup setup;
        Made made;
    };
    // An l0_ name is refused in mode 0 without full detail, except for the l0_skiff and
    // l0_civ_truck beginnings; modes 2 and 4 keep it. An l1_ name is refused only on the host, and
    // full detail or mode 2 saves it. With the HD filter on, the same rock_HD is refused in mode 0
    // but kept without content in mode 1. The Bone_ and empty _PIVOT rows run with full detail in
    // mode 2 to show that neither setting saves those nodes.
    const Case cases[] = {
        {"l0_ without full detail", {"l0_tree"}, plain, Made::None},
        {"l0_skiff", {"l0_skiff_x"}, plain, Made::Node},
        {"l0_civ_truck", {"l0_civ_truck2"}, plain, Made::Node},
        {"l0_ with full detail", {"l0_tree"}, full, Made::Node},
        {"l0_ in mode 2", {"l0_tree"}, mode2, Made::Node},
        {"l0_ in mode 4", {"l0_tree"}, mode4, Made::Node},
        {"L0_ is another name", {"L0_tree"}, plain, Made::Node},
        {"l1_ off the host", {"l1_tree"}, plain, Made::Node},
        {"l1_ on the host", {"l1_tree"}, host, Made::None},
        {"l1_ on the host with full detail", {"l1_tree"}, hostFull, Made::Node},
        {"l1_ on the host in mode 2", {"l1_tree"}, hostMode2, Made::Node},
        {"l2_ on the host", {"l2_tree"}, host, Made::Node},
        {"l2_ on the host with its filter", {"l2_tree"}, hostFiltered, Made::Skipped},
        {"l2_ filter off the host", {"l2_tree"}, filterNotHost, Made::Node},
        {"HD in mode 1", {"rock_HD"}, mode1Hd, Made::Skipped},
        {"HD in mode 0", {"rock_HD"}, mode0Hd, Made::None},
        {"HD with full detail", {"rock_HD"}, hdFull, Made::Node},
        {"HD without the filter", {"rock_HD"}, plain, Made::Node},
        {"Bone_", {"Bone_spine"}, fullMode2, Made::None},
        {"empty _PIVOT", {"Gun_PIVOT"}, fullMode2, Made::None},
        {"_PIVOT with children", withChild({"Gun_PIVOT"}), plain, Made::Node},
        {"_PIVOT with an instance", withInstance({"Gun_PIVOT"}, 4), plain, Made::Node},
        {"empty Nub", {"Bip01 R Finger0Nub"}, mode2, Made::None},
        {"childless Box id", {"crate", "Box01"}, mode2, Made::Skipped},
        {"Box id with children", withChild({"crate", "Box01"}), plain, Made::Node},
        {"box id is another id", {"crate", "box01"}, plain, Made::Node},
        {"delayed: skinned instance", withInstance({"body"}, 2), delayed, Made::Delayed},
        {"delayed: mesh instance", withInstance({"body"}, 3), delayed, Made::Delayed},
        {"delayed: light instance", withInstance({"lamp"}, 4), delayed, Made::Node},
        {"delayed: scope id", withScope({"Bip01"}, "Bip01"), delayed, Made::Bone},
        {"delayed: no scope id", {"group"}, delayed, Made::Node},
        {"not delayed: mesh instance", withInstance({"body"}, 3), plain, Made::Node},
        {"not delayed: scope id", withScope({"Bip01"}, "Bip01"), plain, Made::Node},
    };
    const std::int32_t count = static_cast<std::int32_t>(sizeof cases / sizeof cases[0]);
    // Each case gets a file of its own with a single root node, numbered 100 plus its row, so row
    // 3 is opened as 103 and FirstNode finds the right record.
    for (std::int32_t i = 0; i < count; ++i)
        Add(100 + i, "case" + std::to_string(i) + "_bsdb", SceneFile({cases[i].node}));
    // Mounted once, after the last file has been added; the loop below only opens files.
    Mount();
    for (std::int32_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Every setting is written for every row, off as well as on, so a row never inherits what
        // the row before it switched on.
        SetFlag(CustomColladaFactory::kFullDetailFlag, c.setup.fullDetail);
        SetHost(c.setup.host);
        factory.PushLoadingMode(c.setup.mode);
        c.setup.hostFilter ? factory.EnableHostDetailFilter() : factory.DisableHostDetailFilter();
        c.setup.highDetailFilter ? factory.EnableHighDetailFilter() : factory.DisableHighDetailFilter();
        c.setup.delayed ? factory.EnableDelayedNodes() : factory.DisableDelayedNodes();
        const CColladaDatabase database = Open(100 + i);
        // Starts false so that a true after the call can only have come from the factory.
        bool skip = false;
        const boost::intrusive_ptr<zanith::collada::CSceneNode> node =
            factory.createSceneNode(database, FirstNode(database), &skip);
        // Popped before the checks, which do not stop the loop, so each row starts again from the
        // constructor's 0.
        factory.PopLoadingMode();
        Made made = Made::None;
        // The special classes are tested before the skip flag: a delayed node raises it as well
        // and would otherwise be counted as Skipped.
        if (dynamic_cast<DelayedSceneNode*>(node.get()))
            made = Made::Delayed;
        else if (dynamic_cast<RemappableBoneSceneNode*>(node.get()))
            made = Made::Bone;
        else if (node)
            made = skip ? Made::Skipped : Made::Node;
        EXPECT_EQ(made, c.made);
        // The flag has to be right on its own, since the scene builder goes by it: it is true for
        // nodes without content and delayed nodes, and false for refused, plain and bone nodes.
        EXPECT_EQ(skip, c.made == Made::Skipped || c.made == Made::Delayed);
    }
    // The last row already runs off the host; this keeps the host role from outliving the test if
    // the rows are ever put in another order.
    SetHost(false);
}

// The scene builder keeps a node without content with neither its
// instances nor its children, and leaves out the whole subtree of a node
// the factory refuses.
TEST_F(CustomColladaFactoryTest, TheSceneBuilderHonoursSkippedAndRefusedNodes)
{
    // The two parents take different paths in mode 1: rock_HD is kept without its content, while
    // l0_tree, without full detail, is refused. Each has a child, so a child built by mistake
    // would be seen.
    NodeSpec rock{"rock_HD", "rock"};
    rock.children = {{"pebble", "pebble"}};
    NodeSpec tree{"l0_tree", "tree"};
    tree.children = {{"leaf", "leaf"}};
    Add(1, "level_bsdb", SceneFile({rock, tree, {"keep", "keep"}}));
    Mount();
    factory.EnableHighDetailFilter();
    // Mode 1 is essential, because in mode 0 the same filter would refuse rock_HD outright and the
    // skipped path would not be reached.
    factory.PushLoadingMode(1);
    const boost::intrusive_ptr<zanith::collada::CRootSceneNode> root = Open(1).constructScene(nullptr, 0);
    factory.PopLoadingMode();
    factory.DisableHighDetailFilter();
    ASSERT_TRUE(root);
    std::vector<std::string> names;
    for (const zanith::scene::ISceneNode& child : root->getChildren())
        names.push_back(child.getName());
    // "keep" stands after the refused tree in the file, so its presence shows that a refusal ends
    // only that subtree and not the walk over its siblings. Neither "leaf" nor "pebble" may move
    // up to the root.
    EXPECT_EQ(names, (std::vector<std::string>{"rock_HD", "keep"}));
    // The rock itself is there but its pebble is not: the skip flag was honoured.
    EXPECT_TRUE(root->getChildren().front().getChildren().empty());
}

// Flares need full detail (a refused flare leaves the facing request as
// it was); the exact name "sunGlow_PIVOT" is always the sun glow; every
// billboard made clears the facing request.
TEST_F(CustomColladaFactoryTest, BillboardsByName)
{
    auto billboard = [](const char* name) {
        NodeSpec node{name, name};
        node.billboard = true;
        return node;
    };
    zanith::test::SceneDatabaseBuilder b;
    // The order of the three billboards fixes the indices 0, 1 and 2 that the cases below use for
    // their node.
    rendertest::WriteNodes(b, zanith::test::visualScene(b, "scene", "scene", 3),
                           {billboard("lamp_flare_1"), billboard("sunGlow_PIVOT"), billboard("sunGlow_PIVOT2")});
    // An emitter record that asks for the facing material.
    rendertest::WriteEmitters(b, {{}});
    Add(1, "bill_bsdb", b.build());
    Mount();
    const CColladaDatabase database = Open(1);
    const auto nodes = database.getVisualScene(0).table(8, zanith::collada::CSceneNode::RecordSize);
    const SRecord emitter = database.getParticleSystem(0);
    ASSERT_TRUE(emitter);
    struct Case
    {
        const char* what;
        std::uint32_t node;
        bool fullDetail;
        bool flare, sun, made, facingAfter;
    };
    // Only the first row makes no node, and only there does the facing request survive. The sun
    // glow ignores the full-detail flag, and "sunGlow_PIVOT2" shows that its name is compared
    // whole and not by its beginning.
    const Case cases[] = {
        {"flare without full detail", 0, false, false, false, false, true},
        {"flare with full detail", 0, true, true, false, true, false},
        {"sun glow without full detail", 1, false, true, true, true, false},
        {"sun glow with full detail", 1, true, true, true, true, false},
        {"a longer name is a plain billboard", 2, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFlag(CustomColladaFactory::kFullDetailFlag, c.fullDetail);
        // Asked for anew in each row, because every billboard made clears it; the assertion after
        // it makes sure that a false at the end was caused by the call.
        factory.ApplyEmitterRecord(emitter);
        ASSERT_TRUE(factory.IsFacingMaterialRequested());
        const zanith::collada::CColladaFactory::NodePtr node =
            factory.createBillboardSceneNode(database, nodes[c.node]);
        const auto* flare = dynamic_cast<FlareBillboardSceneNode*>(node.get());
        EXPECT_EQ(node != nullptr, c.made);
        EXPECT_EQ(flare != nullptr, c.flare);
        // A null flare counts as not the sun, so plain and refused billboards need no branch of
        // their own.
        EXPECT_EQ(flare && flare->IsSun(), c.sun);
        // A plain billboard has to be the engine's own class, not merely something that is not a
        // flare.
        if (c.made && !c.flare) {
            EXPECT_NE(dynamic_cast<zanith::collada::CBillboardSceneNode*>(node.get()), nullptr);
        }
        EXPECT_EQ(factory.IsFacingMaterialRequested(), c.facingAfter);
    }
}

// The emitter's requests and count cap, made in the loaded record; the
// requests live until the end of the next material.
TEST_F(CustomColladaFactoryTest, EmitterRecordsSetTheirRequestsAndCapTheirValue)
{
    struct Case
    {
        rendertest::EmitterSpec emitter;
        bool soft, facing;
        std::uint32_t after;
    };
    // A value up to 18 stays as it is and a larger one becomes 9, not 18: 18 gives 18, 19 gives 9
    // and 1000 gives 9. 0xFFFFFFFF also gives 9, so the comparison is unsigned. Types 0 and 2 ask
    // for the soft material, types 1 and 3 do not. Facing is asked for by type 0 with a null or
    // empty mesh name; "#mesh" in the second row turns it off.
    const Case cases[] = {
        {{0, nullptr, 18}, true, true, 18},         {{0, "", 19}, true, true, 9},
        {{0, "#mesh", 1000}, true, false, 9},       {{1, nullptr, 5}, false, false, 5},
        {{3, "", 0xFFFFFFFFu}, false, false, 9},    {{2, "#mesh", 0}, true, false, 0},
    };
    const std::uint32_t count = sizeof cases / sizeof cases[0];
    std::vector<rendertest::EmitterSpec> emitters;
    for (const Case& c : cases)
        emitters.push_back(c.emitter);
    zanith::test::SceneDatabaseBuilder b;
    rendertest::WriteEmitters(b, emitters);
    Add(1, "emitters_bsdb", b.build());
    Mount();
    const CColladaDatabase database = Open(1);
    for (std::uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const SRecord emitter = database.getParticleSystem(i);
        // Sets the two requests in the factory and writes the capped value into the record, so the
        // same emitter variable shows the change below.
        factory.ApplyEmitterRecord(emitter);
        EXPECT_EQ(factory.IsSoftMaterialRequested(), cases[i].soft);
        EXPECT_EQ(factory.IsFacingMaterialRequested(), cases[i].facing);
        EXPECT_EQ(emitter.u32(48), cases[i].after);
        // The same file opened again reads the capped value.
        EXPECT_EQ(Open(1).getParticleSystem(i).u32(48), cases[i].after);
        // The emitter sets only the soft and facing requests; the other two are set by hand so
        // that the next call has all four to clear.
        factory.SetAlphaTestRequest(true);
        factory.SetAdjustRequest(true);
        // Even a material made from an empty record and without a driver ends the requests; if
        // they stayed, they would carry over to the next material.
        factory.createMaterial(database, nullptr, SRecord(), nullptr);
        EXPECT_FALSE(factory.IsSoftMaterialRequested() || factory.IsFacingMaterialRequested() ||
                     factory.IsAlphaTestRequested() || factory.IsAdjustRequested());
    }
    // Applying an emitter record and making a material must not leave the particle-mesh flag set.
    EXPECT_FALSE(factory.IsBuildingParticleMesh());
}

// The game's meshes carry the flag word 0x20000 (a colour stream slot in
// their vertex streams), except the meshes of particle emitters, made while
// the particle-mesh flag is set.
TEST_F(CustomColladaFactoryTest, MeshesCarryTheGamesFlagWordButParticleMeshes)
{
    // Looks in from inside createMesh, since the particle-mesh flag is set only while the emitter
    // is being built and has gone again by the time the test gets control back.
    struct Watch : CustomColladaFactory
    {
        std::vector<std::pair<bool, std::uint32_t>> meshes; // particle-mesh flag, stream mask
        MeshPtr createMesh(const CColladaDatabase& database, zanith::video::IVideoDriver* driver,
                           const SRecord& geometry) override
        {
            MeshPtr mesh = CustomColladaFactory::createMesh(database, driver, geometry);
            // A mesh may be null, have no buffers or have a buffer without streams. Each of these
            // is recorded as mask 0 instead of being dereferenced.
            const auto buffer = mesh && mesh->getMeshBufferCount() ? mesh->getMeshBuffer(0) : nullptr;
            meshes.emplace_back(IsBuildingParticleMesh(),
                                buffer && buffer->VertexStreams ? buffer->VertexStreams->attributeMask : 0u);
            return mesh;
        }
    } watch;
    zanith::test::SceneDatabaseBuilder b = meshtest::buildMemoryDatabase();
    // A type 1 emitter that names a mesh, "#geo", so building its node has to go through
    // createMesh.
    rendertest::WriteEmitters(b, {{1, "#geo", 0}});
    // Two files: the meshes of one file share their buffers.
    Add(1, "mesh_bsdb", b.build());
    Add(2, "particles_bsdb", b.build());
    Mount();
    const boost::intrusive_ptr<zanith::video::IVideoDriver> driver = zanith::video::createNullDriver(nullptr);
    // The databases are opened directly with watch as their factory, in place of the fixture's
    // own, so that meshes asked for through them reach the override.
    const CColladaDatabase meshes(SceneObject::LoadModel(1), &watch);
    ASSERT_TRUE(watch.createMesh(meshes, driver.get(), meshes.getGeometry(0)));
    const CColladaDatabase particles(SceneObject::LoadModel(2), &watch);
    const boost::intrusive_ptr<zanith::collada::CRootSceneNode> root(new zanith::collada::CRootSceneNode(particles));
    // Makes its mesh through the virtual createMesh, which adds the second entry to watch.meshes.
    EXPECT_TRUE(watch.createParticleSystemEmitterSceneNode(particles, driver.get(), particles.getParticleSystem(0),
                                                           SRecord(), root.get()));
    // One mesh from the direct call and one from the emitter. This must hold before the entries
    // are indexed.
    ASSERT_EQ(watch.meshes.size(), 2u);
    EXPECT_FALSE(watch.meshes[0].first);
    EXPECT_TRUE(watch.meshes[0].second & CustomColladaFactory::kMeshFlags);
    EXPECT_TRUE(watch.meshes[1].first);
    // The same geometry as the first mesh, so the missing flag can come only from the way it was
    // made.
    EXPECT_FALSE(watch.meshes[1].second & CustomColladaFactory::kMeshFlags);
    EXPECT_FALSE(watch.IsBuildingParticleMesh());
}

// Renderer names of common-profile effects; every other name stays.
TEST_F(CustomColladaFactoryTest, EffectNamesOfCommonProfileEffects)
{
    // The third argument and the number after it decide the last part of the name: Transparent
    // needs true and a number other than 0x0101. So _lm, with true and 0x0101, is opaque, _add
    // with 0x0111 and _alpha with 0x1101 are transparent, and _off, with false, is opaque whatever
    // its number.
    Effects effects;
    effects.effects = {
        rendertest::PassEffect("Rock", "#define LIGHTMAP", true, 0x0111),
        rendertest::PassEffect("ProfileCOMMON_a", "", false, 0x0101),
        rendertest::PassEffect("ProfileCOMMON_lm", "#define X\n#define LIGHTMAP\n", true, 0x0101),
        rendertest::PassEffect("ProfileCOMMON_add", "", true, 0x0111),
        rendertest::PassEffect("ProfileCOMMON_alpha", "", true, 0x1101),
        rendertest::PassEffect("ProfileCOMMON_off", "#define LIGHTMAPS", false, 0x0605),
    };
    // Two effects with nothing to read the blending from: one without techniques, the other with a
    // technique that has no passes. Both have to end up as opaque.
    Effects::Effect empty;
    empty.id = empty.name = "ProfileCOMMON_empty";
    Effects::Effect passless = empty;
    passless.id = passless.name = "ProfileCOMMON_passless";
    passless.techniques.push_back({"main", {}});
    effects.effects.push_back(empty);
    effects.effects.push_back(passless);
    Add(1, "effects_bsdb", SceneFile({}, &effects));
    Mount();
    const CColladaDatabase database = Open(1);
    struct Case
    {
        const char* effect;
        std::int32_t mode;
        const char* name;
    };
    // The parts are appended in a fixed order: Static in mode 1, Lightmap, then Opaque or
    // Transparent. LIGHTMAP is found as a piece of text, so the LIGHTMAPS of _off counts too. The
    // prefix alone makes an effect a common-profile one: the missing effect still gets its
    // suffixes, while Rock keeps its name even in mode 1.
    const Case cases[] = {
        {"Rock", 1, "Rock"},
        {"ProfileCOMMON_a", 0, "ProfileCOMMON_a_Opaque_"},
        {"ProfileCOMMON_a", 1, "ProfileCOMMON_a_Static__Opaque_"},
        {"ProfileCOMMON_lm", 1, "ProfileCOMMON_lm_Static__Lightmap__Opaque_"},
        {"ProfileCOMMON_add", 0, "ProfileCOMMON_add_Transparent_"},
        {"ProfileCOMMON_alpha", 0, "ProfileCOMMON_alpha_Transparent_"},
        {"ProfileCOMMON_off", 0, "ProfileCOMMON_off_Lightmap__Opaque_"},
        {"ProfileCOMMON_empty", 0, "ProfileCOMMON_empty_Opaque_"},
        {"ProfileCOMMON_passless", 0, "ProfileCOMMON_passless_Opaque_"},
        {"ProfileCOMMON_missing", 1, "ProfileCOMMON_missing_Static__Opaque_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        factory.PushLoadingMode(c.mode);
        EXPECT_EQ(factory.getMaterialRendererName(database, c.effect, "effects_bsdb"), c.name);
        factory.PopLoadingMode();
    }
}

// "ShadowMap.bsdb" joins every effect, "ProfileCommonAdditionals.bsdb" the
// common-profile ones.
TEST_F(CustomColladaFactoryTest, EffectLibraries)
{
    Effects shadow, additions, own;
    shadow.effects = {rendertest::PassEffect("Shadow", "", false, 0x0101)};
    additions.effects = {rendertest::PassEffect("Extra1", "", false, 0x0101),
                         rendertest::PassEffect("Extra2", "", false, 0x0101)};
    own.effects = {rendertest::PassEffect("Rock", "", false, 0x0101),
                   rendertest::PassEffect("ProfileCOMMON_a", "", false, 0x0101)};
    // The two library files are looked up by name, so these names matter; the test's own file is
    // opened by its number and could be called anything.
    Add(1, "shadowmap_bsdb", SceneFile({}, &shadow));
    Add(2, "profilecommonadditionals_bsdb", SceneFile({}, &additions));
    Add(3, "own_bsdb", SceneFile({}, &own));
    Mount();
    const CColladaDatabase database = Open(3);
    // The order is part of the expectation: the shadow effect first, then the additions in the
    // order of their file.
    for (const auto& [effect, expected] : {std::pair<const char*, std::vector<std::string>>{"Rock", {"Shadow"}},
                                           {"ProfileCOMMON_a", {"Shadow", "Extra1", "Extra2"}}}) {
        SCOPED_TRACE(effect);
        // A new list for each effect, so the sources of Rock are not counted again for the second
        // one.
        zanith::collada::SEffectSourceList sources;
        factory.getEffectLibraries(database, database.findEffect(effect), sources);
        std::vector<std::string> names;
        // A null name becomes an empty string, which fails the comparison below; building a
        // std::string from a null pointer would be undefined.
        for (const zanith::collada::SEffectSource& source : sources)
            names.push_back(source.Effect.string(0) ? source.Effect.string(0) : "");
        EXPECT_EQ(names, expected);
    }
}

// "HighEnd" on a high-end device, "LowEnd" elsewhere, 0 without that row.
TEST_F(CustomColladaFactoryTest, TechniqueRowsByTheHighEndFlag)
{
    struct Case
    {
        std::vector<std::string> rows;
        bool highEnd;
        std::uint32_t row;
    };
    // The third row finds LowEnd at index 1, which the fallback to 0 could not give. The fourth
    // has no HighEnd row and falls back to 0, although LowEnd is there at 1. In the last,
    // "highend" is passed over, so the comparison is with case.
    const std::vector<Case> cases = {
        {{"LowEnd", "HighEnd"}, true, 1}, {{"LowEnd", "HighEnd"}, false, 0}, {{"HighEnd", "LowEnd"}, false, 1},
        {{"Other", "LowEnd"}, true, 0},   {{"Other", "LowEnd"}, false, 1},   {{"highend", "HighEnd"}, true, 1},
    };
    Effects effects;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Effects::Effect effect = rendertest::PassEffect("e" + std::to_string(i), "", false, 0x0101);
        effect.selection.rows = cases[i].rows;
        effect.selection.columns = {"c"};
        // With a single column the table needs one byte for each row.
        effect.selection.bytes.assign(cases[i].rows.size(), 0);
        effects.effects.push_back(effect);
    }
    Add(1, "rows_bsdb", SceneFile({}, &effects));
    Mount();
    const CColladaDatabase database = Open(1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        SetFlag(CustomColladaFactory::kHighEndFlag, cases[i].highEnd);
        // The effects were added in the order of the cases, so the index of a case is also that of
        // its effect.
        const SRecord effect = database.getEffect(static_cast<std::uint32_t>(i));
        EXPECT_EQ(factory.selectTechnique(database, effect, effect.advance(0x38)), cases[i].row);
    }
}

// The answers the engine's mesh, buffer and sampler code asks for.
TEST_F(CustomColladaFactoryTest, BufferAndSamplerAnswers)
{
    Add(1, "empty_bsdb", SceneFile({}));
    Mount();
    const CColladaDatabase database = Open(1);
    // An empty record is enough, since these answers follow from the loading mode and the
    // static-buffer flag.
    const SRecord none;
    for (const auto& config :
         {factory.getMeshVertexBufferConfig(database, none), factory.getMeshIndexBufferConfig(database, none)}) {
        EXPECT_EQ(config.Usage, 4u);
        EXPECT_FALSE(config.BindOnCreate);
        EXPECT_EQ(config.Target, 6u);
    }
    // The three buffer configurations must be the same in every mode; only the switches below
    // change with it.
    for (std::int32_t mode : {0, 1, 2}) {
        factory.PushLoadingMode(mode);
        for (const auto& config : {factory.getControllerBufferConfig(database, none),
                                   factory.getModularSkinBufferConfig(database, none),
                                   factory.getExtraBufferConfig(database, none)}) {
            EXPECT_EQ(config.Usage, 4u);
            EXPECT_EQ(config.Second, 1u);
            EXPECT_TRUE(config.Flag);
        }
        for (const bool staticBuffers : {false, true}) {
            SetFlag(CustomColladaFactory::kStaticBufferFlag, staticBuffers);
            // Mode 1 gives true whatever the flag says; in modes 0 and 2 the answer is the
            // opposite of the flag.
            const bool expected = mode == 1 || !staticBuffers;
            EXPECT_EQ(factory.getControllerBufferSwitch(database, none), expected) << mode << staticBuffers;
            EXPECT_EQ(factory.getModularSkinBufferSwitch(database, none), expected) << mode << staticBuffers;
        }
        factory.PopLoadingMode();
    }
    EXPECT_TRUE(factory.getEmitterBufferSwitch(database, none));
    EXPECT_FALSE(factory.mergeSingleInstanceNodes(database, none));

    zanith::video::ITexture texture("t");
    texture.getState().LevelCount = 3;
    // The five values differ from one another, so a slot filled from the wrong axis or filter
    // would show up in the comparison.
    texture.setWrap(0, zanith::video::ETC_CLAMP);
    texture.setWrap(1, zanith::video::ETC_CLAMP_TO_EDGE);
    texture.setWrap(2, zanith::video::ETC_REPEAT);
    texture.setMinFilter(zanith::video::ETF_NEAREST_MIPMAP_LINEAR);
    texture.setMagFilter(zanith::video::ETF_NEAREST);
    CustomColladaFactory::SSamplerOverride sampler;
    // Fills the five slots from the texture's present state: the wrapping of the three axes, then
    // the minifying and the magnifying filter.
    factory.overrideSamplerState(database, &texture, sampler);
    const std::uint32_t expected[5] = {zanith::video::ETC_CLAMP, zanith::video::ETC_CLAMP_TO_EDGE,
                                       zanith::video::ETC_REPEAT, zanith::video::ETF_NEAREST_MIPMAP_LINEAR,
                                       zanith::video::ETF_NEAREST};
    EXPECT_EQ(std::vector<std::uint32_t>(sampler.Values, sampler.Values + 5),
              std::vector<std::uint32_t>(expected, expected + 5));
}

// Filters, wrapping and anisotropy of a loaded texture by its kind and levels.
TEST_F(CustomColladaFactoryTest, LoadedTexturesAreSetUp)
{
    using namespace zanith::video;
    struct Case
    {
        const char* what;
        E_TEXTURE_TYPE type;
        std::uint8_t levels;
        bool anisotropyOff;
        std::uint32_t minFilter, wrap;
        float anisotropy;
    };
    // Anisotropy drops to 1 only when the flag is set on a mipmapped 2D texture; one level or a
    // cube map keeps the 4 it came with. The levels choose the minifying filter and the type
    // chooses the wrapping, each without regard to the other.
    const Case cases[] = {
        {"one level", ETT_2D, 1, true, ETF_LINEAR, ETC_REPEAT, 4.0f},
        {"mipmapped", ETT_2D, 5, false, ETF_LINEAR_MIPMAP_LINEAR, ETC_REPEAT, 4.0f},
        {"mipmapped, anisotropy off", ETT_2D, 5, true, ETF_LINEAR_MIPMAP_LINEAR, ETC_REPEAT, 1.0f},
        {"mipmapped cube, anisotropy off", ETT_CUBE_MAP, 5, true, ETF_LINEAR_MIPMAP_LINEAR, ETC_CLAMP_TO_EDGE, 4.0f},
        {"one-level cube", ETT_CUBE_MAP, 1, false, ETF_LINEAR, ETC_CLAMP_TO_EDGE, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFlag(CustomColladaFactory::kAnisotropyOffFlag, c.anisotropyOff);
        ITexture texture("t", c.type);
        texture.getState().LevelCount = c.levels;
        // Starts at 4 so that a value left alone can be told from one set to 1. The filters start
        // at nearest for the same reason, as the set-up has to replace both.
        texture.setAnisotropy(4.0f);
        texture.setMinFilter(ETF_NEAREST);
        texture.setMagFilter(ETF_NEAREST);
        CustomColladaFactory::SetupLoadedTexture(&texture);
        EXPECT_EQ(texture.getMagFilter(), static_cast<std::uint32_t>(ETF_LINEAR));
        EXPECT_EQ(texture.getMinFilter(), c.minFilter);
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            EXPECT_EQ(texture.getWrap(axis), c.wrap) << axis;
        EXPECT_EQ(texture.getState().Anisotropy, c.anisotropy);
    }
}

// The image record's file name is lower-cased in the loaded database itself.
TEST_F(CustomColladaFactoryTest, LoadTextureLowerCasesTheImageNameInPlace)
{
    zanith::test::SceneDatabaseBuilder b;
    // One image record of 12 bytes in the root's table at byte 104, with the file name at byte 8,
    // where the checks below read it.
    b.string(b.table(b.root(), 104, 1, 12), 8, "Tex/Rock_01.PNG");
    Add(1, "images_bsdb", b.build());
    Mount();
    const CColladaDatabase database = Open(1);
    // No texture can come back here, but the name has been rewritten by then, so the lower-casing
    // does not depend on the load succeeding.
    EXPECT_FALSE(factory.loadTexture(database, nullptr, database.getImage(0)));
    EXPECT_STREQ(database.getImage(0).string(8), "tex/rock_01.png");
    // A second opening sees the new name as well: the change was made in the data that openings of
    // the file share, not in a copy.
    EXPECT_STREQ(Open(1).getImage(0).string(8), "tex/rock_01.png");
}

// The game's lines after the engine's, the same in both headers.
class ShaderHeaderTest : public CustomColladaFactoryTest
{
protected:
    // Adds and mounts a one-effect file as number 1 and composes its headers. It is meant to be
    // called once in a test; after that the file can simply be opened again. Requests and flags
    // have to be set before the call, because the headers are composed from them at once.
    void Headers(std::string& vertex, std::string& fragment)
    {
        Effects effects;
        effects.effects = {rendertest::PassEffect("e", "", false, 0x0101)};
        Add(1, "header_bsdb", SceneFile({}, &effects));
        Mount();
        const CColladaDatabase database = Open(1);
        const SRecord effect = database.getEffect(0u);
        const SRecord technique = effect.advance(0x38).table(0, 12)[0];
        factory.getShaderHeader(database, effect, technique, technique.relative(8, 116), vertex, fragment);
    }
};

// Goes into the fragment header only, between the pass's own defines and the game's lines. The
// guard keeps it from redefining SPLIT_ALPHA when the pass has already defined it.
const char kBaseFragment[] = "\n#ifndef SPLIT_ALPHA\n#define SPLIT_ALPHA\n#endif";
// Each piece begins with a line break and ends without one, so the pieces can be joined in any
// combination without running two directives together.
const char kAlways[] = "\n#define SCREEN_LANDSCAPE\n#define GLOBAL_TONED\n#define GLOBAL_FOG";
// Comes last, after the lines that are always there. It takes back features that were defined
// earlier in the source, which works only because the header follows those defines.
const char kLowEnd[] = "\n#define LOWEND"
                       "\n#ifdef NORMALMAP\n\t#undef NORMALMAP\n#endif"
                       "\n#ifdef REFLECTIONMAP\n\t#undef REFLECTIONMAP\n#endif"
                       "\n#ifdef SELFILLUMMAP\n\t#undef SELFILLUMMAP\n#endif"
                       "\n#ifdef SPECULARMAP\n\t#undef SPECULARMAP\n#endif"
                       "\n#ifdef DIRTY\n\t#undef DIRTY\n#endif"
                       "\n#ifdef CUBE\n\t#undef CUBE\n#endif"
                       "\n#ifdef BLENDMAP\n\t#undef BLENDMAP\n#endif";

TEST_F(ShaderHeaderTest, LinesByProfileAndRequests)
{
    struct Case
    {
        const char* what;
        std::vector<int> flags;
        bool alphaTest, adjust;
        std::string lines;
    };
    using F = CustomColladaFactory;
    // The requests come before the fixed lines, the shadow and normal-map lines after them. The
    // shadow variants add nothing unless kShadowMapFlag is set too. Low end has no flag of its
    // own: it is the absence of kHighEndFlag, so every other row has to set that flag.
    const std::vector<Case> cases = {
        {"high end, nothing else", {F::kHighEndFlag}, false, false, kAlways},
        {"alpha test and adjust", {F::kHighEndFlag}, true, true,
         std::string("\n#define ALPHATEST\n#define ADJUST") + kAlways},
        {"every shadow option and normal-map diffuse",
         {F::kHighEndFlag, F::kShadowMapFlag, F::kLispShadowFlag, F::kShadowCullFadeFlag, F::kShadowBackClipFlag,
          F::kNormalMapDiffuseFlag},
         false, false,
         std::string(kAlways) + "\n#define SHADOWMAP\n#define SHADOWMAP_LISP\n#define SHADOWMAP_CULLFADE"
                                "\n#define SHADOWMAP_BACKCLIP\n#define GLOBAL_NORMALMAPDIFFUSE"},
        {"shadow variants without the shadow map",
         {F::kHighEndFlag, F::kLispShadowFlag, F::kShadowCullFadeFlag, F::kShadowBackClipFlag}, false, false, kAlways},
        {"shadow map alone", {F::kHighEndFlag, F::kShadowMapFlag}, false, false,
         std::string(kAlways) + "\n#define SHADOWMAP"},
        {"low end", {}, false, false, std::string(kAlways) + kLowEnd},
    };
    std::string vertex, fragment;
    // Called for its file only; the headers it composes are replaced in the first turn of the
    // loop.
    Headers(vertex, fragment);
    // A default pass has the same define strings as the one in the file and supplies the part of
    // the expected text that is not the game's.
    const Effects::Pass pass;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new profile clears every flag, so a row is tested with exactly the flags it lists and
        // with none from the row before.
        app.m_activeProfile = Structs::PerformanceProfile();
        for (int flag : c.flags)
            SetFlag(flag, true);
        factory.SetAlphaTestRequest(c.alphaTest);
        factory.SetAdjustRequest(c.adjust);
        const CColladaDatabase database = Open(1);
        const SRecord effect = database.getEffect(0u);
        const SRecord technique = effect.advance(0x38).table(0, 12)[0];
        // The two strings still hold the text of the previous row, and the comparisons are for the
        // whole text, so the call has to replace them and not append.
        factory.getShaderHeader(database, effect, technique, technique.relative(8, 116), vertex, fragment);
        EXPECT_EQ(vertex, pass.vertexDefines + c.lines);
        EXPECT_EQ(fragment, pass.fragmentDefines + kBaseFragment + c.lines);
    }
}

// Mesa's OpenGL ES 2.0 compiles a program whose headers are the low-end
// device's, with a material that defines the features the header turns off.
TEST_F(ShaderHeaderTest, TheLowEndHeaderCompilesOnMesa)
{
    // The context has to be current before any gl call below and stays alive until the test ends.
    platform::test::EGLTestContext egl;
    const char* why = "";
    ASSERT_TRUE(egl.make(why)) << why;
    std::string vertex, fragment;
    factory.SetAlphaTestRequest(true);
    Headers(vertex, fragment);
    // No flag was set, so the header should be the low-end one. Without this check the test could
    // go on to compile a header that turns nothing off.
    ASSERT_NE(vertex.find("LOWEND"), std::string::npos);
    // Placed in front of the header in both sources: an #undef affects only what was defined above
    // it.
    const std::string materialDefines = "#define NORMALMAP\n#define CUBE\n";
    auto compiles = [](GLenum kind, const std::string& source, std::string& log) {
        const GLuint shader = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint status = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        // Zeroed, so the log is an empty string if the compiler writes nothing.
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return status == GL_TRUE;
    };
    // Makes the compiler the judge: if NORMALMAP is still defined after the header, the #error
    // fails the compilation. The leading line break is needed because the header ends without one,
    // and its closing #endif would otherwise share a line with the next directive.
    const std::string body = "\n#ifdef NORMALMAP\n#error normal maps stay off\n#endif\n";
    std::string log;
    const std::string vertexBody = "attribute vec4 p;\nvoid main() { gl_Position = p; }\n";
    EXPECT_TRUE(compiles(GL_VERTEX_SHADER, materialDefines + vertex + body + vertexBody, log)) << log;
    // The fragment body sets a default float precision because OpenGL ES 2.0 gives fragment
    // shaders none; the vertex body can do without.
    EXPECT_TRUE(compiles(GL_FRAGMENT_SHADER,
                         materialDefines + fragment + body +
                             "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n",
                         log))
        << log;
}

} // namespace customcolladafactory_test
