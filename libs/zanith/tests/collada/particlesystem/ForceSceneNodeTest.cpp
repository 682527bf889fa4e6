// Force scene nodes built from a scene database: their records, attributes,
// placement, and their forces' lifetime in the systems they were added to.

#include "ParticleSystemFixture.h"
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CDeflectorForceSceneNode.h"
#include "zanith/collada/CGravityForceSceneNode.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CVortexForceSceneNode.h"
#include "zanith/collada/CWindForceSceneNode.h"
#include "zanith/collada/particlesystem/IForce.h"
#include "zanith/core/SSharedString.h"
#include "zanith/io/CAttributes.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CEmptySceneNode.h"
#include "zanith/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// Copies each float's bytes as the host stores them, the form a parameter block has in the file.
// On a little-endian machine {2.f, 0.5f} becomes 00 00 00 40 00 00 00 3F.
Bytes floats(std::initializer_list<float> values)
{
    Bytes out;
    for (const float value : values) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    }
    return out;
}

// Holds one database at a time and takes its particle systems from the ParticleSystems base. Nodes
// stay in the tests' local pointers, so they are gone before the destructor closes the database.
struct ForceSceneNodeTest : ::testing::Test, ParticleSystems
{
    ForceSceneNodeTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        // Switched on before any database is opened and off again only after the database and the
        // file manager are released, so the hook covers their whole life.
        core::SSharedString::poolHook(true);
    }
    ~ForceSceneNodeTest() override
    {
        database.reset();
        resFiles.reset();
        core::SSharedString::poolHook(false);
        brum::CrcChecker::Clear();
    }

    // Opens a database of the given force fields and builds field i through the factory.
    void open(const std::vector<SceneDatabaseBuilder::ForceField>& fields)
    {
        SceneDatabaseBuilder b;
        b.forceFields(fields);
        folder.write("forces.bsdb", b.buildText());
        database = std::make_unique<CColladaDatabase>("forces.bsdb", &factory);
        // A failure here leaves open() only; the calling test carries on with its next line.
        ASSERT_TRUE(database->getResFile());
    }
    // The caller gets the owning pointer, which is null when the record's kind is not one of 0 to
    // 3.
    scene::ISceneNode::Ptr build(std::uint32_t i) { return database->createForceField(database->getForceField(i)); }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> resFiles{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    CColladaFactory factory;
    std::unique_ptr<CColladaDatabase> database;
};

TEST_F(ForceSceneNodeTest, FactoryBuildsEachKindFromItsRecord)
{
    Bytes gravityBlock = floats({2.f, 0.5f});
    // The byte after the two floats, at offset 8, is the one read as Spherical.
    gravityBlock.insert(gravityBlock.end(), {1, 0, 0, 0});
    // The six floats fill bytes 0 to 23. RadialMode is read from byte 48 and Clockwise from byte
    // 49; the rest stays zero.
    Bytes vortex(51, 0);
    const Bytes vortexFloats = floats({7.f, 0.f, 0.f, 0.25f, 3.f, 9.f});
    std::copy(vortexFloats.begin(), vortexFloats.end(), vortex.begin());
    vortex[48] = 2;
    vortex[49] = 1;
    open({{"g", "gravity", 0, false, gravityBlock},
          {"w", "wind", 1, true, floats({3.f, 0.1f, 0.f, 4.f, 5.f, 6.f})},
          {"d", "deflector", 2, false, floats({0.8f, 0.1f, 0.2f, 0.3f, 0.4f, 10.f, 20.f})},
          {"v", "vortex", 3, false, vortex},
          {"x", "unknown kind", 4, false, {}}});

    const scene::ISceneNode::Ptr gravityNode = build(0);
    auto* gravity = dynamic_cast<CGravityForceSceneNode*>(gravityNode.get());
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->getType(), scene::makeTypeCode('d', 'a', 'e', 'f'));
    EXPECT_STREQ(gravity->getUID(), "g");
    EXPECT_STREQ(gravity->getIdentifier(), "g");
    EXPECT_STREQ(gravity->getName(), "gravity");
    EXPECT_EQ(gravity->getParameters().Strength, 2.f);
    EXPECT_EQ(gravity->getParameters().Decay, 0.5f);
    EXPECT_EQ(gravity->getParameters().Spherical, 1);
    EXPECT_FALSE(gravity->isAbsolute());
    EXPECT_EQ(gravity->getParameters().Transformation, &gravity->getAbsoluteTransformation());
    EXPECT_EQ(gravity->getBoundingBox(0).MinEdge.X, FLT_MAX);
    EXPECT_EQ(gravity->clone(), nullptr);

    const scene::ISceneNode::Ptr windNode = build(1);
    auto* wind = dynamic_cast<CWindForceSceneNode*>(windNode.get());
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(wind->isAbsolute());
    // The flag works against the matrix's name: an absolute force uses the node's relative matrix,
    // taking its own placement as the world's, while the gravity node above, which is not
    // absolute, uses the absolute one.
    EXPECT_EQ(wind->getParameters().Transformation, &wind->getRelativeTransformation());
    EXPECT_EQ(wind->getParameters().Strength, 3.f);
    // Comes from the third word of the block, 0.f, whose bytes are all zero. Turbulence follows it
    // at offset 12.
    EXPECT_EQ(wind->getParameters().Mode, 0);
    EXPECT_EQ(wind->getParameters().Turbulence, 4.f);
    EXPECT_EQ(wind->getParameters().TurbulenceScale, 5.f);

    const scene::ISceneNode::Ptr deflectorNode = build(2);
    auto* deflector = dynamic_cast<CDeflectorForceSceneNode*>(deflectorNode.get());
    ASSERT_NE(deflector, nullptr);
    EXPECT_EQ(deflector->getParameters().Bounce, 0.8f);
    // Bounce is the first of the seven floats, Friction the fourth and Length the last, so a field
    // shifted by one would show.
    EXPECT_EQ(deflector->getParameters().Friction, 0.3f);
    EXPECT_EQ(deflector->getParameters().Length, 20.f);

    const scene::ISceneNode::Ptr vortexNode = build(3);
    auto* vortexForce = dynamic_cast<CVortexForceSceneNode*>(vortexNode.get());
    ASSERT_NE(vortexForce, nullptr);
    EXPECT_EQ(vortexForce->getParameters().AxialStrength, 7.f);
    EXPECT_EQ(vortexForce->getParameters().AxialDamping, 0.25f);
    EXPECT_EQ(vortexForce->getParameters().OrbitalRange, 9.f);
    EXPECT_EQ(vortexForce->getParameters().RadialMode, 2u);
    EXPECT_TRUE(vortexForce->getParameters().Clockwise);

    EXPECT_EQ(build(4), nullptr);
}

TEST_F(ForceSceneNodeTest, ParameterBlockOutsideTheFileReadsAsZeros)
{
    // A block cut short by the end of the file, and one pointed far outside it.
    SceneDatabaseBuilder b;
    const auto first = b.forceFields({{"short", "", 2, false, floats({0.5f})}, {"far", "", 0, false, {}}});
    // Records are 16 bytes long, so this is the second one; offset 12 holds the reference to its
    // parameter block.
    b.i32(first + 16, 12, 0x7FFFFFF0);
    folder.write("forces.bsdb", b.buildText());
    database = std::make_unique<CColladaDatabase>("forces.bsdb", &factory);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const scene::ISceneNode::Ptr node = build(i);
        ASSERT_TRUE(node);
        ParticleSystems::CParticleSystem* system = make();
        // The return value is 1 because the system is new and this is its first force. The step
        // that follows shows that zeroed parameters can be simulated.
        EXPECT_EQ(static_cast<CForceSceneNode*>(node.get())->addForceToEmitter(*system), 1);
        step(system, 0.1f);
    }
    const scene::ISceneNode::Ptr deflector = build(0);
    // Seven floats do not fit in what is left of the file after the first one.
    EXPECT_EQ(static_cast<CDeflectorForceSceneNode*>(deflector.get())->getParameters().Bounce, 0.f);
}

TEST_F(ForceSceneNodeTest, AttributesCarryOnlyIsAbsolute)
{
    open({{"g", "gravity", 0, false, floats({1.f, 0.f, 0.f})}});
    const scene::ISceneNode::Ptr node = build(0);
    auto* force = static_cast<CForceSceneNode*>(node.get());
    boost::intrusive_ptr<io::CAttributes> out(new io::CAttributes(nullptr));
    force->serializeAttributes(out.get(), nullptr);
    // The strength and the other parameters are not written out, so they cannot be restored from
    // attributes.
    ASSERT_EQ(out->getAttributeCount(), 1);
    EXPECT_STREQ(out->getAttributeName(0), "isAbsolute");
    EXPECT_STREQ(out->getAttributeTypeString(0), L"bool");
    EXPECT_FALSE(out->getBool("isAbsolute"));

    const core::CMatrix4* placement = force->getPlacement();
    out->setBool("isAbsolute", true);
    force->deserializeAttributes(out.get(), nullptr);
    EXPECT_TRUE(force->isAbsolute());
    // Reading the attribute changes the flag alone. The matrix in use is chosen by
    // setIsAbsolute(), so the old pointer stays until that is called.
    EXPECT_EQ(force->getPlacement(), placement);
}

TEST_F(ForceSceneNodeTest, SetIsAbsolutePointsAtTheParentsMatrices)
{
    open({{"g", "gravity", 0, false, floats({1.f, 0.f, 0.f})}});
    const scene::ISceneNode::Ptr node = build(0);
    auto* force = static_cast<CForceSceneNode*>(node.get());
    force->setIsAbsolute(true);
    // Without a parent the node's own matrix is used.
    EXPECT_EQ(force->getPlacement(), &force->getRelativeTransformation());

    boost::intrusive_ptr<scene::CEmptySceneNode> parent(new scene::CEmptySceneNode(0));
    parent->setPosition(1.f, 2.f, 3.f);
    parent->addChild(node);
    // Called again now that the node has a parent, because the choice of matrix depends on it: the
    // parent's relative matrix for an absolute force, its absolute one otherwise.
    force->setIsAbsolute(true);
    EXPECT_EQ(force->getPlacement(), &parent->getRelativeTransformation());
    EXPECT_EQ(force->getPlacement()->getTranslation(), core::vector3df(1.f, 2.f, 3.f));
    force->setIsAbsolute(false);
    EXPECT_EQ(force->getPlacement(), &parent->getAbsoluteTransformation());
    parent->removeAll();
}

TEST_F(ForceSceneNodeTest, EachAttachmentAddsAForceAndTheNodeTakesThemBackWhenDestroyed)
{
    open({{"g", "gravity", 0, false, floats({1.f, 0.f, 0.f})},
          {"d", "deflector", 2, false, floats({1.f, 0.f, 0.f, 0.f, 0.f, 10.f, 10.f})}});
    ParticleSystems::CParticleSystem* a = make();
    ParticleSystems::CParticleSystem* b = make();
    scene::ISceneNode::Ptr gravity = build(0);
    scene::ISceneNode::Ptr deflector = build(1);
    auto* deflectorForce = static_cast<CForceSceneNode*>(deflector.get());
    // The return value is the number of forces the system now has, which is why it climbs from 1
    // to 3 for a and starts again at 1 for b.
    EXPECT_EQ(deflectorForce->addForceToEmitter(*a), 1);
    EXPECT_EQ(static_cast<CForceSceneNode*>(gravity.get())->addForceToEmitter(*a), 2);
    // Two references to one node attach its force twice.
    EXPECT_EQ(static_cast<CForceSceneNode*>(gravity.get())->addForceToEmitter(*a), 3);
    EXPECT_EQ(static_cast<CForceSceneNode*>(gravity.get())->addForceToEmitter(*b), 1);
    // The deflector was added first, but after the reset it stands at index 2: forces are ordered
    // by priority and not by when they were added.
    a->reset();
    ASSERT_EQ(a->getForces().size(), 3u);
    EXPECT_EQ(a->getForces()[2]->m_Priority, 1); // the deflector after both gravities

    // The gravity node goes first: both systems lose its forces and keep stepping.
    gravity.reset();
    // Of the three forces both gravity attachments are gone, and only the deflector is left.
    ASSERT_EQ(a->getForces().size(), 1u);
    EXPECT_EQ(a->getForces()[0]->m_Priority, 1);
    EXPECT_TRUE(b->getForces().empty());
    step(a, 0.1f);
    step(b, 0.1f);

    // A system that goes first leaves nothing behind in the node.
    ParticleSystems::CParticleSystem* c = make();
    deflectorForce->addForceToEmitter(*c);
    // make() put c at the end of the fixture's list. It is taken off there and released from the
    // manager before the delete, so that neither keeps a pointer to freed memory.
    systems.pop_back();
    manager.releaseParticleSystem(c);
    delete c;
    // The deflector had forces in a and in c. With c already deleted, its destructor may touch a
    // only.
    deflector.reset();
    EXPECT_TRUE(a->getForces().empty());
}

} // namespace
