/*
 * Checks the engine factory's own answers, without a device or a driver: its fixed defaults, the
 * nodes and lights it builds, the choice of technique, the shader header text and the loading of
 * animation libraries. Tests lay out records with a builder and keep their positions, open the
 * file through the fixture, and turn those positions into records of the loaded file to hand to
 * the factory. The shader flags are static members of the factory, so the fixture resets them
 * after each test.
 */
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CColladaFactory.h"
#include "zanith/collada/CLightSceneNode.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/CRootSceneNode.h"
#include "zanith/collada/CSceneNode.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/IMesh.h"
#include "zanith/scene/ISceneNode.h"
#include "zanith/scene/ISceneNodeAnimator.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// The member order matters: the file system is built on frameworkFs and the manager on the file
// system, so each must be declared after what it uses. Destruction runs the other way round.
struct ColladaFactoryTest : ::testing::Test
{
    ColladaFactoryTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
    }
    ~ColladaFactoryTest() override
    {
        // These flags outlive the fixture. The shader header test ends with g_maliGPU set, which
        // would otherwise change the header text in later tests of the same process.
        CColladaFactory::g_useColorCorrection = false;
        CColladaFactory::g_useMediumpPrecision = false;
        CColladaFactory::g_maliGPU = false;
        // Released by hand so that the manager is gone before the checker's shared state is
        // cleared.
        manager.reset();
        brum::CrcChecker::Clear();
    }

    CColladaDatabase open(const std::string& name, const SceneDatabaseBuilder& b)
    {
        folder.write(name, b.buildText());
        return CColladaDatabase(name.c_str());
    }
    // The builder's positions are offsets from the start of the data, so advancing the root by one
    // gives the matching record in the loaded file. Callers working with a whole record pass its
    // full length as size.
    static res::SRecord recordAt(const CColladaDatabase& db, Record r, std::uint32_t size = 4)
    {
        return db.getRoot().advance(r, size);
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
    CColladaFactory factory;
};

} // namespace

TEST_F(ColladaFactoryTest, DefaultAnswers)
{
    const CColladaDatabase db = open("a.bsdb", SceneDatabaseBuilder());
    // A null record together with an empty database: the answers below cannot depend on file
    // contents, and the calls must cope with having none.
    const res::SRecord none;
    EXPECT_FALSE(factory.getReservedFlagA() || factory.getReservedFlagB() || factory.getReservedFlagC() ||
                 factory.getReservedFlagD() || factory.getReservedFlagE());
    for (const CColladaFactory::SMeshBufferConfig& c :
         {factory.getMeshVertexBufferConfig(db, none), factory.getMeshIndexBufferConfig(db, none)}) {
        EXPECT_EQ(c.Usage, 4u);
        EXPECT_FALSE(c.BindOnCreate);
        EXPECT_EQ(c.Target, 6u);
    }
    for (const CColladaFactory::SSkinnedBufferConfig& c :
         {factory.getControllerBufferConfig(db, none), factory.getModularSkinBufferConfig(db, none),
          factory.getExtraBufferConfig(db, none)}) {
        EXPECT_EQ(c.Usage, 2u);
        EXPECT_EQ(c.Second, 2u);
        EXPECT_FALSE(c.Flag);
    }
    EXPECT_TRUE(factory.loadExternalFiles(db));
    EXPECT_TRUE(factory.useSharedMeshBuffers(db, none));
    EXPECT_TRUE(factory.getControllerBufferSwitch(db, none));
    EXPECT_TRUE(factory.getModularSkinBufferSwitch(db, none));
    EXPECT_TRUE(factory.getEmitterBufferSwitch(db, none));
    EXPECT_TRUE(factory.mergeSingleInstanceNodes(db, none));
    EXPECT_TRUE(factory.attachExternalAnimatorSets());
    EXPECT_FALSE(factory.useImageLoadFlags(db, none));
    EXPECT_EQ(factory.getExternalSceneFlags(db, db, 0), 1u);
    // 6 is binary 110 and comes back as 111, so the caller's bits 1 and 2 are kept while bit 0 is
    // added.
    EXPECT_EQ(factory.getExternalSceneFlags(db, db, 6), 7u);
    // The effect name comes back as it is; the file name has no part in the answer.
    EXPECT_EQ(factory.getMaterialRendererName(db, "effect", "file.bsdb"), "effect");

    CColladaFactory::SSamplerOverride sampler;
    factory.overrideSamplerState(db, nullptr, sampler);
    EXPECT_EQ(sampler.Values[0], 255u);
}

TEST_F(ColladaFactoryTest, CreatesDatabaseNodesAndLights)
{
    SceneDatabaseBuilder b;
    const Record node = b.add(CSceneNode::RecordSize);
    b.string(node, 0, "uid");
    b.string(node, 4, "name");
    b.u32(node, 52, 1);
    const Record light = b.add(CLightSceneNode::RecordSize);
    b.string(light, 0, "lamp");
    b.i32(light, 8, 3);
    const CColladaDatabase db = open("a.bsdb", b);
    ASSERT_TRUE(db.getResFile());

    // Starts false, so a true value afterwards could come only from the factory asking for the
    // node to be skipped.
    bool skip = false;
    const boost::intrusive_ptr<CSceneNode> created =
        factory.createSceneNode(db, recordAt(db, node, CSceneNode::RecordSize), &skip);
    ASSERT_TRUE(created);
    EXPECT_FALSE(skip);
    EXPECT_STREQ(created->getUID(), "uid");
    EXPECT_STREQ(created->getName(), "name");
    // The node's database handle keeps the file loaded.
    EXPECT_EQ(created->getDatabase().getResFile(), db.getResFile());

    const boost::intrusive_ptr<CLightSceneNode> lamp =
        factory.createLightSceneNode(db, recordAt(db, light, CLightSceneNode::RecordSize));
    ASSERT_TRUE(lamp);
    EXPECT_STREQ(lamp->getUID(), "lamp");
    // The 3 written at offset 8 of the light record selects the directional type.
    EXPECT_EQ(lamp->getLight()->Type, video::ELT_DIRECTIONAL);
    // A null record gives no light at all, not one with default values.
    EXPECT_FALSE(factory.createLightSceneNode(db, res::SRecord()));
}

TEST_F(ColladaFactoryTest, TechniqueSelectionTakesTheLowEndRow)
{
    // Profile blocks: one with rows "HighEnd", "LowEnd" and two columns, one
    // without a "LowEnd" row, one without a selection table.
    SceneDatabaseBuilder b;
    // Lays out one 48-byte block: row names at 0x18, column names at 0x20, the presence word at
    // 0x28 and the reference to the technique bytes at 0x2C.
    auto profile = [&](const std::vector<std::string>& rows, bool present) {
        const Record block = b.add(48);
        const Record names = b.table(block, 0x18, static_cast<std::uint32_t>(rows.size()), 4);
        for (std::size_t i = 0; i < rows.size(); ++i)
            b.string(names + 4 * static_cast<std::uint32_t>(i), 0, rows[i]);
        const Record columns = b.table(block, 0x20, 2, 4);
        b.string(columns, 0, "opaque");
        b.string(columns + 4, 0, "shadow");
        b.u32(block, 0x28, present ? 1 : 0);
        const Record bytes = b.add(4 * static_cast<std::uint32_t>(rows.size()));
        // The bytes go row by row with two columns, counting from 10. Two rows give 10, 11 for row
        // 0 and 12, 13 for row 1, so a value tells which cell it was read from.
        for (std::uint32_t i = 0; i < 2 * rows.size(); ++i)
            b.u8(bytes, i, static_cast<std::uint8_t>(10 + i));
        b.relative(block, 0x2C, bytes);
        return block;
    };
    const Record lowEnd = profile({"HighEnd", "LowEnd"}, true);
    const Record noLowEnd = profile({"HighEnd", "Mid"}, true);
    const Record absent = profile({"LowEnd"}, false);
    const CColladaDatabase db = open("a.bsdb", b);
    ASSERT_TRUE(db.getResFile());
    const res::SRecord effect;

    EXPECT_EQ(factory.selectTechnique(db, effect, recordAt(db, lowEnd, 48)), 1u);
    // Without a "LowEnd" row the choice falls back to the first row.
    EXPECT_EQ(factory.selectTechnique(db, effect, recordAt(db, noLowEnd, 48)), 0u);

    CColladaFactory::SPassSelection selection;
    factory.getTechniqueSelection(db, effect, recordAt(db, lowEnd, 48), selection);
    EXPECT_EQ(selection.Names, (std::vector<std::string>{"opaque", "shadow"}));
    // "LowEnd" is row 1, so its cells are bytes 2 and 3 of the table, holding 12 and 13.
    EXPECT_EQ(selection.Techniques, (std::vector<std::uint8_t>{12, 13}));
    // The selection is still filled from the call above, so finding it empty shows that old
    // contents are cleared. This block does have a "LowEnd" row; the zero presence word alone
    // makes the result empty.
    factory.getTechniqueSelection(db, effect, recordAt(db, absent, 48), selection);
    EXPECT_TRUE(selection.Names.empty());
    EXPECT_TRUE(selection.Techniques.empty());
}

TEST_F(ColladaFactoryTest, ShaderHeaderAppendsTheDefinesOfTheSetFlags)
{
    SceneDatabaseBuilder b;
    const Record pass = b.add(116);
    b.string(pass, 0x0C, "#define VS");
    b.string(pass, 0x18, "#define FS");
    const CColladaDatabase db = open("a.bsdb", b);
    const res::SRecord pr = recordAt(db, pass, 116);

    struct SCase
    {
        bool colour, mediump, mali;
        const char* vertex;
        const char* fragment;
    };
    // The order of the defines is fixed: colour correction, then medium precision, then Mali. The
    // fragment text gets SPLIT_ALPHA whatever the flags are, between the first two, and its
    // #ifndef allows for a pass header that already defines it.
    const SCase cases[] = {
        {false, false, false, "#define VS", "#define FS\n#ifndef SPLIT_ALPHA\n#define SPLIT_ALPHA\n#endif"},
        {true, true, true, "#define VS\n#define USE_COLOR_CORRECTION\n#define USE_MEDIUMP_PRECISION\n#define MALI",
         "#define FS\n#define USE_COLOR_CORRECTION\n#ifndef SPLIT_ALPHA\n#define SPLIT_ALPHA\n#endif"
         "\n#define USE_MEDIUMP_PRECISION\n#define MALI"},
        {false, false, true, "#define VS\n#define MALI",
         "#define FS\n#ifndef SPLIT_ALPHA\n#define SPLIT_ALPHA\n#endif\n#define MALI"},
    };
    for (const SCase& c : cases) {
        CColladaFactory::g_useColorCorrection = c.colour;
        CColladaFactory::g_useMediumpPrecision = c.mediump;
        CColladaFactory::g_maliGPU = c.mali;
        // Starting from "old" shows that the header replaces the strings' former text instead of
        // adding to it.
        std::string vertex = "old", fragment = "old";
        factory.getShaderHeader(db, res::SRecord(), res::SRecord(), pr, vertex, fragment);
        EXPECT_EQ(vertex, c.vertex);
        EXPECT_EQ(fragment, c.fragment);
    }
}

TEST_F(ColladaFactoryTest, AnimationSetLibrariesResolveInsideTheDatabaseFolder)
{
    // A library with an empty table is enough, as the test is about which names are opened and not
    // about their animations.
    SceneDatabaseBuilder library;
    library.table(library.root(), 36, 0, 32);
    folder.write("anim.bsdb", library.buildText());

    SceneDatabaseBuilder b;
    const Record set = b.add(44);
    // Entries are 8 bytes long with the file name at offset 4, so the three names lie at entries +
    // 4, + 12 and + 20.
    const Record entries = b.table(set, 4, 3, 8);
    b.string(entries, 4, "anim.bsdb");
    b.string(entries + 8, 4, "../anim.bsdb");
    b.string(entries + 16, 4, "missing.bsdb");
    const CColladaDatabase db = open("a.bsdb", b);
    ASSERT_TRUE(db.getResFile());

    const boost::intrusive_ptr<CAnimationSet> animations = factory.createAnimationSet(db, recordAt(db, set, 44));
    ASSERT_TRUE(animations);
    // Refused and missing libraries are left out rather than kept as empty slots, so an index into
    // Libraries need not match the index of the record's entry.
    ASSERT_EQ(animations->Libraries.size(), 1u);
    EXPECT_EQ(animations->Libraries[0].getResFile()->getPath(), fileSystem->getAbsolutePath("anim.bsdb"));
    bool refused = false;
    // Searches the whole log, since opening the files may write other lines before or after this
    // one.
    for (const auto& line : log.lines)
        refused = refused || (line.first.find("Scene database name refused: ../anim.bsdb") != std::string::npos &&
                              line.second == 3);
    EXPECT_TRUE(refused);
}

TEST_F(ColladaFactoryTest, OperationsOfKindsNotYetBuiltAnswerNothing)
{
    const CColladaDatabase db = open("a.bsdb", SceneDatabaseBuilder());
    const res::SRecord none;
    // The root is the exception in this test: even an empty database gets one, with the path of
    // its file as UID.
    const auto root = factory.createRootSceneNode(db);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getType(), scene::makeTypeCode('d', 'a', 'e', 'r'));
    EXPECT_EQ(std::string(root->getUID()), db.getResFile()->getPath());
    EXPECT_FALSE(factory.createMesh(db, nullptr, none));
    EXPECT_FALSE(factory.createAnimator(db, nullptr, none));
    EXPECT_FALSE(factory.createLODSelector(db, none));
    // This fixture creates no device, so there is no scene to search and the reference must end in
    // null.
    EXPECT_FALSE(factory.resolveMaterialLight(db, nullptr, 0, 0, "file#lamp"));
}
