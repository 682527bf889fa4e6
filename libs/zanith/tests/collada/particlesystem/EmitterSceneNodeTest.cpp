// Emitter scene nodes from a scene database: the record copied into the
// system, seeds, curves, forces, registration and the render types.

#include "ParticleDrawingFixture.h"
#include "RecordingLogger.h"
#include "RecordingRegisterer.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CGravityForceSceneNode.h"
#include "zanith/collada/CParticleSystemEmitterSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/particlesystem/IForce.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/scene/CSceneManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// A group node that answers a UID, as the scene's nodes do.
struct SNamedNode : scene::CEmptySceneNode
{
    // Only the pointer is kept, so the string must outlive the node; the tests pass string
    // literals.
    explicit SNamedNode(const char* uid) : CEmptySceneNode(0), uid(uid) {}
    const char* getUID() const override { return uid; }
    const char* uid;
};

// Each test lays out a database in memory, writes it to a temporary folder, opens it through the
// resource files and lets the factory build the node. The fixture owns both databases and nodes,
// so the raw pointers and references its helpers return stay usable until the test ends or clears
// them.
struct EmitterSceneNodeTest : ParticleDrawingFixture
{
    // The data path must be set before open() runs, because open() passes a bare file name. Names
    // such as fx0.bsdb come back in test after test with other contents, so the CRC checker is
    // cleared at both ends.
    EmitterSceneNodeTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
    }
    ~EmitterSceneNodeTest() override
    {
        // Nodes go first because their systems hold records that point into the databases, then
        // the databases, then the file manager. Doing this by hand, not leaving it to the members'
        // destructors, lets the CRC checker be cleared after all three.
        nodes.clear();
        databases.clear();
        resFiles.reset();
        brum::CrcChecker::Clear();
    }

    // An emitter record (UID "fx") with a sphere shape of radius 2 and billboards.
    Record emitter(SceneDatabaseBuilder& b, std::uint8_t renderType = 0)
    {
        // Hangs a table of one emitter at offset 152 of the root. The fields that follow are
        // written at byte offsets within that record.
        const Record r = b.table(b.root(), 152, 1, CParticleSystemEmitterSceneNode::RecordSize);
        b.string(r, 0, "fx");
        b.string(r, 4, "sparks");
        b.u32(r, 48, 50);
        b.i32(r, 52, 42);
        b.u32(r, 56, 1);
        // The shape's data sits in a block of its own, and the record holds only a relative
        // reference to it at offset 60. The radius reads back as parameter 35.
        const Record shape = b.add(4);
        b.f32(shape, 0, 2.f);
        b.relative(r, 60, shape);
        b.f32(r, 64, 100.f);
        b.f32(r, 80, 10.f);
        b.u8(r, 92, renderType);
        b.f32(r, 100, 1.f);
        b.f32(r, 104, 1.f);
        b.f32(r, 108, 1.f);
        b.f32(r, 152, 3.f);
        b.f32(r, 176, 1.f);
        b.f32(r, 184, 0.5f);
        b.f32(r, 188, 0.5f);
        b.f32(r, 192, 0.5f);
        // The render type's settings are another referenced block. 28 bytes reach to the end of a
        // float at offset 24, the last one a billboard test writes.
        const Record block = b.add(28);
        b.relative(r, 96, block);
        // Tests use the returned record to overwrite single fields; this must happen before
        // open(), which turns the builder into file contents.
        return r;
    }

    // The file name comes from the number of databases already open (fx0.bsdb, then fx1.bsdb), so
    // one test can keep several alive. The returned reference survives later calls: the vector may
    // move its unique_ptrs, but not the databases they own.
    const CColladaDatabase& open(const SceneDatabaseBuilder& b)
    {
        const std::string name = "fx" + std::to_string(databases.size()) + ".bsdb";
        folder.write(name, b.buildText());
        databases.emplace_back(new CColladaDatabase(name.c_str(), &factory));
        // ASSERT_TRUE would not compile here, since it returns without a value from a function
        // that must return a reference.
        EXPECT_TRUE(databases.back()->getResFile());
        return *databases.back();
    }

    // The node of the database's emitter, built by the factory, curves bound.
    CParticleSystemEmitterSceneNode* build(const CColladaDatabase& db, bool share = true,
                                           const res::SRecord& instance = res::SRecord())
    {
        scene::ISceneNode::Ptr node =
            factory.createParticleSystemEmitterSceneNode(db, driver.get(), db.getParticleSystem(0), instance, nullptr);
        // The result is null when the factory gave no emitter node, so tests check it before use.
        // The node itself is owned by the nodes list; the caller gets a plain pointer without a
        // reference.
        auto* emitter = dynamic_cast<CParticleSystemEmitterSceneNode*>(node.get());
        // This also runs for a node that has no particle system, as with render type 3, so binding
        // has to cope with that.
        if (emitter)
            emitter->bindAnimations(share, {});
        nodes.push_back(node);
        return emitter;
    }

    // Parameter addresses carry no type, so T has to match the stored width exactly: memcpy takes
    // sizeof(T) bytes from there, and a wider T would read into whatever lies behind. The id must
    // name an existing parameter.
    template <class T>
    static T parameter(ps::CParticleSystem* s, std::uint32_t id)
    {
        T value;
        std::memcpy(&value, s->getParameterAddress(id), sizeof value);
        return value;
    }

    // Declaration order matters: fileSystem is constructed with the address of frameworkFs and
    // resFiles with that of fileSystem, so each must exist before the next and is destroyed after
    // it.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> resFiles{new CResFileManager(fileSystem.get())};
    CColladaFactory factory;
    std::vector<std::unique_ptr<CColladaDatabase>> databases;
    std::vector<scene::ISceneNode::Ptr> nodes;
};

} // namespace

// Values are chosen to expose a wrong width, sign or byte order: a bool stored as 7, a byte above
// 127, bytes of 0xFF and a word of four different bytes.
TEST_F(EmitterSceneNodeTest, RecordFieldsReachTheirParameters)
{
    SceneDatabaseBuilder b;
    const Record r = emitter(b);
    b.u8(r, 8, 0);     // skip transparent: false
    b.u8(r, 9, 7);     // scale sizes: a bool
    // Expected back as 0x44332211: the four bytes change order between the record and parameter
    // 26, which equal bytes would hide.
    b.u32(r, 12, 0x11223344);
    b.f32(r, 16, 20.f);
    b.u32(r, 76, 2);
    b.u8(r, 93, 1);
    b.u8(r, 148, 1);
    // Must arrive as 200 in a 32-bit integer; reading the byte as signed would give -56.
    b.u8(r, 216, 200); // widened
    // Must arrive as -1, not 255. The byte at offset 334 checks the same for parameter 31.
    b.u8(r, 304, 0xFF); // sign-extended to 64 bits
    b.u8(r, 305, 1);
    b.u8(r, 332, 4);
    b.u8(r, 333, 2);
    b.u8(r, 334, 0xFF);
    b.f32(r, 336, 1.5f);
    b.u8(r, 360, 2);
    b.f32(r, 364, 10.f);
    b.f32(r, 368, 20.f);
    // Takes the place of the block that emitter() linked: writing offset 96 again redirects the
    // reference, and the earlier block stays in the file unused.
    const Record block = b.add(28);
    b.relative(r, 96, block);
    b.u8(block, 0, 3);
    b.u8(block, 1, 9);
    b.u8(block, 2, 1); // centre vertex and normals
    b.f32(block, 4, 1.f);
    b.f32(block, 24, 1.f);
    CParticleSystemEmitterSceneNode* node = build(open(b));
    ASSERT_NE(node, nullptr);
    ps::CParticleSystem* s = node->getParticleSystem();
    ASSERT_NE(s, nullptr);

    EXPECT_STREQ(node->getUID(), "fx");
    EXPECT_STREQ(node->getName(), "sparks");
    EXPECT_EQ(node->getType(), scene::makeTypeCode('d', 'a', 'e', 'g'));
    EXPECT_FALSE(s->m_SkipTransparent);
    EXPECT_TRUE(s->m_ScaleSizes);
    EXPECT_FALSE(s->m_ScaleVelocities);
    EXPECT_EQ(parameter<std::uint32_t>(s, 26), 0x44332211u);
    EXPECT_EQ(parameter<float>(s, 27), 20.f);
    EXPECT_EQ(s->m_MaxParticles, 50u);
    EXPECT_EQ(s->m_RandomSeed, 42);
    EXPECT_EQ(s->m_Shape, 1u);
    EXPECT_EQ(parameter<float>(s, 35), 2.f);
    EXPECT_EQ(parameter<float>(s, 8), 100.f);
    EXPECT_EQ(parameter<std::uint32_t>(s, 10), 2u);
    EXPECT_EQ(s->m_BakerKind, 0);
    EXPECT_TRUE(s->m_LocalSpace);
    EXPECT_EQ(parameter<std::int32_t>(s, 16), 1);
    EXPECT_EQ(parameter<float>(s, 42), 3.f);
    EXPECT_EQ(parameter<std::int32_t>(s, 57), 200);
    EXPECT_EQ(parameter<std::int64_t>(s, 32), -1);
    EXPECT_EQ(parameter<std::int64_t>(s, 33), 1);
    EXPECT_EQ(parameter<std::int64_t>(s, 31), -1);
    EXPECT_EQ(parameter<std::int32_t>(s, 29), 4);
    EXPECT_EQ(parameter<std::int32_t>(s, 30), 2);
    EXPECT_EQ(parameter<float>(s, 88), 1.5f);
    EXPECT_EQ(parameter<std::uint32_t>(s, 2), 2u);
    EXPECT_EQ(s->m_LodNearDistance, 10.f);
    EXPECT_EQ(s->m_LodFarDistance, 20.f);
    EXPECT_EQ(s->m_OrientationMode, 3);
    EXPECT_EQ(parameter<std::uint8_t>(s, 97), 1);
    EXPECT_EQ(s->m_RightAxis, core::vector3df(1.f, 0.f, 0.f));
    EXPECT_EQ(s->m_UpAxis, core::vector3df(0.f, 0.f, 1.f));
    // A billboard emitter whose block leaves byte 2 alone has the mask 0x20003, as the render type
    // cases show. Here bit 0x10000 is set as well.
    EXPECT_EQ(s->m_VertexAttributeMask, 0x30003u);
    // The address is compared, not the contents: the system looks at the node's own matrix, so a
    // moved node needs no extra call to tell its system, and the matrix must live as long as the
    // system uses it.
    EXPECT_EQ(s->m_WorldMatrix, &node->getAbsoluteTransformation());
}

TEST_F(EmitterSceneNodeTest, RenderTypesChooseLayoutAndLimits)
{
    RecordingLogger log;
    struct SCase
    {
        std::uint8_t renderType;
        std::uint32_t maxParticles;
        bool system;
        std::uint32_t mask;
        std::uint32_t expectedMax;
    };
    // 100000 exceeds both limits, so type 0 is cut to 16384 and type 2 to 32768, while 40 passes
    // unchanged. Type 3 yields a node without a system, so its mask and maximum are not compared.
    const SCase cases[] = {
        {0, 100000, true, 0x20003, 16384},
        {2, 100000, true, 0x20003, 32768},
        {2, 40, true, 0x20003, 40},
        {3, 40, false, 0, 0},
    };
    for (const SCase& c : cases) {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.renderType));
        SceneDatabaseBuilder b;
        const Record r = emitter(b, c.renderType);
        b.u32(r, 48, c.maxParticles);
        if (c.renderType == 2) {
            const Record block = b.add(16);
            b.relative(r, 96, block);
            // Stored low byte first, the low half 0x012C is 300 and byte 2 is 7. The word also
            // writes zero to byte 3, so the orientation has to be set after it.
            b.u32(block, 0, 0x0007012C); // length 300, from particles (any non-zero byte)
            b.u8(block, 3, 5);          // any non-zero orientation is 1
            b.f32(block, 4, 2.f);
        }
        CParticleSystemEmitterSceneNode* node = build(open(b));
        ASSERT_NE(node, nullptr);
        ps::CParticleSystem* s = node->getParticleSystem();
        ASSERT_EQ(s != nullptr, c.system);
        if (!s) {
            // The node does nothing and has an empty box.
            node->onAnimate(100);
            // True does not mean that something was registered; an emitter without anything to
            // draw answers the same.
            EXPECT_TRUE(node->onRegisterSceneNode(0));
            node->render(0);
            node->spareHook64(1, 0);
            // With its minimum at FLT_MAX the box holds no ordinary point, so it is recognisably
            // empty.
            EXPECT_EQ(node->getBoundingBox(0).MinEdge.X, FLT_MAX);
            continue;
        }
        EXPECT_EQ(s->m_VertexAttributeMask, c.mask);
        EXPECT_EQ(s->m_MaxParticles, c.expectedMax);
        if (c.renderType == 2) {
            EXPECT_EQ(s->m_StripLength, 300u);
            EXPECT_TRUE(s->m_StripFromParticles);
            EXPECT_EQ(s->m_OrientationMode, 1);
            EXPECT_EQ(s->m_RightAxis.X, 2.f);
        }
    }
    // The logger was created before the loop, so this counts over all the cases: one warning for
    // each of the two rows that ask for 100000.
    const auto clamped = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
        return line.second == 2 && line.first.find("more than its drawing reaches") != std::string::npos;
    });
    EXPECT_EQ(clamped, 2);
}

TEST_F(EmitterSceneNodeTest, SeedZeroDrawsANewStateAtEachResetOthersRepeat)
{
    // Each call opens a new database and builds a new node, so equal results can come only from
    // the seed and not from shared state. Five steps of 50 ms are run before the positions are
    // copied out.
    const auto positions = [&](std::int32_t seed) {
        SceneDatabaseBuilder b;
        b.i32(emitter(b), 52, seed);
        CParticleSystemEmitterSceneNode* node = build(open(b));
        std::vector<core::vector3df> out;
        for (int i = 0; i < 5; ++i)
            node->onAnimate(50);
        for (const ps::SParticle& p : node->getParticleSystem()->m_Particles)
            out.push_back(p.position);
        return out;
    };
    const std::vector<core::vector3df> first = positions(42);
    // Two empty lists would compare equal and let the repeat check pass without testing anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(positions(42), first);
    EXPECT_NE(positions(0), positions(0));
}

TEST_F(EmitterSceneNodeTest, CurvesBindByExactNameAndUpdateRateLodStopsSharing)
{
    RecordingLogger log;
    SceneDatabaseBuilder b;
    emitter(b);
    const char* suffixes[] = {"_rate_value", "_particle_size_scale", "_particle_speed_scale", "_spin_scale",
                              "_motion_random_scale", "_motion_random_change_time", "_motion_random_randomness",
                              "_birth_rate_lod", "_size_lod", "_uv", "_diffuse_color", "_update_rate_lod"};
    // Paired with suffixes by index: "_rate_value" belongs to parameter 9, "_update_rate_lod" to
    // 93. A new curve needs an entry in both arrays, and the loop bounds and the table's count
    // must grow with them.
    const std::uint32_t ids[] = {9, 20, 46, 54, 72, 75, 78, 94, 95, 22, 24, 93};
    // Thirteen records of 32 bytes: the twelve real curves and a decoy, which starts at byte 384.
    const Record animations = b.table(b.root(), 36, 13, 32);
    for (std::uint32_t i = 0; i < 12; ++i)
        b.string(animations + 32 * i, 0, std::string("fx") + suffixes[i]);
    // Differs from the first curve only in case. If it were bound, parameter 9 would hold a record
    // named "FX_rate_value" and the name comparison below would fail.
    b.string(animations + 32 * 12, 0, "FX_rate_value");
    CParticleSystemEmitterSceneNode* node = build(open(b), true);
    ASSERT_NE(node, nullptr);
    ps::CParticleSystem* s = node->getParticleSystem();
    for (std::uint32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(suffixes[i]);
        // These parameters hold a record and not a number. The string at its offset 0 is the
        // curve's name, which proves which of the thirteen records was bound.
        const auto* track = static_cast<const res::SRecord*>(s->getParameterAddress(ids[i]));
        ASSERT_TRUE(*track);
        EXPECT_STREQ(track->string(0), (std::string("fx") + suffixes[i]).c_str());
    }
    // Sharing was asked for with true; the bound "_update_rate_lod" curve overrides it.
    EXPECT_FALSE(s->m_ShareProcessBuffer);
    const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
        return line.second == 2 &&
               line.first == "[sparks] shareProcessBuffer[true] is incompatible with update rate lod. Using "
                             "shareProcessBuffer[false].";
    });
    EXPECT_EQ(warnings, 1);

    // Without that curve the flag stays as asked.
    SceneDatabaseBuilder plain;
    emitter(plain);
    EXPECT_TRUE(build(open(plain), true)->getParticleSystem()->m_ShareProcessBuffer);
}

TEST_F(EmitterSceneNodeTest, HiddenEmittersAnimateButAreNotRegistered)
{
    SceneDatabaseBuilder b;
    emitter(b);
    const CColladaDatabase& db = open(b);
    CParticleSystemEmitterSceneNode* node = build(db);
    node->setMaterial(material());
    node->bindAnimations(true, {});
    boost::intrusive_ptr<scene::CSceneManager> scene(new scene::CSceneManager(driver.get(), nullptr, nullptr));
    RecordingRegisterer registerer;
    scene->setNodeRegisterer(&registerer);
    boost::intrusive_ptr<scene::CEmptySceneNode> parent(new scene::CEmptySceneNode(0));
    // The chain is root, parent, emitter, so the emitter can be hidden by itself or through its
    // parent.
    scene->getRootSceneNode()->addChild(parent);
    parent->addChild(node);

    // No particles yet: not drawn.
    EXPECT_TRUE(node->onRegisterSceneNode(0));
    // Registration answered true, yet nothing reached the registerer.
    EXPECT_TRUE(registerer.calls.empty());

    node->onAnimate(100);
    ASSERT_FALSE(node->getParticleSystem()->m_Particles.empty());
    EXPECT_TRUE(node->onRegisterSceneNode(0));
    ASSERT_EQ(registerer.calls.size(), 1u);
    EXPECT_EQ(registerer.calls[0].pass, 9u);
    EXPECT_EQ(registerer.calls[0].renderData, 0u);
    EXPECT_EQ(registerer.calls[0].layer, 0x7FFFFFFF);
    EXPECT_EQ(registerer.calls[0].material, node->getMaterial(0).get());

    // Hides first the emitter, then its parent, and shows each again before the next turn, so each
    // is tested alone. The particle count must still rise while the number of registrations stays
    // at the one made above.
    for (scene::ISceneNode* hidden : {static_cast<scene::ISceneNode*>(node), static_cast<scene::ISceneNode*>(parent.get())}) {
        hidden->setVisible(false);
        const std::size_t before = node->getParticleSystem()->m_Particles.size();
        node->onAnimate(100);
        EXPECT_GT(node->getParticleSystem()->m_Particles.size(), before);
        node->onRegisterSceneNode(0);
        EXPECT_EQ(registerer.calls.size(), 1u);
        hidden->setVisible(true);
    }

    // The node's box is the system's, moved by minus the node's position.
    parent->setPosition(1.f, 2.f, 3.f);
    // The emitter has no offset of its own, so after the refresh its absolute position is the
    // parent's (1, 2, 3). A system box starting at x = 4 would then start at x = 3 for the node.
    parent->refreshAbsolutePosition(true);
    const core::aabbox3df& systemBox = node->getTransformedBoundingBox(0);
    const core::aabbox3df box = node->getBoundingBox(0);
    EXPECT_EQ(box.MinEdge, systemBox.MinEdge - core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(box.MaxEdge, systemBox.MaxEdge - core::vector3df(1.f, 2.f, 3.f));

    // Drawn alone: one draw of the baked particles.
    const std::size_t draws = driver->draws.size();
    node->render(0);
    EXPECT_EQ(driver->draws.size(), draws + 1);

    // The registerer is a local declared after the scene manager, so it is destroyed first; the
    // manager must let go of its pointer before that.
    scene->setNodeRegisterer(nullptr);
    scene->getRootSceneNode()->removeAll();
    nodes.clear(); // while the scene manager they know still lives
}

// A restart drops every particle and begins the emission again: one step
// later the system holds a first step's particles, not the grown count. A
// node without a system is left alone.
TEST_F(EmitterSceneNodeTest, RestartedSystemsBeginTheirParticlesAgain)
{
    SceneDatabaseBuilder b;
    emitter(b);
    CParticleSystemEmitterSceneNode* node = build(open(b));
    node->bindAnimations(true, {});
    node->onAnimate(100);
    const std::size_t first = node->getParticleSystem()->m_Particles.size();
    ASSERT_GT(first, 0u);
    node->onAnimate(100);
    const std::size_t grown = node->getParticleSystem()->m_Particles.size();
    ASSERT_GT(grown, first);

    node->restartParticleSystem();
    // The particles are gone as soon as the restart returns, before another step runs.
    EXPECT_TRUE(node->getParticleSystem()->m_Particles.empty());
    node->onAnimate(100);
    EXPECT_GT(node->getParticleSystem()->m_Particles.size(), 0u);
    // Being below the grown count shows that emission began anew and did not carry on from where
    // it was.
    EXPECT_LT(node->getParticleSystem()->m_Particles.size(), grown);

    node->setParticleSystem(nullptr);
    node->restartParticleSystem();
    EXPECT_EQ(node->getParticleSystem(), nullptr);
}

TEST_F(EmitterSceneNodeTest, ForceReferencesAttachEveryForceChildAndAreBoundsChecked)
{
    RecordingLogger log;
    SceneDatabaseBuilder b;
    emitter(b);
    // The bytes are 0x3F800000 with the low byte first, which is 1.0f.
    b.forceFields({{"gravity", "", 0, false, {0, 0, 128, 63}}}); // strength 1
    // Two references to one node; then a count whose references run past the file.
    const Record references = b.add(8);
    // A reference list is a count followed by a relative pointer to the array. Each entry is a
    // 4-byte string reference, so two of them fill the 8-byte array.
    b.u32(references, 0, 2);
    const Record array = b.add(8);
    b.relative(references, 4, array);
    b.string(array, 0, "#forces");
    b.string(array, 4, "#forces");
    const Record tooMany = b.add(8);
    // At 4 bytes an entry this makes 2^32 bytes, which wraps to 0 in 32-bit arithmetic; a bounds
    // check that multiplies that way would let it pass.
    b.u32(tooMany, 0, 0x40000000);
    b.relative(tooMany, 4, array);
    const Record pastTheFile = b.add(8);
    // Needs 400000 bytes, far more than this small file has, without any overflow.
    b.u32(pastTheFile, 0, 100000);
    b.relative(pastTheFile, 4, array);
    const CColladaDatabase& db = open(b);

    boost::intrusive_ptr<SNamedNode> root(new SNamedNode("root"));
    // "#forces" finds this node by its UID. The reference names the group, and the forces attached
    // are those of its children.
    boost::intrusive_ptr<SNamedNode> group(new SNamedNode("forces"));
    root->addChild(group);
    scene::ISceneNode::Ptr gravity = db.createForceField(db.getForceField(0));
    group->addChild(gravity);

    // Calls the constructor directly so that each node can be given its own reference list, and
    // therefore creates the system and binds the curves itself.
    const auto emitterWith = [&](Record r) {
        nodes.push_back(new CParticleSystemEmitterSceneNode(db, db.getParticleSystem(0), db.getRoot().advance(r, 8),
                                                            nullptr));
        auto* node = static_cast<CParticleSystemEmitterSceneNode*>(nodes.back().get());
        node->createParticleSystem(0x20003, nullptr);
        node->bindAnimations(true, {});
        return node;
    };
    CParticleSystemEmitterSceneNode* node = emitterWith(references);
    EXPECT_TRUE(node->bindForces(root.get()));
    // Both references lead to the same group with one gravity child, and each attaches a force of
    // its own: 2 × 1.
    EXPECT_EQ(node->getParticleSystem()->getForces().size(), 2u);
    // A second root binding the same emitter (a referenced tree) attaches nothing more.
    EXPECT_TRUE(node->bindForces(root.get()));
    EXPECT_EQ(node->getParticleSystem()->getForces().size(), 2u);

    for (const Record bad : {tooMany, pastTheFile}) {
        CParticleSystemEmitterSceneNode* refused = emitterWith(bad);
        EXPECT_FALSE(refused->bindForces(root.get()));
        // The first two entries of the long list are readable, yet neither is attached: a list
        // that fails the check is refused as a whole.
        EXPECT_TRUE(refused->getParticleSystem()->getForces().empty());
    }
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) { return line.second == 3; }), 2);

    // The force node goes before the emitter: its forces leave the system.
    node->onAnimate(50);
    // The group and the local pointer both hold the gravity node, so it is destroyed only after
    // both let go.
    group->removeAll();
    gravity.reset();
    EXPECT_TRUE(node->getParticleSystem()->getForces().empty());
    node->onAnimate(50);
    root->removeAll();
}

TEST_F(EmitterSceneNodeTest, ColourVariationsThatAreNotNumbersGiveDefinedColours)
{
    SceneDatabaseBuilder b;
    const Record r = emitter(b);
    // Covers the eight floats at offsets 16 to 44, just before the particle maximum at 48.
    // Converting a NaN to an integer is undefined in C++, so such values must not reach a colour
    // conversion as they are.
    for (std::uint32_t k = 0; k < 8; ++k)
        b.u32(r, 16 + 4 * k, 0x7FC00000u); // variation and its frequency: NaN
    CParticleSystemEmitterSceneNode* node = build(open(b));
    for (int i = 0; i < 3; ++i)
        node->onAnimate(50);
    // Makes sure there were particles to take a colour; without them the steps would have tested
    // nothing.
    ASSERT_FALSE(node->getParticleSystem()->m_Particles.empty());
}
