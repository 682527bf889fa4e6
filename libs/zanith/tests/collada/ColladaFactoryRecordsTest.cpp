/*
 * Lays out texture, LOD selector and IK solver records byte by byte, opens them as databases and
 * checks what the factory or the database makes of them, null answers for unusable records
 * included. A fixture writes each built database under the data folder and opens it by its name
 * there. Where a test writes the same file name again, it first unloads the loaded files, so that
 * the next case is read from its new contents.
 */
#include "SceneConstructionBuilders.h"
#include "TextureFileFixture.h"
#include "zanith/collada/CResFile.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/CProjectionBasedLODSelector.h"
#include "zanith/scene/CRangedBasedLODSelector.h"
#include "zanith/video/texture/ITexture.h"

#include <gtest/gtest.h>

using namespace zanith;
using namespace zanith::test;
using collada::CColladaDatabase;
using Record = SceneDatabaseBuilder::Record;

namespace {

// The file system, driver, folder and log helpers are inherited. Bases are constructed before
// members, so fileSystem already exists when resFiles is initialised from it.
struct ColladaFactoryRecordsTest : ::testing::Test, texturefiles::TextureFiles
{
    // The file goes below data/, but the database is opened by the name without that prefix, since
    // names are resolved from the data folder.
    CColladaDatabase open(const std::string& name, const SceneDatabaseBuilder& b)
    {
        folder.write("data/" + name, b.buildText());
        return CColladaDatabase(name.c_str());
    }

    boost::intrusive_ptr<collada::CResFileManager> resFiles{new collada::CResFileManager(fileSystem.get())};
    collada::CColladaFactory factory;
};

} // namespace

// An image is looked for beside the database first, then by its bare name;
// names that leave the data folders are refused.
TEST_F(ColladaFactoryRecordsTest, TexturesBesideTheDatabaseThenByBareName)
{
    ::mkdir(folder.path("data/models").c_str(), 0755);
    // Each picture exists in one place, skin.png beside the database and bare.png at the top, so
    // each can be found by just one of the two lookups.
    write("models/skin.png", texturefiles::pngFile(2, 2, 1));
    write("bare.png", texturefiles::pngFile(2, 2, 2));
    SceneDatabaseBuilder b;
    // Seen from models, ../bare.png names a picture that exists. Its null texture below, with the
    // logged line, therefore shows a refusal of the name and not a missing file.
    const char* names[] = {"skin.png", "bare.png", "../bare.png", "none.png"};
    // Four image entries of 12 bytes, with the name 8 bytes in: entry 2 starts at images + 24 and
    // its name reference lies at images + 32.
    const Record images = b.table(b.root(), 104, 4, 12);
    for (std::uint32_t i = 0; i < 4; ++i)
        b.string(images + 12 * i, 8, names[i]);
    const CColladaDatabase db = open("models/scene.bsdb", b);
    ASSERT_TRUE(db.getResFile());

    std::vector<boost::intrusive_ptr<video::ITexture>> textures;
    db.loadAllTextures(driver.get(), &textures);
    // A texture that fails to load still takes its slot as null, so positions in the vector match
    // the image entries.
    ASSERT_EQ(textures.size(), 4u);
    ASSERT_TRUE(textures[0]);
    EXPECT_NE(std::string(textures[0]->getName()).find("models/skin.png"), std::string::npos);
    ASSERT_TRUE(textures[1]);
    EXPECT_EQ(std::string(textures[1]->getName()).find("models"), std::string::npos);
    EXPECT_FALSE(textures[2]);
    EXPECT_TRUE(logged("Scene database name refused: ../bare.png"));
    EXPECT_FALSE(textures[3]);
}

TEST_F(ColladaFactoryRecordsTest, LODSelectorsFromTheirRecords)
{
    struct Case
    {
        const char* what;
        std::uint32_t kind;
        std::uint32_t count;
        bool arraysInFile;
        // Zero can stand for no selector just as long as neither selector type has the code 0; the
        // loop below branches on it.
        std::uint32_t type; // 0: none
    };
    // A selector of n levels has n - 1 thresholds and n - 1 offsets: three levels use all four
    // floats written below, and one level uses none and is still valid. Count 0 must give no
    // selector, as n - 1 would wrap round in unsigned arithmetic.
    const Case cases[] = {
        {"ranged", 0, 3, true, scene::ELODT_RANGED},
        {"projection", 1, 3, true, scene::ELODT_PROJECTION},
        {"single level", 0, 1, true, scene::ELODT_RANGED},
        {"other kind", 2, 3, true, 0},
        {"count 0", 0, 0, true, 0},
        {"arrays outside the file", 0, 3, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SceneDatabaseBuilder b;
        const Record controller = b.table(b.root(), 144, 1, 12);
        b.u32(controller, 0, 3);
        b.string(controller, 4, "sel");
        const Record data = b.add(12);
        b.relative(controller, 8, data);
        b.u32(data, 0, test.kind);
        b.u32(data, 4, test.count);
        if (test.arraysInFile) {
            const Record arrays = b.add(16);
            b.f32(arrays, 0, 10.0f);
            b.f32(arrays, 4, 20.0f);
            b.f32(arrays, 8, 1.0f);
            b.f32(arrays, 12, 2.0f);
            b.relative(data, 8, arrays);
        } else {
            // Written as a raw number instead of a reference to a record: 0x100000 is 1,048,576
            // bytes, far beyond the end of this small file.
            b.i32(data, 8, 0x100000);
        }
        const CColladaDatabase db = open("lod.bsdb", b);
        const auto selector = factory.createLODSelector(db, db.findController("sel"));
        if (!test.type) {
            EXPECT_FALSE(selector);
        } else {
            ASSERT_TRUE(selector);
            EXPECT_EQ(selector->getType(), test.type);
            EXPECT_EQ(selector->getLevelCount(), test.count);
        }
        resFiles->unloadAll();
    }
    // The thresholds come in order, then the offsets.
    SceneDatabaseBuilder b;
    const Record controller = b.table(b.root(), 144, 1, 12);
    b.string(controller, 4, "sel");
    const Record data = b.add(12);
    b.relative(controller, 8, data);
    // The kind word at offset 0 is left as the builder made it, and the cast below expects it to
    // read as 0, the ranged kind.
    b.u32(data, 4, 3);
    const Record arrays = b.add(16);
    b.f32(arrays, 0, 10.0f);
    b.f32(arrays, 4, 20.0f);
    b.f32(arrays, 8, 1.0f);
    b.f32(arrays, 12, 2.0f);
    b.relative(data, 8, arrays);
    const CColladaDatabase db = open("ranged.bsdb", b);
    const auto selector = factory.createLODSelector(db, db.findController("sel"));
    auto* ranged = dynamic_cast<scene::CRangedBasedLODSelector*>(selector.get());
    ASSERT_TRUE(ranged);
    // With three levels the first two floats are thresholds. Taking the offsets first would give 1
    // and 2 here instead.
    EXPECT_EQ(ranged->getThresholds(), (std::vector<float>{10.0f, 20.0f}));
}

// Joint limits from the file: only enabled entries for joints and axes the
// solver has and enables, with an axis record of kind 1; the limits are kept
// inside the defaults.
TEST_F(ColladaFactoryRecordsTest, IKSolversFromTheirRecords)
{
    // Builds a database with one solver. The arguments vary what decides whether it is made and
    // limited: the solver's word at offset 8, the kind of its chain, and whether the node "hand"
    // that the data names exists.
    auto build = [&](std::uint32_t third, std::uint32_t chainKind, bool withNode) {
        SceneDatabaseBuilder b;
        if (withNode)
            writeNode(b, visualScene(b, "vs", "Main", 1), {"hand", "Hand"});
        const Record solver = b.table(b.root(), 88, 1, 16);
        b.string(solver, 0, "arm");
        b.u32(solver, 8, third);
        const Record chain = b.add(16);
        b.relative(solver, 12, chain);
        b.u32(chain, 0, chainKind);
        const Record data = b.add(16);
        b.relative(chain, 4, data);
        b.u32(data, 0, 1);
        b.string(data, 4, "hand");
        // Axis records: joint 1 axis 0 of kind 1 along (0, 0, 2); joint 2 axis 1 of kind 0.
        const Record joints = b.table(chain, 8, 3, 8);
        for (std::uint32_t j = 0; j < 3; ++j) {
            // Each joint points to three axis records of 24 bytes, with the kind at 0 and the
            // vector at 4, 8 and 12, so the 2.0 written below is the z part.
            const Record axes = b.table(joints + 8 * j, 0, 3, 24);
            if (j == 1) {
                b.u32(axes, 0, 1);
                b.f32(axes, 12, 2.0f);
            }
        }
        struct Entry
        {
            std::uint8_t enabled, flag, joint, axis;
            float minimum, maximum;
        };
        // Just the first entry may take effect. The second and last meet axis records of kind 0,
        // the third names joint 7 and the fourth axis 5, both out of range, and the fifth is not
        // enabled.
        const Entry entries[] = {{1, 1, 1, 0, -10.0f, 0.5f}, {1, 0, 1, 1, -1, 1}, {1, 0, 7, 0, -1, 1},
                                 {1, 0, 0, 5, -1, 1},         {0, 0, 2, 0, -1, 1}, {1, 0, 2, 1, -1, 1}};
        const Record first = b.table(data, 8, 6, 12);
        for (std::uint32_t i = 0; i < 6; ++i) {
            const Entry& e = entries[i];
            b.u8(first + 12 * i, 0, e.enabled);
            b.u8(first + 12 * i, 1, e.flag);
            b.u8(first + 12 * i, 2, e.joint);
            b.u8(first + 12 * i, 3, e.axis);
            b.f32(first + 12 * i, 4, e.minimum);
            b.f32(first + 12 * i, 8, e.maximum);
        }
        return b;
    };
    {
        const CColladaDatabase db = open("ik.bsdb", build(0, 1, true));
        const auto solver = factory.createIKSolver(db, db.getIKSolver(0));
        ASSERT_TRUE(solver);
        // The solver is named after its target node, not after its own record, which says "arm".
        EXPECT_STREQ(solver->getName(), "hand");
        const scene::CIKSolver defaults("hand", scene::CIKSolver::TwoBoneLimb);
        const scene::SIKAxisConstraint& hinge = solver->getJointConstraint(1, 0);
        EXPECT_TRUE(hinge.locked);
        // The vector (0, 0, 2) in the file comes back with length 1. Of the limits -10 and 0.5,
        // the first lies below the default range and is raised to 0, while the second is kept.
        EXPECT_EQ(hinge.axis, core::vector3df(0, 0, 1));
        EXPECT_EQ(hinge.limitMin, 0.0f);
        EXPECT_EQ(hinge.limitMax, 0.5f);
        // Every other axis keeps its defaults.
        for (std::uint32_t j = 0; j < 3; ++j)
            for (std::uint32_t a = 0; a < 3; ++a) {
                if (j == 1 && a == 0)
                    continue;
                // The cast only lets the accessor be called on the const object; nothing is
                // written through the reference.
                auto& expected = const_cast<scene::CIKSolver&>(defaults).getJointConstraint(j, a);
                const auto& actual = solver->getJointConstraint(j, a);
                EXPECT_EQ(actual.limitMin, expected.limitMin) << j << "/" << a;
                EXPECT_EQ(actual.limitMax, expected.limitMax) << j << "/" << a;
                EXPECT_EQ(actual.axis, expected.axis) << j << "/" << a;
            }
        resFiles->unloadAll();
    }
    {
        // Without the target node the solver keeps its defaults.
        const CColladaDatabase db = open("ik.bsdb", build(0, 1, false));
        const auto solver = factory.createIKSolver(db, db.getIKSolver(0));
        ASSERT_TRUE(solver);
        EXPECT_FALSE(solver->getJointConstraint(1, 0).locked);
        resFiles->unloadAll();
    }
    // Each pair differs in one value from the good build (0, 1), so each value by itself is shown
    // to prevent a solver.
    for (auto [third, kind] : {std::pair<std::uint32_t, std::uint32_t>{1, 1}, {0, 2}}) {
        const CColladaDatabase db = open("ik.bsdb", build(third, kind, true));
        EXPECT_FALSE(factory.createIKSolver(db, db.getIKSolver(0)));
        resFiles->unloadAll();
    }
}
