/*
 * Tests the database handle on top of the resource manager: sharing and unloading of files,
 * lookups by index and id, resolving animation targets, and the preparation that links a loaded
 * file to its own records and to other files. Each test builds its files byte by byte with the
 * scene builder, writes them to a temporary folder and opens them by name. The expected records
 * are then reached by walking the same offsets in the loaded file, so the offsets used for writing
 * and for checking have to agree. A logger and a streaming manager that record their calls show
 * the side effects.
 */
#include "RecordingLogger.h"
#include "SceneDatabaseBuilder.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CMaterialParameterTracks.h"
#include "zanith/collada/animation/CAnimationStreamingManager.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;

namespace {

// Records the files whose streamed data it is asked to drop.
struct SRecordingStreamingManager : CAnimationStreamingManager
{
    // Keeps the identities in order of arrival, repeats included, so a test can check both that a
    // drop happened and which file it was for.
    void removeFileFromCache(std::uint32_t identity) override { removed.push_back(identity); }
    std::vector<std::uint32_t> removed;
};

struct ColladaDatabaseTest : ::testing::Test
{
    ColladaDatabaseTest()
    {
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        ::mkdir(folder.path("levels").c_str(), 0755);
    }
    ~ColladaDatabaseTest() override
    {
        // Members are destroyed in reverse order, which would take the logger and the streaming
        // manager away first. Dropping the manager here lets it unload files while both still
        // exist.
        manager.reset();
        brum::CrcChecker::Clear();
    }

    void write(const std::string& name, const SceneDatabaseBuilder& b) const { folder.write(name, b.buildText()); }
    // The manager finds files by absolute path, and log messages name them that way too.
    std::string path(const std::string& name) const { return fileSystem->getAbsolutePath(name); }
    // Returns the messages at or above a level, each as text and level, in the order they were
    // logged.
    std::vector<std::pair<std::string, std::int32_t>> linesFrom(std::int32_t level) const
    {
        std::vector<std::pair<std::string, std::int32_t>> out;
        for (const auto& line : log.lines)
            if (line.second >= level)
                out.push_back(line);
        return out;
    }

    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    SRecordingStreamingManager streaming;
    RecordingLogger log;
};

// An 80-byte node with an id and the given number of children; answers the first child.
Record node(SceneDatabaseBuilder& b, Record at, const std::string& id, std::uint32_t children = 0)
{
    b.string(at, 0, id);
    b.i32(at, 52, 1);
    // The child table is at byte 56 with 80 bytes per node, so the second child is the returned
    // record plus 80.
    return b.table(at, 56, children, 80);
}

// A 12-byte target description.
Record target(SceneDatabaseBuilder& b, const std::string& id, std::uint32_t type, std::uint8_t extra = 0)
{
    const Record t = b.add(12);
    b.string(t, 0, id);
    b.u32(t, 4, type);
    // Byte 8 holds a small number for some types, such as the index of a morph weight. For a
    // material parameter the same place holds a name instead, which the caller writes over it.
    b.u8(t, 8, extra);
    return t;
}

// A scene with a visual scene of nested nodes, cameras, lights, a morph controller,
// materials with a parameter, animations on several targets and animation blocks.
struct SScene
{
    SScene()
    {
        // Byte 176 of the root holds the visual scenes, 16 bytes each, with the id at byte 0 and
        // the root nodes at byte 8.
        const Record scene = b.table(b.root(), 176, 1, 16);
        b.string(scene, 0, "scene");
        const Record roots = b.table(scene, 8, 2, 80);
        // The id "same" is used twice on purpose, once below the first root and once as the second
        // root, so that a lookup shows the order of its search.
        const Record child = node(b, roots, "first", 1);
        node(b, child, "same");
        node(b, roots + 80, "same");
        // A node reference on the second root, naming "first".
        const Record instance = b.table(roots + 80, 64, 1, 8);
        // The instance kind 10 marks a node reference. Its data is linked from byte 4 and holds
        // the url at its own byte 4.
        b.u32(instance, 0, 10);
        reference = b.add(8);
        b.string(reference, 4, "#first");
        b.relative(instance, 4, reference);

        const Record camera = b.table(b.root(), 80, 1, 52);
        b.string(camera, 0, "cam");
        const Record light = b.table(b.root(), 96, 1, 48);
        b.string(light, 0, "lamp");

        // A controller is 12 bytes: its kind, its id at byte 4 and a link to its data at byte 8.
        // Lookups by id must therefore not read byte 0 as they do for cameras or lights.
        const Record controllers = b.table(b.root(), 144, 2, 12);
        b.u32(controllers, 0, 0);
        b.string(controllers, 4, "skin");
        b.u32(controllers + 12, 0, 1);
        b.string(controllers + 12, 4, "morph");
        morphData = b.add(32);
        b.relative(controllers + 12, 8, morphData);
        b.table(morphData, 24, 2, 4);  // two weights
        // The targets are indices into the geometry table, which gets two entries below. Index 1
        // is the last valid one and 5 lies outside.
        const Record targets = b.table(morphData, 16, 2, 4);
        b.u32(targets, 0, 1);
        b.u32(targets + 4, 0, 5);
        b.table(b.root(), 132, 2, 16);

        const Record materials = b.table(b.root(), 120, 1, 36);
        b.string(materials, 0, "mat");
        b.i32(materials, 24, 0);
        const Record parameter = b.table(materials, 16, 1, 24);
        b.string(parameter, 0, "diffuse");
        // The parameter links to its value from byte 20; this is the memory a material animation
        // writes to.
        parameterValue = b.add(16);
        b.relative(parameter, 20, parameterValue);

        const Record effects = b.table(b.root(), 112, 1, 260);
        b.string(effects, 0, "mat");  // a material and an effect of one name

        // Animations: position X of "same", rotation of "first", a morph weight, a
        // material parameter, and an emitter parameter.
        const Record animations = b.table(b.root(), 36, 5, 32);
        const Record targets5[] = {target(b, "same", 2), target(b, "first", 5), target(b, "morph", 18, 1),
                                   target(b, "mat", 109), target(b, "emit", 37, 3)};
        // For a material target byte 8 is the parameter's name, so this replaces the number that
        // target() wrote.
        b.string(targets5[3], 8, "diffuse");
        for (int i = 0; i < 5; ++i) {
            animation[i] = animations + 32 * i;
            b.relative(animation[i], 16, targets5[i]);
        }
        // The first animation gets key data marked as quantised but no scale or bias arrays, which
        // is the case in which no applier can be given.
        const Record keys = b.add(4);
        b.u32(keys, 0, 1);
        b.relative(animation[0], 28, keys);
        const Record value = b.add(24);
        b.u32(value, 16, 6);
        // Three components per key, which selects the applier that writes a whole three-float
        // parameter.
        b.u32(value, 20, 3);
        b.relative(animation[3], 8, value);

        // The root links to a small holder, and the holder has the table of four blocks. Start
        // frames ascend in steps of ten, as the search by frame expects.
        const Record blocks = b.add(8);
        b.relative(b.root(), 48, blocks);
        const Record block = b.table(blocks, 0, 4, 28);
        const std::int32_t starts[] = {0, 10, 20, 30};
        for (int i = 0; i < 4; ++i)
            b.i32(block + 28 * i, 0, starts[i]);
    }

    SceneDatabaseBuilder b;
    Record reference = 0, morphData = 0, parameterValue = 0;
    Record animation[5] = {};
};

} // namespace

// Handles on one path share a single loaded file, and the file goes when the last of them does.
TEST_F(ColladaDatabaseTest, LastHandleUnloadsTheFile)
{
    write("a.bsdb", SceneDatabaseBuilder());
    std::uint32_t identity = 0;
    {
        CColladaDatabase first("a.bsdb");
        ASSERT_TRUE(first.getResFile());
        // Kept as a number because the file it belongs to is gone when the recorded drops are
        // checked.
        identity = first.getResFile()->getIdentity();
        {
            CColladaDatabase second("a.bsdb");
            EXPECT_EQ(second.getResFile(), first.getResFile());
        }
        EXPECT_TRUE(manager->find(path("a.bsdb")));
        EXPECT_TRUE(streaming.removed.empty());

        CColladaDatabase assigned("a.bsdb");
        // Assigning a handle on a file that does not exist gives up the old share. The result is
        // empty, while "first" still keeps the file loaded.
        assigned = CColladaDatabase("missing.bsdb");
        EXPECT_FALSE(assigned.getResFile());
        EXPECT_TRUE(manager->find(path("a.bsdb")));
    }
    EXPECT_FALSE(manager->find(path("a.bsdb")));
    // Both the last handle and the manager's unload drop the file's streamed data.
    ASSERT_FALSE(streaming.removed.empty());
    for (std::uint32_t removed : streaming.removed)
        EXPECT_EQ(removed, identity);
}

TEST_F(ColladaDatabaseTest, LookupsByIndexAndId)
{
    SScene s;
    write("scene.bsdb", s.b);
    CColladaDatabase db("scene.bsdb");
    ASSERT_TRUE(db.getResFile());
    EXPECT_STREQ(db.getVersion(), "0,0,0,872");

    EXPECT_TRUE(db.getCamera(0));
    // One camera was written, so index 1 is the first one out of range; it gives an empty record
    // and not an error.
    EXPECT_FALSE(db.getCamera(1));
    EXPECT_FALSE(db.getImage(0));
    EXPECT_FALSE(db.getVisualScene(1));
    EXPECT_EQ(db.findController("morph"), db.getController(1));  // id at byte 4
    // Ids are compared with case, and a null id on the next line finds nothing.
    EXPECT_FALSE(db.findController("Morph"));
    EXPECT_FALSE(db.findLight(nullptr));

    // The mask works in both directions: it goes in as the kinds to search and comes back as the
    // kind that was found.
    std::uint32_t mask = CColladaDatabase::ERK_EFFECT;
    EXPECT_EQ(db.findAny("mat", mask), db.getEffect(0u));
    EXPECT_EQ(mask, 8u);
    mask = CColladaDatabase::ERK_MATERIAL | CColladaDatabase::ERK_EFFECT;
    EXPECT_EQ(db.findAny("mat", mask), db.getEffect(0u));  // effects come first
    EXPECT_EQ(mask, 8u);
    // A search that finds nothing leaves 32 in the mask, so the empty record and not the mask
    // tells a miss from a hit.
    mask = CColladaDatabase::ERK_GEOMETRY;
    EXPECT_FALSE(db.findAny("mat", mask));
    EXPECT_EQ(mask, 32u);

    // Depth-first: the child of the first root comes before the second root.
    const res::SRecord roots = db.getVisualScene(0);
    EXPECT_EQ(db.findNode("same"), roots.table(8, 80)[0].table(56, 80)[0]);
    // The id is given without "#" although the reference stores "#first". No reference names
    // "same", even though nodes of that id exist.
    EXPECT_EQ(db.findNodeReference("first").string(4), std::string("#first"));
    EXPECT_FALSE(db.findNodeReference("same"));

    struct
    {
        std::int32_t frame;
        std::int32_t start;
    } blocks[] = {{-5, 0}, {0, 0}, {9, 0}, {10, 10}, {25, 20}, {1000, 30}};
    for (const auto& c : blocks)
        EXPECT_EQ(db.getAnimationBlock(c.frame).i32(0), c.start) << c.frame;
}

TEST_F(ColladaDatabaseTest, AnimationTargetsAndAppliers)
{
    SScene s;
    write("scene.bsdb", s.b);
    CColladaDatabase db("scene.bsdb");
    const res::SRecord same = db.findNode("same");
    // One variable serves all the cases, so a failed lookup has to reset it to null, or the
    // pointer of the case before would remain.
    const void* value = nullptr;

    // The expected addresses give the node layout: position at byte 12, rotation at 24, scale at
    // 40 and a flag at 52.
    struct
    {
        const char* id;
        std::uint32_t type;
        // For a morph target this is the index of the weight. With two weights, 1 is the last
        // valid index and 2 is refused.
        std::uint32_t extra;
        const char* name;
        const void* expected;
    } cases[] = {
        {"same", 3, 0, nullptr, same.getData() + 12},
        {"same", 7, 0, nullptr, same.getData() + 24},
        {"same", 11, 0, nullptr, same.getData() + 40},
        {"same", 24, 0, nullptr, same.getData() + 52},
        {"cam", 16, 0, nullptr, db.getCamera(0).getData() + 16},
        {"lamp", 20, 0, nullptr, db.getLight(0).getData() + 16},
        {"morph", 18, 1, nullptr, db.getController(1).relative(8).table(24, 4)[1].getData()},
        {"morph", 18, 2, nullptr, nullptr},  // beyond the weights: never written
        {"mat", 109, 0, "diffuse", db.getMaterial(0).table(16, 24)[0].relative(20).getData()},
        {"mat", 109, 0, "specular", nullptr},
        {"same", 21, 0, nullptr, nullptr},
        {"nobody", 3, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.id);
        EXPECT_EQ(db.resolveTarget(c.id, c.type, value, c.extra, c.name), c.expected != nullptr);
        EXPECT_EQ(value, c.expected);
    }
    // Unknown ids, unknown parameters and unsuitable types fail without a message. Only a missing
    // material is reported, as checked further down.
    EXPECT_TRUE(log.lines.empty());

    // This id is not in the scene, yet it resolves to values of its own: a position that starts at
    // zero and a rotation whose fourth component is 1, the identity quaternion.
    ASSERT_TRUE(db.resolveTarget(ZanithMotionNodeUID, 2, value, 0));
    EXPECT_EQ(static_cast<const float*>(value)[0], 0.f);
    ASSERT_TRUE(db.resolveTarget(ZanithMotionNodeUID, 5, value, 0));
    EXPECT_EQ(static_cast<const float*>(value)[3], 1.f);

    EXPECT_FALSE(db.resolveTarget("nomat", 109, value, 0, "diffuse"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::make_pair("database " + path("scene.bsdb") + ": material \"nomat\" not found", 2));

    // Matching rules of targets.
    EXPECT_EQ(db.findAnimationForTarget("first", 9, 0), db.getAnimation(1));
    EXPECT_EQ(db.findAnimationForTarget("same", 4, 0), db.getAnimation(0));
    EXPECT_EQ(db.findAnimationForTarget("mat", 109, 0, "diffuse"), db.getAnimation(3));
    EXPECT_FALSE(db.findAnimationForTarget("mat", 109, 0, "specular"));
    EXPECT_EQ(db.findAnimationForTarget("emit", 37, 3), db.getAnimation(4));
    EXPECT_FALSE(db.findAnimationForTarget("emit", 37, 4));
    // An animation record can itself serve as the request; its own target then leads back to it.
    EXPECT_EQ(db.findAnimationForAnimation(db.getAnimation(2)), db.getAnimation(2));

    // Appliers: the rotation track gets the shared rotation applier; the
    // position-x track, quantised without scale and bias arrays, gets none; the
    // material track (three floats per key) gets the whole float[3] member; the
    // emitter component track without a default value gets none.
    const IAnimationTrackEx* rotation = db.getTrackApplier(db.getAnimation(1));
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->getTypeMask(), 0x40u);
    EXPECT_EQ(rotation, db.getTrackApplier(db.getAnimation(1)));
    // Drops the message about the missing material, so that the count below covers this one
    // refusal.
    log.lines.clear();
    EXPECT_FALSE(db.getTrackApplier(db.getAnimation(0)));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(db.getTrackApplier(db.getAnimation(3)), &animation_track::CMaterialFloat3Ex<-1>::getInstance());
    EXPECT_FALSE(db.getTrackApplier(db.getAnimation(4)));
    EXPECT_FALSE(db.getTrackApplier(res::SRecord()));
}

// Preparation belongs to the shared file and not to the handle, so the second handle opened while
// the first is alive adds no lines.
TEST_F(ColladaDatabaseTest, PreparationWarnsOnceAboutTheVersion)
{
    SceneDatabaseBuilder b;
    b.version("0,0,0,871");
    write("old.bsdb", b);
    {
        CColladaDatabase db("old.bsdb");
        ASSERT_TRUE(db.getResFile());
        CColladaDatabase again("old.bsdb");
    }
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"- Error - Collada binary version check failed -----", 2},
        {"- Expected versions : 0,0,0,872", 2},
        {path("old.bsdb"), 2},
        {"0,0,0,871", 2},
        {"- The file will be loaded                         -", 2},
    };
    // Compares the whole log, so an extra message of any level would fail as well. An outdated
    // version is reported but does not keep the file from loading.
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(expected.front().first.size(), 51u);
    EXPECT_EQ(expected.back().first.size(), 51u);
}

TEST_F(ColladaDatabaseTest, PreparationBindsEffectsImagesMorphTargetsParticlesAndLevelsOfDetail)
{
    // Another database with an effect and a selector controller, one beside the
    // level only, and a level that refers to them.
    SceneDatabaseBuilder other;
    const Record effects = other.table(other.root(), 112, 2, 260);
    other.string(effects, 0, "plain");
    // Placed at index 1, so that a lookup by name cannot succeed by simply taking the first
    // effect.
    other.string(effects + 260, 0, "fx");
    const Record selector = other.table(other.root(), 144, 1, 12);
    // Kind 3 marks a selector controller, which the level-of-detail group refers to by its id.
    other.u32(selector, 0, 3);
    other.string(selector, 4, "sel");
    write("other.bsdb", other);
    SceneDatabaseBuilder beside;
    const Record besideEffect = beside.table(beside.root(), 112, 1, 260);
    beside.string(besideEffect, 0, "near");
    // Lies in the level's folder but is named without it, so it can only be found relative to the
    // file that refers to it.
    write("levels/beside.bsdb", beside);

    SceneDatabaseBuilder b;
    b.table(b.root(), 112, 1, 260);
    // Two images, so that index 2 equals the count and is the first one out of range.
    b.table(b.root(), 104, 2, 12);
    struct
    {
        // Index of an effect in the same file, stored at byte 24; -1 means that the file and url
        // are to be used instead.
        std::int32_t effect;
        const char* file;
        const char* url;
    } materials[] = {
        {0, nullptr, nullptr},                  // this file's effect 0
        {-1, nullptr, "#fx"},                   // no file: none
        {-1, "other.bsdb", "#fx"},              // another database, found by name
        {-1, "beside.bsdb", "near"},            // found beside this file
        {-1, "missing.bsdb", "#fx"},            // not found
        {7, nullptr, nullptr},                  // index out of range
        {-1, "../../outside.bsdb", "#fx"},      // climbs out of the data folder
        {-1, "other.bsdb", "#plain"},           // the same database again
    };
    const Record m = b.table(b.root(), 120, 8, 36);
    for (int i = 0; i < 8; ++i) {
        b.i32(m + 36 * i, 24, materials[i].effect);
        // A null name leaves its field unwritten, which is how the table above expresses a
        // material without a file or url.
        if (materials[i].file)
            b.string(m + 36 * i, 8, materials[i].file);
        if (materials[i].url)
            b.string(m + 36 * i, 12, materials[i].url);
    }
    // Sampler values of the first material: image indices -1, 2 (the count) and 1.
    const Record parameters = b.table(m, 16, 3, 24);
    const std::int32_t indices[] = {-1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        b.u32(parameters + 24 * i, 8, 12);
        // The value is reached in two steps: the parameter links to a slot, and the slot links to
        // the index. Preparation turns this into an image that is later asked for through the
        // slot.
        const Record slot = b.add(4);
        const Record index = b.add(4);
        b.i32(index, 0, indices[i]);
        b.relative(slot, 0, index);
        b.relative(parameters + 24 * i, 20, slot);
    }
    // A bound particle system naming node "emitter", whose first instance is a geometry.
    const Record scene = b.table(b.root(), 176, 1, 16);
    const Record roots = b.table(scene, 8, 2, 80);
    node(b, roots, "emitter");
    const Record instance = b.table(roots, 64, 1, 8);
    // Kind 3 is a geometry instance, with its url at byte 4 of the linked data.
    b.u32(instance, 0, 3);
    const Record geometryInstance = b.add(28);
    b.string(geometryInstance, 4, "#geometry");
    b.relative(instance, 4, geometryInstance);
    const Record system = b.table(b.root(), 152, 1, 372);
    b.u8(system, 92, 1);
    // The system also names its node through a slot. Following "#emitter" to the node and then to
    // its first instance gives "#geometry", the url checked below.
    const Record urlSlot = b.add(4);
    b.string(urlSlot, 0, "#emitter");
    b.relative(system, 96, urlSlot);
    // A level-of-detail group on the second root, its selector in the other database.
    node(b, roots + 80, "lod");
    const Record lodInstance = b.table(roots + 80, 64, 1, 8);
    b.u32(lodInstance, 0, 15);
    const Record group = b.add(108);
    // The group has a file name at byte 0 and a url at byte 4, so its selector is found in another
    // database just as the effects are.
    b.string(group, 0, "other.bsdb");
    b.string(group, 4, "#sel");
    b.relative(lodInstance, 4, group);
    write("levels/level.bsdb", b);

    CColladaDatabase db("levels/level.bsdb");
    ASSERT_TRUE(db.getResFile());
    const auto otherFile = manager->find(path("other.bsdb"));
    // Not const, because this reference has to be released before the test can check that the file
    // is unloaded.
    auto besideFile = manager->find(path("levels/beside.bsdb"));
    ASSERT_TRUE(otherFile);
    ASSERT_TRUE(besideFile);

    EXPECT_EQ(db.getMaterialEffect(db.getMaterial(0)), db.getEffect(0u));
    EXPECT_FALSE(db.getMaterialEffect(db.getMaterial(1)));
    EXPECT_EQ(db.getMaterialEffect(db.getMaterial(2)).string(0), std::string("fx"));
    // The record points into the other file's container, so the effect is used in place and not
    // copied into the level.
    EXPECT_EQ(db.getMaterialEffect(db.getMaterial(2)).getFile(), &otherFile->getContainer());
    // The url "near" has no "#" and still matches, so both spellings are accepted.
    EXPECT_EQ(db.getMaterialEffect(db.getMaterial(3)).string(0), std::string("near"));
    EXPECT_FALSE(db.getMaterialEffect(db.getMaterial(4)));
    EXPECT_FALSE(db.getMaterialEffect(db.getMaterial(5)));
    EXPECT_FALSE(db.getMaterialEffect(db.getMaterial(6)));
    EXPECT_EQ(db.getMaterialEffect(db.getMaterial(7)).string(0), std::string("plain"));
    // Two materials and the group name other.bsdb, yet it counts once; beside.bsdb is the second.
    // Files that were not found or were refused add nothing.
    EXPECT_EQ(db.getResFile()->getDependencies().size(), 2u);

    const res::SRecordTable samplers = db.getMaterial(0).table(16, 24);
    // Index -1 and index 2, which equals the count, both give no image; only index 1 is in range.
    EXPECT_FALSE(db.getSamplerImage(samplers[0].relative(20)));
    EXPECT_FALSE(db.getSamplerImage(samplers[1].relative(20)));
    EXPECT_EQ(db.getSamplerImage(samplers[2].relative(20)), db.getImage(1));

    EXPECT_STREQ(db.getParticleSystemNodeUrl(db.getParticleSystem(0)), "#geometry");
    // The temporary handle shares the file already loaded, so the two records can be compared
    // directly.
    EXPECT_EQ(db.getLODSelector(db.findNode("lod").table(64, 8)[0].relative(4, 108)),
              CColladaDatabase("other.bsdb").findController("sel"));

    int notFound = 0, refused = 0;
    // Only messages of level 3 and above are counted. The name that leaves the data folder
    // produces two of them, one for the refusal and one for the file not being found.
    for (const auto& line : linesFrom(3)) {
        notFound += line.first.rfind("File : [", 0) == 0;
        refused += line.first.find("refused") != std::string::npos;
    }
    EXPECT_EQ(notFound, 2);  // missing.bsdb and the name that climbs out
    EXPECT_EQ(refused, 1);

    // The dependencies go with the last handle on the level.
    besideFile.reset();
    // The new handle is made before the old one is given up, so other.bsdb stays loaded throughout
    // while the level goes and takes its dependencies with it.
    db = CColladaDatabase("other.bsdb");
    EXPECT_FALSE(manager->find(path("levels/level.bsdb")));
    EXPECT_FALSE(manager->find(path("levels/beside.bsdb")));
    EXPECT_TRUE(manager->find(path("other.bsdb")));  // still held by db
}

TEST_F(ColladaDatabaseTest, MorphTargetsResolveFromTheirIndices)
{
    SScene s;
    write("scene.bsdb", s.b);
    CColladaDatabase db("scene.bsdb");
    const res::SRecord morph = db.getController(1).relative(8, 32);
    // The first entry holds index 1, so it resolves to the second geometry and not to the one at
    // its own position.
    EXPECT_EQ(db.getMorphTarget(morph, 0), db.getGeometry(1));
    EXPECT_FALSE(db.getMorphTarget(morph, 1));  // index 5 lies outside the geometry table
    // The controller has two targets, so position 2 lies past the end of its own table, a
    // different limit from the one above.
    EXPECT_FALSE(db.getMorphTarget(morph, 2));
}
