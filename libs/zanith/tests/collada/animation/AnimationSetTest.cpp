/*
 * Writes small animation libraries to a temporary folder and checks how CAnimationSet merges them
 * into one sorted list of tracks. Libraries are added first; compile() then finds, for each pair
 * of library and track, an animation, a node's rest value or nothing, and lays the track values
 * out in one packed buffer. A transformation template, built from a node tree or a database, can
 * replace the libraries' own choice of tracks. The fixture changes process-wide state, namely the
 * compatibility table and the applier registered for a kind, so the tests put it back.
 */
#include "AnimationTrackBuilders.h"
#include "RecordingLogger.h"
#include "SceneTestNodes.h"
#include "TempFolder.h"
#include "brum/CrcChecker.h"
#include "brum/Fs.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTrackEx.h"
#include "zanith/collada/CResFileManager.h"
#include "zanith/collada/animation/ISceneNodeAnimatorChannelType.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/io/CBrumFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;
using Record = SceneDatabaseBuilder::Record;
using Channel = detail::ISceneNodeAnimatorChannelType;

namespace {

// A library document: start and end times, root nodes with the given ids, and
// one animation record per track spec.
SceneDatabaseBuilder library(std::int32_t start, std::int32_t end, const std::vector<std::string>& nodes,
                             const std::vector<STrackSpec>& tracks)
{
    SceneDatabaseBuilder b;
    // The root record holds the start time at 28, the end time at 32, the animation table at 36
    // and the scene table at 176.
    b.i32(b.root(), 28, start);
    b.i32(b.root(), 32, end);
    const Record scene = b.table(b.root(), 176, 1, 16);
    b.string(scene, 0, "scene");
    // Node records are 80 bytes apart and the animation records below 32, so the index is scaled
    // by that size to reach a record.
    const Record roots = b.table(scene, 8, static_cast<std::uint32_t>(nodes.size()), 80);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        b.string(roots + 80 * static_cast<Record>(i), 0, nodes[i]);
        b.i32(roots + 80 * static_cast<Record>(i), 52, 1);
    }
    const Record animations = b.table(b.root(), 36, static_cast<std::uint32_t>(tracks.size()), 32);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        addTrack(b, tracks[i], animations + 32 * static_cast<Record>(i));
    return b;
}

STrackSpec track(const std::string& name, std::uint32_t kind)
{
    STrackSpec s;
    s.name = name;
    s.kind = kind;
    // A single key at time 0 is enough, since these tests look at how tracks are matched and laid
    // out, not at sampled values.
    s.times = {0};
    // Floats per key: four for kind 5, three for kind 1, one for the rest. The value list must
    // have the same length.
    s.elements = kind == 5 ? 4 : kind == 1 ? 3 : 1;
    s.values.assign(s.elements, 0.f);
    // These kinds store one float per key and get three default values beside it.
    if ((kind >= 2 && kind <= 4) || (kind >= 6 && kind <= 9))
        s.defaults = {0, 0, 1};
    if (kind == 109) { // a float material parameter
        s.valueType = 6;
        s.valueCount = 1;
    }
    return s;
}

// An applier of any value size, for the kinds that tests register it for.
class SizedTrack : public CAnimationTrackEx
{
public:
    SizedTrack() : CAnimationTrackEx(0, 1) {}
    // Read from the field at the time of the call, so a test can change the size between two
    // compiles without registering the kind again.
    std::uint32_t getValueSize() const override { return size; }
    void getDefaultValue(void*) const override {}
    void getBlendedValue(const void*, const float*, int, void*) const override {}
    void getAddedValue(const void*, const float*, int, void*) const override {}
    void getKeyBasedValue(const SAnimationAccessor&, int, int, float, void*) const override {}
    void getKeyValue(const SAnimationAccessor&, int, void*) const override {}
    bool applyValue(const void*, void*, const animation_track::CApplicatorInfo*) const override { return false; }
    std::uint32_t size = 4;
};

SizedTrack& sized()
{
    // The selector hands out a raw pointer to this object, so it has to outlive the sets that use
    // it. Its size is shared by the whole process, and a test that changes it must set it back.
    static SizedTrack instance;
    return instance;
}

const IAnimationTrackEx* selectSized(const res::SRecord&) { return &sized(); }

struct AnimationSetTest : ::testing::Test
{
    AnimationSetTest()
    {
        // The members are already constructed here; the data path still has to be set before a
        // test opens its first file.
        frameworkFs.SetDataPath(folder.path("").c_str());
        brum::CrcChecker::Clear();
        // Rotation tracks of quaternion keys (5) and of angle keys (9) drive each other.
        static Channel::SRow rows[Channel::KindCount];
        // Starts from the identity table and adds two bits, so 5 accepts 9 and 9 accepts 5 while
        // the other rows stay as they were. The table is static because the global pointer refers
        // to it after the constructor returns.
        std::memcpy(rows, Channel::getIdentityTable(), sizeof rows);
        rows[5].bits[0] |= 1u << 9;
        rows[9].bits[0] |= 1u << 5;
        // Kept so that the destructor can put the global pointer back for tests outside this
        // fixture.
        previousTable = Channel::CompatibilityTable;
        Channel::CompatibilityTable = rows;
    }
    ~AnimationSetTest() override
    {
        Channel::CompatibilityTable = previousTable;
        // Released by hand so that the manager's reference is gone before Clear() runs, not after
        // it with the other members.
        manager.reset();
        brum::CrcChecker::Clear();
    }
    void write(const std::string& name, const SceneDatabaseBuilder& b) const { folder.write(name, b.buildText()); }
    const Channel::SRow* previousTable = nullptr;
    // A missing name becomes an empty string, because building a std::string from null is
    // undefined.
    std::string name(const res::SRecord& target) const { return target.string(0) ? target.string(0) : ""; }

    // The order of these members matters: the file system takes the address of frameworkFs and the
    // manager takes the file system, so each is declared after what it uses and destroyed before
    // it.
    TempFolder folder;
    brum::Fs frameworkFs;
    boost::intrusive_ptr<io::CBrumFileSystem> fileSystem{new io::CBrumFileSystem(&frameworkFs)};
    boost::intrusive_ptr<CResFileManager> manager{new CResFileManager(fileSystem.get())};
    RecordingLogger log;
};

} // namespace

TEST_F(AnimationSetTest, CompileMergesLibrariesIntoSortedTracksWithSources)
{
    // a: hip position, arm rotation (quaternion keys), ghost position (no node);
    // b: arm rotation with angle keys; c: no arm at all.
    write("a.bsdb", library(100, 1100, {"hip", "arm"}, {track("hip", 1), track("arm", 5), track("ghost", 1)}));
    write("b.bsdb", library(0, 500, {"hip", "arm"}, {track("arm", 9)}));
    write("c.bsdb", library(0, 10, {"hip"}, {}));

    // Runs the same libraries twice: with 0 a track goes if some library has no source for it,
    // with 1 it stays and the gap is marked.
    for (std::uint32_t keep : {0u, 1u}) {
        SCOPED_TRACE(keep);
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
        set->setKeepIncompleteTracks(keep);
        EXPECT_EQ(set->addAnimationLibrary("a.bsdb"), 0);
        EXPECT_EQ(set->addAnimationLibrary("b.bsdb"), 1);
        EXPECT_EQ(set->addAnimationLibrary("c.bsdb"), 2);
        // Answers the index the file already has, so the set still holds three libraries.
        EXPECT_EQ(set->addAnimationLibrary("a.bsdb"), 0);  // the same file again
        ASSERT_EQ(set->Libraries.size(), 3u);
        set->compile();

        const CColladaDatabase& a = set->Libraries[0];
        const CColladaDatabase& b = set->Libraries[1];
        const CColladaDatabase& c = set->Libraries[2];
        const std::uint32_t n = set->TrackCount;
        // Sources is a flat table with one row per library and one column per track: with three
        // tracks, library 1 and track 2 are at 1 * 3 + 2 = 5.
        auto source = [&](std::uint32_t l, std::uint32_t j) { return set->Sources[l * n + j]; };
        if (!keep) {
            // Ghost lacks a source in b, arm in c: both go.
            ASSERT_EQ(n, 1u);
            EXPECT_EQ(name(set->getTarget(0)), "hip");
            EXPECT_EQ(source(0, 0).kind, CAnimationSet::ESK_ANIMATION);
            EXPECT_EQ(source(0, 0).pointer, a.getAnimation(0).getData());
            // Library b has no hip track but does have a hip node, so the source is the rest
            // position, 12 bytes into the node's record.
            EXPECT_EQ(source(1, 0).kind, CAnimationSet::ESK_REST_VALUE);
            EXPECT_EQ(source(1, 0).pointer, b.findNode("hip").getData() + 12);
            EXPECT_EQ(source(2, 0).pointer, c.findNode("hip").getData() + 12);
        } else {
            ASSERT_EQ(n, 3u);
            // Tracks are sorted by kind before name: ghost and hip are of kind 1, arm of kind 5,
            // so arm comes last although its name is first in the alphabet.
            EXPECT_EQ(name(set->getTarget(0)), "ghost");
            EXPECT_EQ(name(set->getTarget(1)), "hip");
            EXPECT_EQ(name(set->getTarget(2)), "arm");
            // The merged arm track keeps the kind of library a, which was added first; b's angle
            // keys are accepted as a source through the compatibility table.
            EXPECT_EQ(set->getTarget(2).u32(4), 5u);
            EXPECT_EQ(source(1, 0).kind, CAnimationSet::ESK_NONE);
            EXPECT_EQ(source(1, 0).pointer, nullptr);
            EXPECT_EQ(source(0, 2).pointer, a.getAnimation(1).getData());
            EXPECT_EQ(source(1, 2).kind, CAnimationSet::ESK_ANIMATION);
            EXPECT_EQ(source(1, 2).pointer, b.getAnimation(0).getData());
            EXPECT_EQ(source(2, 2).kind, CAnimationSet::ESK_NONE);
            // Three floats for each position and four for the rotation. The offsets are the
            // running sum: 0, 12, then 12 + 12 = 24.
            EXPECT_EQ(set->ValueSizes, (std::vector<std::uint8_t>{12, 12, 16}));
            EXPECT_EQ(set->ValueOffsets, (std::vector<std::uint16_t>{0, 12, 24}));
            EXPECT_EQ(set->getAnimation(2), getAnimationTrackEx(a.getAnimation(1)));
        }
        EXPECT_EQ(set->Sources.size(), 3u * n);
        EXPECT_EQ(set->LibraryStartTimes, (std::vector<float>{100.f, 0.f, 0.f}));
        EXPECT_EQ(set->LibraryEndTimes, (std::vector<float>{1100.f, 500.f, 10.f}));
        // End minus start, so library a gives 1100 - 100 = 1000 although it does not begin at 0.
        EXPECT_EQ(set->LibraryLengths, (std::vector<float>{1000.f, 500.f, 10.f}));
        // One past the last track is out of range and gives an empty record and a null applier.
        EXPECT_FALSE(set->getTarget(n));
        EXPECT_EQ(set->getAnimation(n), nullptr);
    }
}

TEST_F(AnimationSetTest, LibrariesThatCannotBeHadAndEmptySets)
{
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
    EXPECT_EQ(set->addAnimationLibrary("missing.bsdb"), -1);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(),
              std::make_pair(std::string("CAnimationSet::addAnimationLibrary: Unable to add url: missing.bsdb\n"), 3));
    EXPECT_TRUE(set->Libraries.empty());

    // A failure after a library still answers -1, not the last library's index.
    write("a.bsdb", library(0, 10, {"hip"}, {track("hip", 1)}));
    EXPECT_EQ(set->addAnimationLibrary("a.bsdb"), 0);
    EXPECT_EQ(set->addAnimationLibrary("missing.bsdb"), -1);
    EXPECT_EQ(set->Libraries.size(), 1u);

    boost::intrusive_ptr<CAnimationSet> empty(new CAnimationSet());
    // Compiling without libraries is allowed and leaves the tables empty.
    empty->compile();
    EXPECT_EQ(empty->TrackCount, 0u);
    EXPECT_TRUE(empty->Sources.empty());
    EXPECT_TRUE(empty->LibraryStartTimes.empty());
    EXPECT_TRUE(empty->ValueSizes.empty());
}

TEST_F(AnimationSetTest, AddAnimationMatchesCompatibleTracksAndInsertsInSortOrder)
{
    std::vector<STrackSpec> specs = {track("m", 10), track("b", 1), track("a", 5), track("a", 9), track("a", 1),
                                     track("w", 18), track("w", 18), track("mat", 109), track("mat", 109),
                                     track("mat", 109), track("x", 115)};
    // The two "w" tracks share name and kind and differ in weight index alone, so they must stay
    // two tracks.
    specs[6].weightIndex = 1;
    // The same holds for the parameter of the "mat" tracks: "specular" is a new track, while the
    // second "diffuse" matches the first.
    specs[7].parameter = "diffuse";
    specs[8].parameter = "specular";
    specs[9].parameter = "diffuse";
    write("a.bsdb", library(0, 10, {}, specs));
    CColladaDatabase db("a.bsdb");
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());

    // The index is the place at the time of the call, and later inserts move it. "m" goes to 0,
    // then "b" goes in front of it. The second "w" goes in at 4 before its equal, and "specular"
    // goes in at 6, which moves "diffuse" to 7, where its repeat is found. Kind 115 is refused
    // with -1.
    const std::int32_t expected[] = {0, 0, 1, 1, 0, 4, 4, 6, 6, 7, -1};
    for (std::uint32_t i = 0; i < specs.size(); ++i)
        EXPECT_EQ(set->addAnimation(db.getAnimation(i)), expected[i]) << i;
    std::vector<std::string> order;
    for (const res::SRecord& t : set->TrackTargets)
        order.push_back(name(t) + "/" + std::to_string(t.u32(4)));
    // Eleven calls leave eight tracks: two matched an existing one and one was refused.
    EXPECT_EQ(order, (std::vector<std::string>{"a/1", "b/1", "a/5", "m/10", "w/18", "w/18", "mat/109", "mat/109"}));
    EXPECT_EQ(set->TrackAppliers.size(), order.size());
}

TEST_F(AnimationSetTest, TrackLayoutStopsWhereThePackedBufferWouldWrap)
{
    ASSERT_TRUE(registerAnimationTrackEx(100, selectSized));
    std::vector<STrackSpec> specs;
    // Starting at 1000 keeps the numbers at four digits, so sorting by name gives the same order
    // as the loop.
    for (int i = 0; i < 258; ++i)
        specs.push_back(track("t" + std::to_string(1000 + i), 100));
    write("a.bsdb", library(0, 10, {}, specs));

    // One more track would need 258 * 255 = 65,790 bytes, beyond what a 16-bit offset can address,
    // so the last track is dropped and an error is logged.
    sized().size = 255;  // 257 tracks fill 65,535 bytes exactly
    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
    set->addAnimationLibrary("a.bsdb");
    set->compile();
    ASSERT_EQ(set->TrackCount, 257u);
    EXPECT_EQ(set->ValueOffsets.back(), 256u * 255u);
    EXPECT_EQ(set->TrackTargets.size(), 257u);
    EXPECT_EQ(set->Sources.size(), 257u);
    EXPECT_EQ(log.lines.back().second, 3);

    // The limit here is the size, not the offset: ValueSizes holds bytes and 256 does not fit in
    // one, so not even the first track is accepted.
    sized().size = 256;
    boost::intrusive_ptr<CAnimationSet> wide(new CAnimationSet());
    wide->addAnimationLibrary("a.bsdb");
    wide->compile();
    EXPECT_EQ(wide->TrackCount, 0u);
    EXPECT_TRUE(wide->ValueSizes.empty());
    // Both the size and the registration outlive the test, so they are reset for whatever runs
    // next.
    sized().size = 4;
    registerAnimationTrackEx(100, nullptr);
}

TEST_F(AnimationSetTest, TransformationTemplatesKeepTheirNodesChannelsAndGiveRestValues)
{
    // A material track belongs to no node channel, so a template of nodes must leave it out.
    STrackSpec material = track("mat", 109);
    material.parameter = "diffuse";
    write("a.bsdb", library(0, 10, {"hip", "arm"}, {track("hip", 1), material, track("ghost", 1), track("arm", 5)}));
    // This library has no nodes at all, so it cannot give a rest value for hip by itself.
    write("b.bsdb", library(0, 10, {}, {track("arm", 5)}));

    boost::intrusive_ptr<TestNode> hip(new TestNode("hip")), arm(new TestNode("arm"));
    // Template entries take their name from the UID, which is what the animation targets are
    // matched with.
    hip->uid = "hip";
    arm->uid = "arm";
    hip->addChild(arm);

    // The template set last counts. With 1 that is the node tree, set before and after a database
    // template; with 0 it is the database both times.
    for (int fromTree : {1, 0}) {
        SCOPED_TRACE(fromTree);
        boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
        set->addAnimationLibrary("a.bsdb");
        set->addAnimationLibrary("b.bsdb");
        if (fromTree)
            set->setTransformationTemplate(*hip, &set->Libraries[0]);
        else
            set->setTransformationTemplate(set->Libraries[0]);
        set->setTransformationTemplate(set->Libraries[0]);  // a second one replaces the first
        if (fromTree)
            set->setTransformationTemplate(*hip, &set->Libraries[0]);
        set->compile();

        // The material and the node outside the tree are not taken; b has no hip,
        // but the template's database gives hip's rest value, so it stays.
        ASSERT_EQ(set->TrackCount, 2u);
        EXPECT_EQ(name(set->getTarget(0)), "hip");
        EXPECT_EQ(name(set->getTarget(1)), "arm");
        const CColladaDatabase& a = set->Libraries[0];
        // With two tracks, entries 2 and 3 are the row of library b: hip first, then arm.
        EXPECT_EQ(set->Sources[2].kind, CAnimationSet::ESK_REST_VALUE);
        // The pointer leads into library a's data even though the row belongs to b.
        EXPECT_EQ(set->Sources[2].pointer, a.findNode("hip").getData() + 12);
        EXPECT_EQ(set->Sources[3].kind, CAnimationSet::ESK_ANIMATION);

        const auto& entries = set->Template->getEntries();
        // Two nodes with three channels each, of kinds 1, 5 and 10. In the string below, a plus
        // marks an entry that no track matched and that got a description instead.
        ASSERT_EQ(entries.size(), 6u);
        std::string seen;
        for (const auto& e : entries)
            seen += e.uid + "/" + std::to_string(e.kind) + (e.target ? "+ " : " ");
        EXPECT_EQ(seen, "hip/1 hip/5+ hip/10+ arm/1+ arm/5 arm/10+ ");
        // A template made from a database has no scene nodes to point to.
        EXPECT_EQ(entries[0].node, fromTree ? hip.get() : nullptr);
    }
}

TEST_F(AnimationSetTest, TemplateDescriptionsStandForTheEntriesNoTrackMatchedInEachCompile)
{
    write("a.bsdb", library(0, 10, {}, {track("hip", 1), track("hip", 5), track("hip", 10), track("arm", 5)}));
    boost::intrusive_ptr<TestNode> hip(new TestNode("hip")), arm(new TestNode("arm"));
    hip->uid = "hip";
    arm->uid = "arm";
    hip->addChild(arm);

    boost::intrusive_ptr<CAnimationSet> set(new CAnimationSet());
    set->addAnimationLibrary("a.bsdb");
    // No database is given here, so the entries come from the node tree alone.
    set->setTransformationTemplate(*hip, nullptr);
    const auto& entries = set->Template->getEntries();
    // The second pass would show descriptions left over from the first, or entries that were not
    // matched again.
    for (int compile = 0; compile < 2; ++compile) {
        SCOPED_TRACE(compile);
        set->compile();
        // The compile before is released: one description per unmatched entry,
        // named by the node's UID, of the entry's kind.
        std::string made;
        for (const auto& e : entries) {
            EXPECT_TRUE(e.bound);
            if (e.target)
                made += e.target->uid + "/" + std::to_string(e.target->kind) + " ";
        }
        EXPECT_EQ(made, "arm/1 arm/10 ");
    }
    // Bound entries keep their descriptions.
    const IAnimationSetTemplate::STargetDescription* kept = entries[3].target.get();
    ASSERT_TRUE(kept);
    // The entries are already bound, so a further call must not replace their descriptions, and
    // the pointer stays the same.
    set->Template->bindUnmatched();
    EXPECT_EQ(entries[3].target.get(), kept);

    // A template whose every entry a track matches makes none.
    boost::intrusive_ptr<TestNode> alone(new TestNode("hip"));
    alone->uid = "hip";
    // This replaces the template, so the entries are fetched again below; the earlier reference
    // belongs to the old one.
    set->setTransformationTemplate(*alone, nullptr);
    set->compile();
    // The three channels of hip all have a track in the library. The arm track is outside this
    // template and adds no entry.
    for (const auto& e : set->Template->getEntries())
        EXPECT_FALSE(e.target) << e.kind;
}
