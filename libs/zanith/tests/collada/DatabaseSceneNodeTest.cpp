/*
 * Exercises the scene nodes and light nodes that are built from records of a scene database. Each
 * test lays out records with a builder, and the fixture writes them to a temporary folder and
 * opens the result as a database. Nodes are then made from records found by their body offset, or
 * from an empty record to see the defaults. The checks compare transforms, boxes, user data and
 * light settings with the bytes that were written. Malformed references are covered too: a block
 * outside the image must leave the defaults in place.
 */
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CLightSceneNode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// Shared setup: a temporary data folder, a file system rooted in it and a resource file manager on
// top. The database is opened by bare file name, so the data path has to be set before a test
// calls open().
struct DatabaseNodeTest : ::testing::Test
{
    DatabaseNodeTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
    }
    ~DatabaseNodeTest() override
    {
        // The manager goes before the checker is cleared and before the members it was built on
        // are destroyed.
        manager.reset();
        brum::CrcChecker::Clear();
    }

    // Writes the builder's text under a fixed name and opens it from the data folder. A second
    // call in the same test would overwrite the first file, so each test builds its whole scene
    // before calling this once.
    CColladaDatabase open(const SceneDatabaseBuilder& b)
    {
        folder.write("scene.bsdb", b.buildText());
        return CColladaDatabase("scene.bsdb");
    }

    // Declaration order matters here: the file system is given a pointer to frameworkFs and the
    // manager is given the file system, so each must be constructed after, and destroyed before,
    // the one it uses.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
};

// A node record placed somewhere in the body (no table needed here).
Record nodeRecord(SceneDatabaseBuilder& b, const std::string& uid, const std::string& name,
                  const std::string& scope, bool visible)
{
    const Record r = b.add(CSceneNode::RecordSize);
    b.string(r, 0, uid);
    b.string(r, 4, name);
    b.string(r, 8, scope);
    // Position (1, 2, 3), then a quaternion in x, y, z, w order for 90 degrees about Z, then scale
    // 2. The ten floats fill offsets 12 to 51, which is why the visibility word follows at 52.
    const float values[10] = {1, 2, 3, 0, 0, 0.70710678f, 0.70710678f, 2, 2, 2};
    for (std::uint32_t i = 0; i < 10; ++i)
        b.f32(r, 12 + 4 * i, values[i]);
    b.u32(r, 52, visible ? 1 : 0);
    return r;
}

// A node type whose box and kind the test chooses, to stand for meshes and
// other children.
struct SKindNode : scene::CEmptySceneNode
{
    // The box is fixed at construction; nothing recomputes it from children, so the tests know
    // exactly what a parent has to merge.
    SKindNode(std::uint32_t type, const core::aabbox3df& box) : CEmptySceneNode(0), type(type) { setBoundingBox(box); }
    std::uint32_t getType() const override { return type; }
    std::uint32_t type;
};

// The root record is at body offset 0; every other record lies at its body
// offset from it.
res::SRecord recordAt(const CColladaDatabase& db, Record r, std::uint32_t size)
{
    // Works because a builder Record is used as a plain body offset: with the root at 0, advancing
    // the root by r lands on the record. The size is the number of bytes the caller expects to
    // read there.
    return db.getRoot().advance(r, size);
}

void expectVectorNear(const core::vector3df& v, float x, float y, float z)
{
    // Rotated boxes pass through quaternion arithmetic with a rounded 0.70710678, so exact
    // equality would fail on rounding alone.
    EXPECT_NEAR(v.X, x, 1e-5f);
    EXPECT_NEAR(v.Y, y, 1e-5f);
    EXPECT_NEAR(v.Z, z, 1e-5f);
}

} // namespace

TEST_F(DatabaseNodeTest, NodeTakesIdentityTransformAndVisibilityFromItsRecord)
{
    SceneDatabaseBuilder b;
    // Visibility is written as false because a node without a record is visible; a true here could
    // not be told from the default.
    const Record r = nodeRecord(b, "node-uid", "Node", "scope", false);
    const Record block = b.add(8);
    b.u32(block, 0, 0xCAFEF00D);
    // Offset 72 holds the reference to the user data block, stored relative rather than as a body
    // offset. The first word of that block is what getUserDataValue() returns.
    b.relative(r, 72, block);
    const CColladaDatabase db = open(b);
    ASSERT_TRUE(db.getResFile());

    boost::intrusive_ptr<CSceneNode> node(new CSceneNode(db, recordAt(db, r, CSceneNode::RecordSize)));
    EXPECT_STREQ(node->getName(), "Node");
    EXPECT_STREQ(node->getUID(), "node-uid");
    EXPECT_STREQ(node->getScopeID(), "scope");
    EXPECT_EQ(node->getType(), scene::makeTypeCode('d', 'a', 'e', 'n'));
    expectVectorNear(node->getPosition(), 1, 2, 3);
    EXPECT_NEAR(node->getRotation().W, 0.70710678f, 1e-6f);
    expectVectorNear(node->getScale(), 2, 2, 2);
    EXPECT_FALSE(node->getFlags() & scene::ESNF_VISIBLE);
    EXPECT_EQ(node->getUserDataValue(), 0xCAFEF00Du);
    ASSERT_NE(node->getUserDataBlock(), nullptr);

    // Reset puts the transform back but leaves visibility and name alone; the
    // recursive form reaches database children.
    boost::intrusive_ptr<CSceneNode> child(new CSceneNode(db, recordAt(db, r, CSceneNode::RecordSize)));
    // The child is made from the same record as its parent, so after a recursive reset it too must
    // return to (1, 2, 3).
    node->addChild(child);
    node->setPosition(core::vector3df(9, 9, 9));
    node->setScale(core::vector3df(1, 1, 1));
    // Visibility and name are changed to values that differ from the record, so a reset that read
    // them back would be caught below.
    node->setVisible(true);
    node->setName("renamed");
    child->setPosition(core::vector3df(7, 7, 7));
    // The non-recursive form must leave the child at (7, 7, 7); the recursive call further down
    // then moves it back.
    node->resetTransformation(false);
    expectVectorNear(node->getPosition(), 1, 2, 3);
    expectVectorNear(node->getScale(), 2, 2, 2);
    expectVectorNear(child->getPosition(), 7, 7, 7);
    EXPECT_TRUE(node->getFlags() & scene::ESNF_VISIBLE);
    EXPECT_STREQ(node->getName(), "renamed");
    node->resetTransformation(true);
    expectVectorNear(child->getPosition(), 1, 2, 3);
}

TEST_F(DatabaseNodeTest, NodeWithoutRecordOrUserDataAnswersDefaults)
{
    SceneDatabaseBuilder b;
    const Record none = nodeRecord(b, "a", "a", "a", true);  // offset 0: no block
    const Record outside = nodeRecord(b, "b", "b", "b", true);
    b.i32(outside, 72, 0x100000);  // a block far beyond the image
    const CColladaDatabase db = open(b);
    ASSERT_TRUE(db.getResFile());

    // An empty record gives empty strings rather than null, an identity transform, a visible node
    // and a unit box centred on the origin.
    boost::intrusive_ptr<CSceneNode> bare(new CSceneNode(db, res::SRecord()));
    EXPECT_STREQ(bare->getUID(), "");
    EXPECT_STREQ(bare->getScopeID(), "");
    EXPECT_STREQ(bare->getName(), "");
    EXPECT_EQ(bare->getType(), ESNT_DAE_NODE);
    expectVectorNear(bare->getPosition(), 0, 0, 0);
    expectVectorNear(bare->getScale(), 1, 1, 1);
    EXPECT_TRUE(bare->getFlags() & scene::ESNF_VISIBLE);
    EXPECT_EQ(bare->getBoundingBox(0), core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
    // With no record there is no stored transform to go back to, so a reset keeps the position the
    // caller set.
    bare->setPosition(core::vector3df(4, 4, 4));
    bare->resetTransformation(true);
    expectVectorNear(bare->getPosition(), 4, 4, 4);

    // A zero reference and one that points past the image look the same to callers: a null block
    // and the value 0.
    for (const Record r : {none, outside}) {
        boost::intrusive_ptr<CSceneNode> node(new CSceneNode(db, recordAt(db, r, CSceneNode::RecordSize)));
        EXPECT_EQ(node->getUserDataBlock(), nullptr);
        EXPECT_EQ(node->getUserDataValue(), 0u);
    }
}

TEST_F(DatabaseNodeTest, BoundingBoxComesFromDatabaseChildren)
{
    // The nodes here use empty records, so an empty scene is enough; the database is needed for
    // the constructor.
    const CColladaDatabase db = open(SceneDatabaseBuilder());
    boost::intrusive_ptr<CSceneNode> node(new CSceneNode(db, res::SRecord()));
    const core::aabbox3df unit(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);

    // Other kinds (a light, a plain empty node) leave the box as it was.
    node->addChild(new scene::CLightSceneNode());
    // The box of 9 units each way is far larger than the unit box, so it would show at once if
    // this kind were merged.
    node->addChild(new SKindNode(scene::ESNT_EMPTY, core::aabbox3df(-9, -9, -9, 9, 9, 9)));
    node->computeBoundingBox();
    EXPECT_EQ(node->getBoundingBox(0), unit);
    // Filled with a recognisable value: when no mesh is found the call returns false and must not
    // write to its argument.
    core::aabbox3df out(1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(node->getMeshSubtreeBoundingBox(out));
    EXPECT_EQ(out, core::aabbox3df(1, 1, 1, 1, 1, 1));

    // A mesh rotated 90 degrees about Z and moved: its box in this node's space.
    boost::intrusive_ptr<SKindNode> mesh(new SKindNode(ESNT_DAE_MESH, core::aabbox3df(0, 0, 0, 2, 1, 1)));
    // The quarter turn maps (x, y) to (-y, x), so the box with x 0..2 and y 0..1 becomes x -1..0
    // and y 0..2. Moving it by 10 gives x 9..10, and z stays 0..1.
    mesh->setRotation(core::quaternion(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    mesh->setPosition(core::vector3df(10, 0, 0));
    node->addChild(mesh);
    node->computeBoundingBox();
    const core::aabbox3df rotated = node->getBoundingBox(0);
    // The old unit box is replaced, not extended: had it been kept, the minimum would be -0.5 on
    // each axis.
    expectVectorNear(rotated.MinEdge, 9, 0, 0);
    expectVectorNear(rotated.MaxEdge, 10, 2, 1);

    // A plain database child is recomputed first, depth first, and merged
    // through its own transform; a skinned mesh child is taken as it is.
    boost::intrusive_ptr<CSceneNode> group(new CSceneNode(db, res::SRecord()));
    // The group's unit cube lands at z -5..-4 in the node's space. Merged with the mesh's x 9..10,
    // y 0..2, z 0..1, that gives (0, 0, -5) to (10, 2, 1).
    group->setPosition(core::vector3df(0, 0, -5));
    group->addChild(new SKindNode(ESNT_DAE_SKINNED_MESH, core::aabbox3df(0, 0, 0, 1, 1, 1)));
    node->addChild(group);
    node->computeBoundingBox();
    // The group was never asked to compute its own box, so this shows that the parent's call did
    // it on the way.
    EXPECT_EQ(group->getBoundingBox(0), core::aabbox3df(0, 0, 0, 1, 1, 1));
    expectVectorNear(node->getBoundingBox(0).MinEdge, 0, 0, -5);
    expectVectorNear(node->getBoundingBox(0).MaxEdge, 10, 2, 1);

    // World boxes of the meshes below, through plain database nodes.
    node->refreshAbsolutePosition(true);
    // This query works from absolute transforms, hence the refresh before it. The node itself sits
    // at the origin, so the world box has the same numbers as the local one.
    ASSERT_TRUE(node->getMeshSubtreeBoundingBox(out));
    expectVectorNear(out.MinEdge, 0, 0, -5);
    expectVectorNear(out.MaxEdge, 10, 2, 1);
}

// One row per record light kind: engine type, colours and flags it gives.
struct SLightCase
{
    // The value written at offset 8 of the light record. The flags below say whether the record's
    // colour or parameters are expected in the light, or a default or zero instead.
    std::int32_t kind;
    std::uint16_t type;
    bool ambientIsColour;
    bool diffuseIsColour;
    bool specularIsColour;
    bool attenuation;
    bool cone;
};

TEST_F(DatabaseNodeTest, LightKindsFillTheLightFromTheRecord)
{
    // Kind 7 is not one of the kinds 0 to 3: it gives a point light that takes the specular colour
    // but neither the diffuse colour nor the parameter block.
    const SLightCase cases[] = {
        {0, video::ELT_AMBIENT, true, false, false, false, false},
        {1, video::ELT_POINT, false, true, true, true, false},
        {2, video::ELT_SPOT, false, true, true, true, true},
        {3, video::ELT_DIRECTIONAL, false, true, true, false, false},
        {7, video::ELT_POINT, false, false, true, false, false},
    };
    SceneDatabaseBuilder b;
    std::vector<Record> records;
    for (const SLightCase& c : cases) {
        const Record r = b.add(CLightSceneNode::RecordSize);
        b.string(r, 0, "lamp" + std::to_string(c.kind));
        b.i32(r, 8, c.kind);
        // The colour is four bytes, each divided by 255: 255, 0, 51, 255 become 1.0, 0.0, 0.2,
        // 1.0.
        b.u8(r, 12, 255);
        b.u8(r, 13, 0);
        b.u8(r, 14, 51);
        b.u8(r, 15, 255);
        b.u32(r, 16, 0x12345678);
        // Low byte first: 0x34 then 0x12 read back as the 16-bit value 0x1234. The next two bytes
        // are separate settings.
        b.u8(r, 20, 0x34);
        b.u8(r, 21, 0x12);
        b.u8(r, 22, 0xAB);
        b.u8(r, 23, 0xCD);
        // Five words at offsets 24 to 40, directly before the parameter reference at 44.
        for (std::uint32_t i = 0; i < 5; ++i)
            b.u32(r, 24 + 4 * i, 100 + i);
        const Record parameters = b.add(24);
        // Three attenuation factors, the inner and outer cone angles, and the falloff. Each kind
        // gets the full block, so a field that stays at its default was skipped because of the
        // kind and not for want of data.
        const float values[6] = {1.0f, 0.5f, 0.25f, 10.0f, 30.0f, 3.0f};
        for (std::uint32_t i = 0; i < 6; ++i)
            b.f32(parameters, 4 * i, values[i]);
        b.relative(r, 44, parameters);
        // Offsets are collected because the nodes can be made only after the whole scene is
        // written and opened.
        records.push_back(r);
    }
    const CColladaDatabase db = open(b);
    ASSERT_TRUE(db.getResFile());
    const video::SColorf colour(1.0f, 0.0f, 0.2f, 1.0f);
    const video::SColorf zero(0, 0, 0, 0);
    // An untouched light supplies the expected defaults, so the test does not repeat their values.
    const video::CLight defaults;

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SLightCase& c = cases[i];
        SCOPED_TRACE(c.kind);
        boost::intrusive_ptr<CLightSceneNode> node(
            new CLightSceneNode(db, recordAt(db, records[i], CLightSceneNode::RecordSize)));
        const video::CLight& light = *node->getLight();
        EXPECT_EQ(node->getUID(), "lamp" + std::to_string(c.kind));
        EXPECT_EQ(light.Type, c.type);
        auto expectColour = [](const video::SColorf& a, const video::SColorf& e) {
            EXPECT_NEAR(a.r, e.r, 1e-6f);
            EXPECT_NEAR(a.g, e.g, 1e-6f);
            EXPECT_NEAR(a.b, e.b, 1e-6f);
            EXPECT_NEAR(a.a, e.a, 1e-6f);
        };
        expectColour(light.AmbientColor, c.ambientIsColour ? colour : defaults.AmbientColor);
        // Three outcomes: the record's colour, zero for an ambient light, and the light's own
        // default for the unknown kind 7.
        expectColour(light.DiffuseColor, c.diffuseIsColour ? colour : (c.kind == 0 ? zero : defaults.DiffuseColor));
        expectColour(light.SpecularColor, c.specularIsColour ? colour : zero);
        EXPECT_EQ(light.Value, 0x12345678u);
        EXPECT_EQ(light.SettingA, 0x1234);
        EXPECT_EQ(light.SettingB, 0xAB);
        EXPECT_EQ(light.SettingC, 0xCD);
        EXPECT_EQ(light.SettingsDToH[0], 100u);
        EXPECT_EQ(light.SettingsDToH[4], 104u);
        // A point light takes the first three floats of its block and leaves the cone fields
        // alone; a spot light takes all six.
        EXPECT_EQ(light.Attenuation, c.attenuation ? core::vector3df(1.0f, 0.5f, 0.25f) : defaults.Attenuation);
        EXPECT_EQ(light.InnerConeAngle, c.cone ? 10.0f : defaults.InnerConeAngle);
        EXPECT_EQ(light.OuterConeAngle, c.cone ? 30.0f : defaults.OuterConeAngle);
        EXPECT_EQ(light.getFalloff(), c.cone ? 3.0f : 2.0f);
        // New attenuation factors must mark the table derived from them as stale.
        if (c.attenuation) {
            EXPECT_TRUE(light.getFlags() & video::CLight::ELF_ATTENUATION_TABLE_STALE);
        }
        // The node's derived state follows the new type: directional lights are
        // never culled, point and spot lights are boxed by their radius.
        if (c.type == video::ELT_DIRECTIONAL) {
            EXPECT_EQ(node->getAutomaticCulling(0), 0u);
        }
    }
}

TEST_F(DatabaseNodeTest, LightParameterBlockOutsideTheImageIsNotRead)
{
    SceneDatabaseBuilder b;
    const Record spot = b.add(CLightSceneNode::RecordSize);
    b.string(spot, 0, "spot");
    b.i32(spot, 8, 2);
    // Written as a raw offset, since b.relative() can only refer to a record that exists.
    b.i32(spot, 44, 0x7FFFFF00);  // far beyond the file
    const Record shortSpot = b.add(CLightSceneNode::RecordSize);
    b.string(shortSpot, 0, "short");
    b.i32(shortSpot, 8, 2);
    // A spot needs 24 bytes; its block is the last record of the body, after
    // which only the 4-byte shared-name record remains in the image.
    const Record tail = b.add(12);
    // The block starts inside the image, but only 12 + 4 = 16 bytes are left where 24 are needed.
    // Checking the start alone would let the read run past the end.
    b.relative(shortSpot, 44, tail);
    const CColladaDatabase db = open(b);
    ASSERT_TRUE(db.getResFile());
    const video::CLight defaults;
    for (const Record r : {spot, shortSpot}) {
        boost::intrusive_ptr<CLightSceneNode> node(
            new CLightSceneNode(db, recordAt(db, r, CLightSceneNode::RecordSize)));
        // The kind comes from the light record itself, so the node is still a spot light; just the
        // values from the block keep their defaults.
        EXPECT_EQ(node->getLight()->Type, video::ELT_SPOT);
        EXPECT_EQ(node->getLight()->Attenuation, defaults.Attenuation);
        EXPECT_EQ(node->getLight()->OuterConeAngle, defaults.OuterConeAngle);
    }
}
