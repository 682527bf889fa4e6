// The modular skinned mesh: record queries and module selection, the
// grouping of module buffers into combined buffers, their contents, per-frame
// skinning, and the registry that shares combined buffers between meshes.

#include "ModularSkinnedMeshFixtures.h"
#include "SkinnedMeshFiles.h"

#include "zanith/collada/animation/CModularSkinnedMeshBatchManager.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/animation/CSkinnedMesh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

using namespace modulartest;
using collada::CModularSkinnedMeshBatchManager;
using Key = CModularSkinnedMeshBatchManager::SBatchKey;

namespace {

// Maps the whole buffer and copies the floats out, so the result stays valid after unmap. The
// start is the stream's offset plus vertex times stride, which works for interleaved and separate
// streams alike. There is no range check: vertex and count must lie inside the buffer.
std::vector<float> readFloats(const video::SVertexStream& s, std::uint32_t vertex, std::uint32_t count)
{
    std::vector<float> out(count);
    auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
    std::memcpy(out.data(), data + s.offset + std::size_t(vertex) * s.stride, 4 * count);
    s.buffer->unmap();
    return out;
}

// The byte counterpart of readFloats, for attributes stored as one byte per component, such as the
// joint indices of a vertex.
std::vector<std::uint8_t> readBytes(const video::SVertexStream& s, std::uint32_t vertex, std::uint32_t count)
{
    std::vector<std::uint8_t> out(count);
    auto* data = static_cast<const std::uint8_t*>(s.buffer->map(0, 0, s.buffer->getSize()));
    std::memcpy(out.data(), data + s.offset + std::size_t(vertex) * s.stride, count);
    s.buffer->unmap();
    return out;
}

// The result of findStream is used as an index without a check, so the attribute must be present
// in the buffer. The reference points into the buffer's own stream table and must not outlive it.
const video::SVertexStream& recordOf(const scene::CMeshBuffer& buffer, std::uint32_t attribute)
{
    return buffer.VertexStreams->streams[buffer.VertexStreams->findStream(attribute)];
}

// Reads the index run as 16-bit values. IndexOffset is added to a byte pointer, so it counts
// bytes, while IndexCount counts indices, hence the factor 2 in the copy size.
std::vector<std::uint16_t> readIndices(const scene::CMeshBuffer& buffer)
{
    const video::CPrimitiveStream& p = buffer.PrimitiveStream;
    std::vector<std::uint16_t> out(p.IndexCount);
    auto* data = static_cast<const std::uint8_t*>(p.IndexBuffer->map(0, 0, p.IndexBuffer->getSize()));
    std::memcpy(out.data(), data + p.IndexOffset, 2 * out.size());
    p.IndexBuffer->unmap();
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// The batch registry

TEST(ModularBatchRegistry, NameHashTreatsBytesAsSigned)
{
    EXPECT_EQ(CModularSkinnedMeshBatchManager::hashName("abc"), 0xFB515711u);
    EXPECT_EQ(CModularSkinnedMeshBatchManager::hashName(""), 0u);
    // The expected value is 0x9E3779B9 minus 23, and -23 is the byte 0xE9 read as a signed char.
    // Read as unsigned 233, the same sum would give 0x9E377AA2, so the result must not depend on
    // whether plain char is signed on the platform.
    EXPECT_EQ(CModularSkinnedMeshBatchManager::hashName("\xE9"), 0x9E3779A2u);
}

TEST(ModularBatchRegistry, KeysCompareNameHashesInSlotOrder)
{
    const CModularSkinnedMeshBatchManager::SBatchKeyEqual equal;
    const CModularSkinnedMeshBatchManager::SBatchKeyHash hash;
    // A key is built from a source, a list of attribute masks and a list of module name hashes.
    // The equal key below is a separate object, so the comparison has to go by content.
    const Key base(7, {0x1, 0x2}, {10, 20});
    EXPECT_TRUE(equal(base, Key(7, {0x1, 0x2}, {10, 20})));
    EXPECT_EQ(hash(base), hash(Key(7, {0x1, 0x2}, {10, 20})));
    // Another module order, names whose hashes XOR alike, another source or
    // mask order: each a combination of its own.
    const Key others[] = {Key(7, {0x1, 0x2}, {20, 10}), Key(7, {0x1, 0x2}, {0xA ^ 0x14, 0}), Key(8, {0x1, 0x2}, {10, 20}),
                          Key(7, {0x2, 0x1}, {10, 20}), Key(7, {0x1, 0x2}, {10})};
    // Equality alone decides whether two keys name the same entry. Different hashes are more than
    // a hash table requires, so a change to the hash function could fail here through a mere
    // collision. The second key guards against a plain XOR: 10 ^ 20 and 30 ^ 0 are both 30. The
    // last one guards against ignoring the list length.
    for (const Key& other : others) {
        EXPECT_FALSE(equal(base, other));
        EXPECT_NE(hash(base), hash(other));
    }
}

TEST(ModularBatchRegistry, UseCountsBalanceAddAcquireAndRelease)
{
    test::RecordingLogger log;
    CModularSkinnedMeshBatchManager registry;
    const Key key(3, {P}, {1});
    // A miss returns null and creates nothing. It also leaves no count behind, which the total of
    // three further down confirms.
    EXPECT_EQ(registry.acquire(key), nullptr);

    CModularSkinnedMeshBatchManager::SharedList list(2);
    // One real buffer in the list makes ownership visible: its reference count tells how many
    // lists currently hold it.
    list[0].StaticBuffer = new video::CNullDriver::CBuffer(nullptr, video::IBuffer::SCreationParameters());
    // The returned pointer refers to the registry's own list, not to the local one, and the later
    // acquire and the second add must return that same address.
    const auto* added = registry.add(key, list);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->size(), 2u);
    EXPECT_EQ(registry.acquire(key), added);
    // A second add of the same key (two meshes that missed at once) counts
    // against the registered list and keeps it.
    EXPECT_EQ(registry.add(key, CModularSkinnedMeshBatchManager::SharedList(5)), added);
    // The count is one for the first add, one for the acquire that hit and one for the second add.
    // The early acquire that missed is not included.
    EXPECT_EQ(registry.getUseCount(key), 3u);
    // The two references are the local list and the registry's copy. When the last use is released
    // the copy goes, and the count falls back to one.
    EXPECT_EQ(list[0].StaticBuffer->getReferenceCount(), 2u);

    registry.release(key);
    registry.release(key);
    // Two of three uses are released, so the entry must still stand. Only the third release may
    // drop it.
    EXPECT_EQ(registry.getEntryCount(), 1u);
    registry.release(key);
    EXPECT_EQ(registry.getEntryCount(), 0u);
    EXPECT_EQ(list[0].StaticBuffer->getReferenceCount(), 1u);

    // One release too many, with the entry already gone. It must neither crash nor go unnoticed:
    // the registry logs a line for it.
    registry.release(key);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().second, 2);
}

// ---------------------------------------------------------------------------
// The factory wrapper

TEST(DisableAllVBOFactory, KeepsEveryBufferInClientMemory)
{
    // The wrapper is given a bare pointer to this factory, so the wrapped one is declared first
    // and is therefore destroyed last.
    collada::CColladaFactory wrapped;
    collada::CDisableAllVBOFactory factory(&wrapped);
    // The extra parentheses are needed. Without them the line would declare a function named db
    // instead of building a database over a null resource file.
    const collada::CColladaDatabase db((boost::intrusive_ptr<collada::CResFile>()));
    const res::SRecord none;
    for (const auto& mesh : {factory.getMeshVertexBufferConfig(db, none), factory.getMeshIndexBufferConfig(db, none)}) {
        EXPECT_EQ(mesh.Usage, 4u);
        EXPECT_FALSE(mesh.BindOnCreate);
        EXPECT_EQ(mesh.Target, 6u);
    }
    for (const auto& skinned :
         {factory.getControllerBufferConfig(db, none), factory.getModularSkinBufferConfig(db, none)}) {
        EXPECT_EQ(skinned.Usage, 4u);
        EXPECT_EQ(skinned.Second, 2u);
        EXPECT_FALSE(skinned.Flag);
    }
    EXPECT_TRUE(factory.useSharedMeshBuffers(db, none));
    EXPECT_TRUE(factory.getControllerBufferSwitch(db, none));
    EXPECT_TRUE(factory.getModularSkinBufferSwitch(db, none));
    EXPECT_EQ(factory.getWrappedFactory(), &wrapped);
}

// ---------------------------------------------------------------------------
// Records and selection through the database

struct ModularRecord : ModularFixture
{
    // Each entry gives a category name, its default module and its module list. The number after
    // the list makes the last entry a slot that is not a category, so the mesh has three slots but
    // two categories. The single skin has 20 joints and is used by every module.
    ModularRecord()
        : file({{"Head", "helmB", {"helmA", "helmB", "capC"}}, {"Body", "capC", {"capC", "armor"}},
                {"Extra", "tail", {"tail"}}},
               1, {20})
    {
        // Room for 60 joint matrices is exactly what three selected modules of 20 joints need, so
        // the default selection fits into one combined group.
        renderer = makeRenderer(P | N | W | J, 60);
        material = makeMaterial(renderer);
        for (const char* name : {"helmA", "helmB", "capC", "armor", "tail"}) {
            const std::string id = name;
            // The maker runs later, when a module is built, so it captures the name by value; a
            // reference to the loop's string would dangle by then. Only "armor" differs in size,
            // with 9 vertices and 12 indices against 3 and 3, which the size collection test
            // relies on.
            modules.makers[id] = [this, id](const collada::CColladaDatabase& db) {
                boost::intrusive_ptr<FakeModule> m(new FakeModule(db, id.c_str(), false));
                m->addBuffer(driver.get(), {material, id == "armor" ? 9u : 3u, id == "armor" ? 12u : 3u, skins[0].get()});
                return m;
            };
        }
        open(file);
    }

    ModularFile file;
    boost::intrusive_ptr<video::CMaterialRenderer> renderer;
    boost::intrusive_ptr<video::CMaterial> material;
};

TEST_F(ModularRecord, QueriesCategoriesAndModulesOfTheRecord)
{
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    // The third entry counts as a slot but not as a category. That is why index 2 has no category
    // name and no module names below, and why "Extra" is not found by name.
    EXPECT_EQ(mesh->getCategoryCount(), 2);
    EXPECT_EQ(mesh->getSlotCount(), 3u);
    EXPECT_STREQ(mesh->getCategoryName(1), "Body");
    EXPECT_EQ(mesh->getCategoryName(2), nullptr);
    EXPECT_EQ(mesh->getModuleCount(0), 3);
    EXPECT_STREQ(mesh->getModuleName(0, 2), "capC");
    EXPECT_EQ(mesh->getModuleName(0, 3), nullptr);
    EXPECT_EQ(mesh->getModuleName(2, 0), nullptr);
    EXPECT_EQ(mesh->findCategory("Body"), 1);
    EXPECT_EQ(mesh->findCategory("Extra"), -1);
    // The first match across categories, as an index within its category.
    EXPECT_EQ(mesh->findModule("capC"), 2);
    // "armor" is the second module of "Body", so the answer is 1. The index alone does not tell
    // which category it belongs to.
    EXPECT_EQ(mesh->findModule("armor"), 1);
    EXPECT_EQ(mesh->findModule("nothing"), -1);
    EXPECT_EQ(mesh->getMeshType(), 3u);
    // Neither a clone nor geometry data is offered for this mesh type, so code that works on
    // meshes in general has to expect null from both.
    EXPECT_EQ(mesh->clone(), nullptr);
    EXPECT_EQ(mesh->getGeometryData(), nullptr);
}

TEST_F(ModularRecord, DefaultModulesAreFoundInTheSlotsOwnListAndBuiltThroughTheWrapper)
{
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    // The default of "Head" is "helmB", the second name in its list, hence index 1.
    EXPECT_EQ(mesh->getModule(0), 1);
    // "capC" is module 2 of the earlier category but module 0 of its own.
    EXPECT_EQ(mesh->getModule(1), 0);
    EXPECT_STREQ(mesh->getModuleName(1), "capC");
    EXPECT_EQ(mesh->getModule(2), 0);
    // One build for each of the three slots, and each of them went through the wrapping factory.
    // Modules that are not selected, here "helmA" and "armor", are not built.
    EXPECT_EQ(modules.builds, 3);
    EXPECT_EQ(modules.wrappedBuilds, 3);
    // The mesh is complete: one combined group of the three equivalent buffers.
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // Three members of 20 joints each use 60 matrices, the full capacity of the renderer, so no
    // second group is needed.
    EXPECT_EQ(mesh->getGroups()[0].Members.size(), 3u);
    EXPECT_EQ(mesh->getState() & (CModularSkinnedMesh::EMS_REGROUP | CModularSkinnedMesh::EMS_REBUILD), 0u);
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_COMBINE_HARDWARE);
}

TEST_F(ModularRecord, SelectionChangesRegroupOnlyWhenTheyChangeSomething)
{
    test::RecordingLogger log;
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    const int before = modules.builds;
    // Module 1 is already selected in slot 0, so nothing may be built again.
    mesh->setModule(0, 1, true);
    EXPECT_EQ(modules.builds, before);

    // Index -1 empties a slot. With the last argument true the groups are brought up to date at
    // once, so they can be inspected right after the call.
    mesh->setModule(0, -1, true);
    EXPECT_EQ(mesh->getModule(0), -1);
    for (const CModularSkinnedMesh::SBufferGroup& group : mesh->getGroups())
        for (const CModularSkinnedMesh::SMember& member : group.Members)
            EXPECT_NE(member.Slot, 0u);

    // With the last argument false the selection changes at once but the groups do not. The
    // regroup bit stays set until updateGroups runs, which allows several changes to be made for
    // the price of one regrouping.
    mesh->setModule("Head", "capC", false);
    EXPECT_EQ(mesh->getModule(0), 2);
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_REGROUP);
    EXPECT_TRUE(mesh->getSkinningState() & collada::ISkinnedMesh::ESS_FORCED);
    mesh->updateGroups();
    // Three members again: "capC" in slot 0, "capC" in slot 1 and "tail" in slot 2. The same
    // module name may be selected in two slots.
    EXPECT_EQ(mesh->getGroups()[0].Members.size(), 3u);

    // Names are looked up in the named category's own list.
    mesh->setModule("Body", "armor", false);
    // The expected index is 0, the place of "capC" in the list of "Body". A search across
    // categories would find it in "Head" first and give 2.
    mesh->setModule("Body", "capC", true);
    EXPECT_EQ(mesh->getModule(1), 0);

    // An unknown module empties the named category; an unknown category is
    // ignored with a warning.
    mesh->setModule("Body", "nothing", true);
    EXPECT_EQ(mesh->getModule(1), -1);
    // The line count is taken here because earlier calls may have logged too. The unknown category
    // and the slot out of range must add one line each and leave the selection of slot 0 alone.
    const std::size_t lines = log.lines.size();
    mesh->setModule("Legs", "armor", true);
    mesh->setModule(7, 0, true);
    EXPECT_EQ(log.lines.size(), lines + 2);
    EXPECT_EQ(mesh->getModule(0), 2);

    // Fewer slots: the dropped ones leave the groups.
    mesh->setSlotCount(1, true);
    EXPECT_EQ(mesh->getSlotCount(), 1u);
    for (const CModularSkinnedMesh::SBufferGroup& group : mesh->getGroups())
        for (const CModularSkinnedMesh::SMember& member : group.Members)
            EXPECT_EQ(member.Slot, 0u);
}

TEST_F(ModularRecord, CollectsTheLargestSizesPerEquivalentMaterial)
{
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    std::list<CModularSkinnedMesh::SBufferSize> sizes;
    // Slot 1 has "capC" selected, with 3 vertices and 3 indices, yet the result is 9 and 12. The
    // sizes are therefore gathered over the modules the slot can hold, not just the current one,
    // and modules with an equivalent material share one entry holding the maxima.
    mesh->collectModuleBufferSizes(1, sizes);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.front().Material, material);
    EXPECT_EQ(sizes.front().VertexCount, 9u);
    EXPECT_EQ(sizes.front().IndexCount, 12u);
}

TEST_F(ModularRecord, TheFactoryBuildsTheMeshAndItsNode)
{
    const boost::intrusive_ptr<scene::IMesh> built =
        modules.createModularSkinnedMesh(*database, driver.get(), record, nullptr);
    // The factory returns a general mesh pointer, so the cast checks that the object behind it
    // really is a modular mesh.
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = boost::dynamic_pointer_cast<CModularSkinnedMesh>(built);
    ASSERT_TRUE(mesh);
    // The default factory defers per-frame storage.
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_DEFER_DYNAMIC);
    const boost::intrusive_ptr<scene::ISceneNode> node = modules.createModularSkinnedMeshSceneNode(*database, built);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getType(), 0x4D656164u);

    test::RecordingLogger log;
    // A mesh of another type yields no node, so callers must test the result before they use it.
    EXPECT_FALSE(modules.createModularSkinnedMeshSceneNode(*database, makeScriptedMesh(1)));
}

namespace {

// Depth-first search that tests a node before its children and returns the first match, or null if
// there is none. The starting node must not be null. The result is a plain pointer, so the caller
// has to keep the tree alive while using it.
scene::ISceneNode* findOfType(scene::ISceneNode* node, std::uint32_t type)
{
    if (node->getType() == type)
        return node;
    for (scene::ISceneNode& child : node->getChildren())
        if (scene::ISceneNode* found = findOfType(&child, type))
            return found;
    return nullptr;
}

} // namespace

TEST_F(ModularRecord, SceneConstructionBuildsAModularNode)
{
    // The scene is added to the builder that already holds the fixture's record. Opening the file
    // again under a new name then makes both available in one database.
    SceneDatabaseBuilder& b = file.b;
    const SceneDatabaseBuilder::Record nodes = zanith::test::visualScene(b, "vs", "Main", 1);
    zanith::test::writeNode(b, nodes, {"hero", "Hero"});
    const SceneDatabaseBuilder::Record data =
        zanith::test::instance(b, zanith::test::instances(b, nodes, 1), 0, 13, 20);
    // One category, no additional slot, and "helmA" as default. The constructed node must report
    // that name for slot 0 and show one mesh buffer.
    zanith::test::modularSkin(b, data, {{"Head", "helmA", {"helmA", "helmB"}}}, 0);
    // The value 5 written at byte 16 of the instance data comes back as the node's rendering
    // layer.
    b.u32(data, 16, 5);
    open(file, "scene.bsdb");
    const boost::intrusive_ptr<collada::CRootSceneNode> root = database->constructScene(nullptr, 0);
    ASSERT_TRUE(root);
    scene::ISceneNode* found = findOfType(root.get(), collada::ESNT_DAE_MODULAR_SKINNED_MESH);
    ASSERT_NE(found, nullptr);
    // The type id found above is only a number. The cast proves that the node is of the class
    // whose module queries are used next.
    auto* node = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(found);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getRenderingLayer(), 5);
    EXPECT_STREQ(node->getModuleName(0), "helmA");
    EXPECT_EQ(node->getModularMesh()->getMeshBufferCount(), 1u);
    root->removeAll();
}

// ---------------------------------------------------------------------------
// Grouping

struct ModularGroups : ModularFixture
{
    // Three categories without modules or defaults, so a new mesh starts with empty slots and each
    // test fills them itself. The list of numbers gives the joint counts of the skins that tests
    // pick by index.
    ModularGroups() : file({{"A", "", {}}, {"B", "", {}}, {"C", "", {}}}, 0, {20, 10, 1, 200, 100, 12})
    {
        open(file);
    }
    ModularFile file;
};

TEST_F(ModularGroups, JoinsEquivalentBuffersWithinTheirLimits)
{
    // Describes one module with a single buffer. The skin and renderer fields are indices into the
    // fixture's skins and the local renderer table, not counts.
    struct Member
    {
        bool software;
        std::uint32_t skin;
        std::uint32_t vertices;
        int renderer;
    };
    // One mesh setup with its expected result; groupSizes and kinds run in parallel, one entry for
    // each group in order.
    struct Case
    {
        const char* name;
        bool combine;
        // In "capacity" the joints 20 + 10 fill the 30 matrices exactly, and one more would make
        // 31, so the last member goes to a second group. In "software joints" even the smallest
        // pair has 101 joints, so the renderer's 30 does not bind software groups, but 301 in one
        // group is still too many. In "vertices" the sum of 70000 is beyond the 65535 that a
        // 16-bit index can reach.
        std::vector<Member> members;
        std::vector<std::size_t> groupSizes;
        // Kind 0 is a pass-through group, 1 a software group and 2 a combined hardware group. A
        // hardware member that finds no partner still gets kind 2, provided that combining is on.
        std::vector<std::uint32_t> kinds;
    };
    // Skins 0..5 have 20, 10, 1, 200, 100 and 12 joints. Renderers: 0 holds
    // 30 joint matrices, 1 another program, 2 no joint-matrix array.
    const Case cases[] = {
        {"capacity", true, {{false, 0, 3, 0}, {false, 1, 3, 0}, {false, 2, 3, 0}}, {2, 1}, {2, 2}},
        {"other material", true, {{false, 2, 3, 0}, {false, 2, 3, 1}}, {1, 1}, {2, 2}},
        {"no joint array", true, {{false, 2, 3, 2}, {false, 2, 3, 2}}, {1, 1}, {2, 2}},
        {"pass-through", false, {{false, 2, 3, 0}, {false, 2, 3, 0}}, {1, 1}, {0, 0}},
        {"software joints", true, {{true, 3, 3, 0}, {true, 4, 3, 0}, {true, 2, 3, 0}}, {2, 1}, {1, 1}},
        {"vertices", true, {{true, 2, 40000, 0}, {true, 2, 30000, 0}}, {1, 1}, {1, 1}},
    };
    // The first two renderers have the same attributes and the same capacity but are different
    // objects. Equal layout is not enough for two materials to count as equivalent.
    const boost::intrusive_ptr<video::CMaterialRenderer> renderers[] = {
        makeRenderer(P | N | W | J, 30), makeRenderer(P | N | W | J, 30), makeRenderer(P | N | W | J, 0)};
    const boost::intrusive_ptr<video::CMaterial> materials[] = {makeMaterial(renderers[0]), makeMaterial(renderers[1]),
                                                                makeMaterial(renderers[2])};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(true, c.combine);
        std::vector<boost::intrusive_ptr<FakeModule>> list;
        for (const Member& m : c.members)
            list.push_back(makeModule(c.name, m.software, {{materials[m.renderer], m.vertices, 3, skins[m.skin].get()}}));
        setModules(*mesh, list);
        // This has to be an ASSERT: with a wrong group count the loop below would index past the
        // end of the groups.
        ASSERT_EQ(mesh->getMeshBufferCount(), c.groupSizes.size());
        for (std::size_t g = 0; g < c.groupSizes.size(); ++g) {
            EXPECT_EQ(mesh->getGroups()[g].Members.size(), c.groupSizes[g]);
            EXPECT_EQ(mesh->getGroups()[g].Kind, c.kinds[g]);
        }
        // The software bit survives the build.
        EXPECT_EQ(mesh->isSoftwareSkinned(), c.members[0].software);
    }
}

TEST_F(ModularGroups, PassThroughGroupsDrawTheMembersOwnBuffer)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 30));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(true, false);
    const boost::intrusive_ptr<FakeModule> module = makeModule("m", false, {{material, 3, 3, skins[2].get()}});
    setModules(*mesh, {module});
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // Both pointers name the same object. Nothing is copied in a pass-through group, so a change
    // to the module's buffer shows up in the mesh directly.
    EXPECT_EQ(mesh->getMeshBuffer(0), module->buffers[0]);
    EXPECT_EQ(mesh->getMaterial(0), material);
    // getMaterial takes a group index and getSlotMaterial a slot index. Both answer null for an
    // index with nothing behind it instead of failing.
    EXPECT_EQ(mesh->getMaterial(1), nullptr);
    EXPECT_EQ(mesh->getSlotMaterial(0), material);
    EXPECT_EQ(mesh->getSlotMaterial(1), nullptr);
    // Every step asks each member to choose its technique again.
    EXPECT_NE(std::find(module->calls.begin(), module->calls.end(), "technique 0"), module->calls.end());
}

// ---------------------------------------------------------------------------
// Combined buffers

TEST_F(ModularGroups, CombinedHardwareGroupsRebaseIndicesAndJoints)
{
    // The members bring 20 and 12 joints, 32 together, which fits into 60 and lets them share one
    // group.
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | UV | W | J, 60));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    const boost::intrusive_ptr<FakeModule> first = makeModule("first", false, {{material, 3, 3, skins[0].get()}});
    const boost::intrusive_ptr<FakeModule> second = makeModule("second", false, {{material, 4, 6, skins[5].get()}});
    // The second member has two weights per vertex, the group four.
    second->buffers[0]->VertexStreams->streams[second->buffers[0]->VertexStreams->findStream(video::EVA_SKIN_WEIGHTS)]
        .componentCount = 2;
    // The component count must be changed before this call, because the combined data is built
    // from the members' streams here.
    setModules(*mesh, {first, second});
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    const CModularSkinnedMesh::SBufferGroup& group = mesh->getGroups()[0];
    ASSERT_TRUE(group.MeshBuffer && group.StaticBuffer && group.IndexBuffer);
    const scene::CMeshBuffer& combined = *group.MeshBuffer;
    // Three vertices of the first member and four of the second. The end of the vertex range is
    // exclusive, so it is 7 as well.
    EXPECT_EQ(combined.VertexStreams->vertexCount, 7u);
    EXPECT_EQ(combined.PrimitiveStream.VertexEnd, 7u);
    // Each member's indices are shifted by the number of vertices before it. The second member's
    // own run 1, 0, 3, 2, 1, 0 becomes 4, 3, 6, 5, 4, 3.
    EXPECT_EQ(readIndices(combined), (std::vector<std::uint16_t>{2, 1, 0, 1 + 3, 0 + 3, 3 + 3, 2 + 3, 1 + 3, 0 + 3}));

    // One interleaved static vertex.
    const video::SVertexStream& position = recordOf(combined, video::EVA_POSITION);
    EXPECT_EQ(position.buffer, group.StaticBuffer);
    // Equal strides for two attributes in one buffer show the interleaving, and a buffer size of
    // exactly seven strides shows that nothing else is stored beside the vertices.
    EXPECT_EQ(position.stride, recordOf(combined, video::EVA_SKIN_INDICES).stride);
    EXPECT_EQ(group.StaticBuffer->getSize(), 7u * position.stride);
    // Combined vertex 4 is vertex 1 of the second member, since 4 - 3 = 1. In the same way vertex
    // 5 below is its vertex 2.
    EXPECT_EQ(readFloats(position, 4, 3), (std::vector<float>{1, 0, 7}));
    EXPECT_EQ(readFloats(recordOf(combined, video::EVA_TEXCOORD0), 5, 2), (std::vector<float>{0.5f, 2}));

    // The second member's joints follow the first member's 20.
    EXPECT_EQ(readBytes(recordOf(combined, video::EVA_SKIN_INDICES), 1, 4), (std::vector<std::uint8_t>{1, 2, 3, 0}));
    // This is the second member's vertex 1. It has the same source joints as the first member's
    // vertex 1, namely 1, 2, 3, 0, and each is raised by 20. Without the shift both members would
    // be posed by the first one's matrices.
    EXPECT_EQ(readBytes(recordOf(combined, video::EVA_SKIN_INDICES), 4, 4),
              (std::vector<std::uint8_t>{21, 22, 23, 20}));
    EXPECT_EQ(first->jointOffsets[0], 0);
    EXPECT_EQ(second->jointOffsets[0], 20);
    // The member is told the influence count of the group, not its own two, because the group's
    // vertex layout is shared by all its members.
    EXPECT_EQ(second->influenceCounts[0], 4);
    // Vertex 3 is the first vertex of the second member. Its two weights are kept and the two
    // added ones are zero, so the extra influences have no effect on the pose.
    EXPECT_EQ(readFloats(recordOf(combined, video::EVA_SKIN_WEIGHTS), 3, 4), (std::vector<float>{1, 0.5f, 0, 0}));
    EXPECT_EQ(readFloats(recordOf(combined, video::EVA_SKIN_WEIGHTS), 0, 4),
              (std::vector<float>{1, 0.5f, 0.25f, 0.125f}));
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_COPIED_MEMBER);

    // Drawing writes the members' joint matrices into the group material.
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 0), collada::IMesh::EPA_READY);
    EXPECT_EQ(first->calls.back(), "joints 0");
    EXPECT_EQ(second->calls.back(), "joints 0");
}

TEST_F(ModularGroups, SoftwareGroupsSkinTheirMembersIntoTheGroupsStorage)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | UV | W | J, 0));
    // With false the per-frame storage is not deferred, so it already exists when the groups have
    // been built.
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(false);
    const boost::intrusive_ptr<FakeModule> first = makeModule("a", true, {{material, 3, 3, skins[2].get()}});
    const boost::intrusive_ptr<FakeModule> second = makeModule("b", true, {{material, 2, 3, skins[2].get()}});
    // The fake skinning writes the marker as x and the vertex number as y. The first module keeps
    // 100, so the output shows which member wrote each vertex.
    second->marker = 200.0f;
    setModules(*mesh, {first, second});
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    const CModularSkinnedMesh::SBufferGroup& group = mesh->getGroups()[0];
    EXPECT_EQ(group.Kind, CModularSkinnedMesh::EGK_SOFTWARE);
    EXPECT_TRUE(mesh->isSoftwareSkinned());
    // Storage for the dynamic attributes was made at build time.
    ASSERT_EQ(driver->streamCreations.size(), 1u);
    // Only position and normal change through skinning, so only they need storage that is written
    // each frame. It covers the whole group, 3 + 2 = 5 vertices.
    EXPECT_EQ(driver->streamCreations[0].mask, P | N);
    EXPECT_EQ(driver->streamCreations[0].vertexCount, 5u);
    EXPECT_TRUE(group.MeshBuffer->DriverBinding);
    EXPECT_TRUE(mesh->getBufferFlag(0));
    EXPECT_TRUE(first->getBufferFlag(0));
    // The static attributes do not take the dynamic ones.
    EXPECT_NE(recordOf(*group.MeshBuffer, video::EVA_POSITION).buffer, group.StaticBuffer);

    // The counted pointer keeps the original buffer alive, so the comparison after skinning cannot
    // match a new buffer that happens to reuse the address.
    const boost::intrusive_ptr<video::IBuffer> ownPositions = first->buffers[0]->VertexStreams->streams[0].buffer;
    const std::uint32_t answer = mesh->onPrepareBuffer(0, driver.get(), 0);
    EXPECT_TRUE(answer & collada::IMesh::EPA_WRITTEN);
    ASSERT_FALSE(driver->streamRequests.empty());
    EXPECT_EQ(driver->streamRequests.back().mode, 1u);
    const video::SVertexStream& position = recordOf(*group.MeshBuffer, video::EVA_POSITION);
    ASSERT_TRUE(position.buffer);
    EXPECT_EQ(readFloats(position, 1, 3), (std::vector<float>{100, 1, 0}));
    // Group vertex 4 is vertex 1 of the second member, which must write behind the first member's
    // three vertices and not over them.
    EXPECT_EQ(readFloats(position, 4, 3), (std::vector<float>{200, 1, 0}));
    // The members' records are theirs again, their own data untouched.
    EXPECT_EQ(first->buffers[0]->VertexStreams->streams[0].buffer, ownPositions);
    EXPECT_EQ(readFloats(first->buffers[0]->VertexStreams->streams[0], 1, 3), (std::vector<float>{1, 0, 7}));
}

TEST_F(ModularGroups, DeferredStorageWaitsForTheFirstFrame)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 0));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(true);
    setModules(*mesh, {makeModule("a", true, {{material, 3, 3, skins[2].get()}})});
    EXPECT_TRUE(driver->streamCreations.empty());
    EXPECT_FALSE(mesh->getBufferFlag(0));
    // Without prepared storage, switching skinning off changes nothing.
    mesh->setSkinningEnabled(false);
    EXPECT_TRUE(mesh->getSkinningState() & collada::ISkinnedMesh::ESS_ENABLED);
    // No storage to be had: answered as it is, nothing skinned.
    const boost::intrusive_ptr<FakeModule> module =
        boost::static_pointer_cast<FakeModule>(mesh->getSlot(0)->Mesh);
    // Scripts one answer for the next storage request. It is used up by the first prepare, so the
    // second prepare gets real storage again.
    driver->scriptedStreamAnswers = {collada::IMesh::EPA_NOTHING};
    EXPECT_EQ(mesh->onPrepareBuffer(1, driver.get(), 0), collada::IMesh::EPA_NOTHING);
    EXPECT_TRUE(module->calls.empty() || module->calls.back() != "skin 0");
    // Drawing borrows a pool buffer for the frame and gives it back after.
    const std::uint32_t answer = mesh->onPrepareBuffer(1, driver.get(), 0);
    EXPECT_EQ(answer, collada::IMesh::EPA_WRITTEN);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 1u);
    // A prepare that borrowed storage has to be paired with this call. Without it the buffer would
    // remain lent after the frame.
    mesh->onBufferDrawn(driver.get(), 0);
    EXPECT_EQ(driver->getLentStreamBufferCount(), 0u);
    // The flag is still false after a complete frame, because the borrowed storage was handed back
    // and the group keeps none of its own.
    EXPECT_FALSE(mesh->getBufferFlag(0));
}

// ---------------------------------------------------------------------------
// Sharing

TEST_F(ModularGroups, MeshesWithTheSameModulesShareTheirCombinedBuffers)
{
    CModularSkinnedMeshBatchManager& registry = CModularSkinnedMeshBatchManager::instance();
    // The registry is one instance for the whole process, so entries are counted against this
    // starting value and not against zero.
    const std::size_t entries = registry.getEntryCount();
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 60));
    // Each call makes new module objects with the given names. Sharing therefore has to come from
    // equal names, masks and source, not from the same objects being used.
    auto modulesNamed = [&](const char* a, const char* b) {
        return std::vector<boost::intrusive_ptr<FakeModule>>{makeModule(a, false, {{material, 3, 3, skins[0].get()}}),
                                                             makeModule(b, false, {{material, 3, 3, skins[1].get()}})};
    };
    boost::intrusive_ptr<CModularSkinnedMesh> first = makeMesh();
    boost::intrusive_ptr<CModularSkinnedMesh> second = makeMesh();
    boost::intrusive_ptr<CModularSkinnedMesh> swapped = makeMesh();
    setModules(*first, modulesNamed("x", "y"));
    setModules(*second, modulesNamed("x", "y"));
    setModules(*swapped, modulesNamed("y", "x"));

    EXPECT_EQ(first->getBatchKey().Source, database->getResFile()->getIdentity());
    EXPECT_EQ(registry.getUseCount(first->getBatchKey()), 2u);
    // Two new entries for three meshes: one shared by the two with order x, y and one for y, x.
    // The order matters because it decides where each member's vertices and joints lie in the
    // combined data.
    EXPECT_EQ(registry.getEntryCount(), entries + 2);
    EXPECT_EQ(second->getGroups()[0].StaticBuffer, first->getGroups()[0].StaticBuffer);
    // Each keeps its own mesh buffer over the shared data.
    EXPECT_NE(second->getGroups()[0].MeshBuffer, first->getGroups()[0].MeshBuffer);
    EXPECT_EQ(second->getGroups()[0].MeshBuffer->PrimitiveStream.IndexBuffer, first->getGroups()[0].IndexBuffer);
    EXPECT_NE(swapped->getGroups()[0].StaticBuffer, first->getGroups()[0].StaticBuffer);

    // The key is copied because the mesh it comes from is destroyed on the next line, while the
    // registry is still queried with it.
    const Key key = first->getBatchKey();
    first.reset();
    EXPECT_EQ(registry.getUseCount(key), 1u);
    second.reset();
    swapped.reset();
    EXPECT_EQ(registry.getEntryCount(), entries);
}

// ---------------------------------------------------------------------------
// Animation and box

TEST_F(ModularGroups, TheBoxJoinsTheModulesAndFollowsSkinning)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 60));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    const core::aabbox3df& empty = mesh->getBoundingBox();
    // With no modules the box is inside out, minimum at the largest float and maximum at the
    // smallest. Joining a real box to it gives exactly that box, so no special case is needed for
    // the first module.
    EXPECT_EQ(empty.MinEdge.X, FLT_MAX);
    EXPECT_EQ(empty.MaxEdge.X, -FLT_MAX);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);

    const boost::intrusive_ptr<FakeModule> a = makeModule("a", false, {{material, 3, 3, skins[0].get()}});
    const boost::intrusive_ptr<FakeModule> b = makeModule("b", false, {{material, 3, 3, skins[1].get()}});
    a->box = core::aabbox3df(-1, 0, 0, 1, 1, 1);
    b->box = core::aabbox3df(0, -2, 0, 0.5f, 3, 1);
    setModules(*mesh, {a, b});
    // Animating passes the time on to the modules and only marks the box as dirty. The join
    // happens at the next getBoundingBox, which also clears the bit.
    mesh->onAnimate(16);
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_BOX_DIRTY);
    EXPECT_EQ(a->calls.back(), "animate 16");
    EXPECT_TRUE(b->getSkinningState() & collada::ISkinnedMesh::ESS_FORCED);
    // The union for each axis: x from min(-1, 0) to max(1, 0.5), y from min(0, -2) to max(1, 3),
    // and z from 0 to 1.
    EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(-1, -2, 0, 1, 3, 1));
    EXPECT_FALSE(mesh->getState() & CModularSkinnedMesh::EMS_BOX_DIRTY);
}

// A member whose slot has a preallocated buffer with driver storage is left
// out of the combined data and skins into that storage instead.
TEST_F(ModularGroups, PreallocatedMembersSkinIntoTheirOwnStorage)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 0));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(false);
    const boost::intrusive_ptr<FakeModule> own = makeModule("own", true, {{material, 3, 3, skins[2].get()}});
    const boost::intrusive_ptr<FakeModule> other = makeModule("other", true, {{material, 2, 3, skins[2].get()}});
    other->marker = 200.0f;

    const boost::intrusive_ptr<scene::CMeshBuffer> preallocated =
        scene::buildIndexedMeshBuffer(P | N | W | J, driver.get(), 3, 3, video::EBU_NONE);
    video::CDriverBinding* binding = nullptr;
    // Creates driver storage for the three vertices, for position and normal only, and returns it
    // through binding. The buffer has to receive that binding before it is offered to the mesh,
    // since it is the driver storage that makes it usable as a skinning target.
    ASSERT_EQ(driver->createStreamBuffers(3, P | N, *preallocated->VertexStreams, binding, video::EBU_NONE, 1, false, 0),
              4u);
    preallocated->replaceDriverBinding(binding);
    setModules(*mesh, {own, other});
    // The buffer is offered for a slot and a material. The slot takes it up in
    // updatePreallocatedBuffers, which requests a regroup, and only updateGroups then removes the
    // member from the combined data. The three steps depend on this order.
    mesh->setPreallocatedBuffer(0, material.get(), preallocated);
    mesh->updatePreallocatedBuffers();
    ASSERT_EQ(mesh->getSlot(0)->Preallocated, preallocated);
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_REGROUP);
    mesh->updateGroups();

    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_TRUE(mesh->getState() & CModularSkinnedMesh::EMS_PREALLOCATED_MEMBER);
    const scene::CMeshBuffer& combined = *mesh->getGroups()[0].MeshBuffer;
    // Only the two vertices of the other module are left. The group is not sized for the three
    // that now live in the preallocated buffer.
    EXPECT_EQ(combined.VertexStreams->vertexCount, 2u);

    EXPECT_TRUE(mesh->onPrepareBuffer(0, driver.get(), 0) & collada::IMesh::EPA_WRITTEN);
    EXPECT_EQ(readFloats(recordOf(*preallocated, video::EVA_POSITION), 2, 3), (std::vector<float>{100, 2, 0}));
    // The other module starts at vertex 0 of the combined data, so its vertex 1 is found at index
    // 1 and not at 3 + 1.
    EXPECT_EQ(readFloats(recordOf(combined, video::EVA_POSITION), 1, 3), (std::vector<float>{200, 1, 0}));
}

// A module built through the database is a real skinned mesh made through the
// VBO-disabling wrapper.
TEST_F(ModularGroups, ModulesBuiltByTheDatabaseAreSkinnedMeshesOfTheWrapper)
{
    SceneDatabaseBuilder b = skintest::buildSkinDatabase();
    // The record is added to a builder that already holds a complete skin, so that the module name
    // "#skin" can be resolved within the same file.
    const SceneDatabaseBuilder::Record data = b.add(20);
    zanith::test::modularSkin(b, data, {{"Body", "#skin", {"#skin"}}}, 0);
    folder.write("skinned.bsdb", b.buildText());
    const collada::CColladaDatabase db("skinned.bsdb", &factory);
    const res::SRecord modular = db.getRoot().advance(data, 20);
    // The mesh is constructed directly and not through a factory call, with its arguments spelled
    // out. The default module is built on the way, which is why slot 0 can be inspected at once.
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh(new CModularSkinnedMesh(
        db, 0, modular, nullptr, true, collada::CColladaFactory::SSkinnedBufferConfig(), true));
    ASSERT_EQ(mesh->getModule(0), 0);
    const collada::ISkinnedMesh* module = mesh->getSlot(0)->Mesh.get();
    ASSERT_NE(dynamic_cast<const collada::CSkinnedMesh*>(module), nullptr);
    // The module does not see the factory that the database was opened with. Its own database
    // refers to the wrapper, so buffers it creates later also follow the wrapper's settings.
    EXPECT_NE(dynamic_cast<collada::CDisableAllVBOFactory*>(module->getDatabase().getFactory()), nullptr);
    // Without materials (none bound here) the skin has no output buffers yet:
    // its buffers take part in no combined data, and nothing breaks.
    for (std::uint32_t g = 0; g < mesh->getMeshBufferCount(); ++g)
        EXPECT_EQ(mesh->getGroups()[g].MeshBuffer ? mesh->getGroups()[g].MeshBuffer->PrimitiveStream.IndexCount : 0u, 0u);
    mesh->onAnimate(16);
    // There is no value to compare here. The loop passes if preparing groups without usable
    // buffers does not crash.
    for (std::uint32_t g = 0; g < mesh->getMeshBufferCount(); ++g)
        mesh->onPrepareBuffer(1, driver.get(), g);
}

// ---------------------------------------------------------------------------
// Module attribute maps and bone ids

namespace {

// What the node draws for each group: the drawn streams and the map in effect.
std::vector<std::pair<video::CVertexStreams*, video::CMaterialVertexAttributeMap*>> drawAll(
    collada::CModularSkinnedMeshSceneNode& node, videotest::DrawRecordingDriver& driver)
{
    // Old records are cleared first, so the result covers this pass alone. The render argument is
    // the group index plus one. The returned pointers are plain ones and serve only for identity
    // checks.
    driver.draws.clear();
    for (std::uint32_t g = 0; g < node.getModularMesh()->getMeshBufferCount(); ++g)
        node.render(g + 1);
    std::vector<std::pair<video::CVertexStreams*, video::CMaterialVertexAttributeMap*>> out;
    for (const videotest::DrawRecordingDriver::SDraw& draw : driver.draws)
        out.emplace_back(draw.streams, draw.map);
    return out;
}

} // namespace

// A module draws its own buffer; the map registered for its material is drawn
// from the refresh on, survives a module change and can be dropped again.
TEST_F(ModularGroups, ModulesDrawTheMapRegisteredForTheirMaterialAfterARefresh)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 30));
    // Combining is off, so each group draws its module's own streams, and the expected pairs can
    // name them directly.
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(true, false);
    const boost::intrusive_ptr<FakeModule> a = makeModule("a", false, {{material, 3, 3, skins[2].get()}});
    const boost::intrusive_ptr<FakeModule> b = makeModule("b", false, {{material, 4, 3, skins[2].get()}});
    setModules(*mesh, {a, b});
    const boost::intrusive_ptr<collada::CModularSkinnedMeshSceneNode> node(new collada::CModularSkinnedMeshSceneNode(
        mesh, res::SRecord(), 0, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1)));
    scene->getRootSceneNode()->addChild(node);
    video::CVertexStreams* streamsA = a->buffers[0]->VertexStreams.get();
    video::CVertexStreams* streamsB = b->buffers[0]->VertexStreams.get();
    using Drawn = std::vector<std::pair<video::CVertexStreams*, video::CMaterialVertexAttributeMap*>>;
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}, {streamsB, nullptr}}));

    const auto map = video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer());
    // Both modules use the same material, so the registration has to be kept by slot and material
    // together. By material alone, module a would wrongly receive the map as well.
    mesh->registerModuleMaterial(1, material, map);
    EXPECT_EQ(mesh->getModuleAttributeMap(1, material.get()), map);
    EXPECT_EQ(mesh->getModuleAttributeMap(0, material.get()), nullptr) << "module a's own map";
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}, {streamsB, nullptr}})) << "until the refresh";
    mesh->refreshModuleAttributeMaps();
    EXPECT_EQ(mesh->getSlot(1)->AttributeMap, map);
    EXPECT_EQ(mesh->getSlot(0)->AttributeMap, nullptr);
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}, {streamsB, map.get()}}));

    // Without module b only a is drawn; b back, the registration holds.
    mesh->setModuleMesh(1, nullptr);
    mesh->refreshModuleAttributeMaps();
    EXPECT_EQ(mesh->getSlot(1)->AttributeMap, nullptr);
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}}));
    mesh->setModuleMesh(1, b);
    mesh->refreshModuleAttributeMaps();
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}, {streamsB, map.get()}}));

    // A null map drops the registration; bad slots and materials change nothing.
    test::RecordingLogger log;
    // Three calls that must be refused, with one logged line each: a slot beyond the two modules
    // set above, a null material and a negative slot. The lookups below answer null for such
    // arguments.
    mesh->registerModuleMaterial(2, material, map);
    mesh->registerModuleMaterial(0, nullptr, map);
    mesh->registerModuleMaterial(-1, material, map);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(mesh->getModuleAttributeMap(-1, material.get()), nullptr);
    EXPECT_EQ(mesh->getModuleAttributeMap(1, nullptr), nullptr);
    // Dropping works like registering: the map stays in effect until the refresh on the next line.
    mesh->registerModuleMaterial(1, material, nullptr);
    mesh->refreshModuleAttributeMaps();
    EXPECT_EQ(drawAll(*node, *driver), (Drawn{{streamsA, nullptr}, {streamsB, nullptr}}));
    node->remove();
}

// Combined groups draw their own streams with the map made for them: a
// registration leaves it alone, while the module's slot still takes it.
TEST_F(ModularGroups, CombinedGroupsKeepTheMapOfTheirOwnStreams)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | UV | W | J, 60));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh();
    const boost::intrusive_ptr<FakeModule> module = makeModule("m", false, {{material, 3, 3, skins[0].get()}});
    setModules(*mesh, {module});
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // The combined streams have a layout of their own, so a map made for the module's buffer would
    // not describe them. The group's map is remembered here to show that it is the same object
    // after the refresh.
    const auto own = mesh->getMaterialVertexAttributeMap(0);
    const auto map = video::CMaterialVertexAttributeMap::allocate(material->getMaterialRenderer());
    mesh->registerModuleMaterial(0, material, map);
    mesh->refreshModuleAttributeMaps();
    EXPECT_EQ(mesh->getSlot(0)->AttributeMap, map);
    EXPECT_EQ(mesh->getMaterialVertexAttributeMap(0), own);
}

struct ModularBones : ModularFixture
{
    // The name lists belong to the skins in order, and their lengths match the joint counts 2, 2
    // and 0. "head" occurs in two skins to test that duplicates are merged.
    ModularBones() : file({{"A", "", {}}, {"B", "", {}}}, 0, {2, 2, 0}, {{"spine", "head"}, {"head", "arm"}, {}})
    {
        open(file);
    }
    ModularFile file;
};

// The bone ids are the joints' scope ids of every selected module, each once
// and sorted; an emptied slot takes its joints with it.
TEST_F(ModularBones, TheBoneIdsAreTheScopeIdsOfTheSelectedModulesJoints)
{
    const boost::intrusive_ptr<video::CMaterial> material = makeMaterial(makeRenderer(P | N | W | J, 30));
    const boost::intrusive_ptr<CModularSkinnedMesh> mesh = makeMesh(true, false);
    const boost::intrusive_ptr<FakeModule> torso = makeModule("torso", false, {{material, 3, 3, skins[0].get()}});
    // This module has two buffers, and the second uses the skin without joints. It must contribute
    // nothing and cause no failure.
    const boost::intrusive_ptr<FakeModule> arms =
        makeModule("arms", false, {{material, 3, 3, skins[1].get()}, {material, 3, 3, skins[2].get()}});
    setModules(*mesh, {torso, arms});
    std::set<std::string> ids;
    mesh->collectBoneIds(ids);
    // Four joints give three ids, because both modules have "head".
    EXPECT_EQ(ids, (std::set<std::string>{"arm", "head", "spine"}));
    mesh->setModuleMesh(1, nullptr);
    // The set is emptied so that an "arm" left from the first call cannot be mistaken for a result
    // of the second.
    ids.clear();
    mesh->collectBoneIds(ids);
    // "arm" leaves with its module, but "head" stays because the torso has that joint too.
    EXPECT_EQ(ids, (std::set<std::string>{"head", "spine"}));
}
