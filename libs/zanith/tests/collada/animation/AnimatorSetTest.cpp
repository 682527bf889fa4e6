/*
 * Checks how choosing an animation or a clip reaches the timeline controller that drives an
 * animator set. The fixture writes two documents, one with clips and events and one with only a
 * stored range, and compiles them into a shared set that each test plays with its own player.
 * setAnimation gives the controller the new range and events manager; a dictionary adds global
 * clip numbers that stand for an animation and a clip together. The other tests cover replacing
 * the controller, the factory that makes it, and a player that builds its set from a document.
 */
#include "AnimationPackageFixture.h"
#include "AnimationTimelineFixtures.h"
#include "zanith/CZanithFactory.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CNoTimelineController.h"
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/IAnimationDictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zanith;
using namespace zanith::collada;
using namespace zanith::test;

namespace {

// A document with a clip table or, without clips, a whole-animation range;
// optionally an events block and the stored-additive flag.
std::string writeAnimation(const std::vector<SClip>& clips, std::int32_t start, std::int32_t end, bool events,
                           bool additive)
{
    SceneDatabaseBuilder b;
    b.table(b.root(), 36, 0, 32);
    writeClipTable(b, clips);
    b.i32(b.root(), 28, start);
    b.i32(b.root(), 32, end);
    // The block is linked only on request; without it a player has no events manager for this
    // animation.
    if (events)
        b.relative(b.root(), CSceneNodeAnimatorSet::EventsBlockOffset, writeEventsBlock(b, 4, {{50, {"step"}}}));
    if (additive)
        b.u32(b.root(), CSceneNodeAnimatorSet::AnimationFlagsOffset, 1);
    return b.buildText();
}

// Global clip numbers by name.
class NamedClips : public IAnimationDictionary
{
public:
    // The two lists run in parallel: position i is the global clip number, with its name in one
    // and its animation and clip in the other. An entry {0, 1} means animation 0, clip 1.
    NamedClips(std::vector<std::string> names, std::vector<SAnimationClipRef> entries)
        : m_names(std::move(names)), m_entries(std::move(entries))
    {
    }
    std::uint32_t getEntryCount() const override { return static_cast<std::uint32_t>(m_entries.size()); }
    // Answers null past the end. A negative number passed as the index becomes a huge unsigned one
    // and gets null as well. The pointer leads into this object's own list, so it is valid only as
    // long as the dictionary.
    const SAnimationClipRef* getEntry(std::uint32_t index) const override
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }
    // The first match wins if a name occurs twice; -1 means unknown.
    std::int32_t getAnimationIndex(const char* name) const override
    {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return static_cast<std::int32_t>(i);
        return -1;
    }

private:
    std::vector<std::string> m_names;
    std::vector<SAnimationClipRef> m_entries;
};

struct AnimatorSetTest : AnimationPackageFixture
{
    AnimatorSetTest()
    {
        // Animation 0: two clips, events, stored additive. Animation 1: no
        // clips, the range 100 to 700, no events.
        folder.write("clips.bsdb", writeAnimation({{"a", 0, 400}, {"b", 400, 1000}}, 0, 1000, true, true));
        folder.write("plain.bsdb", writeAnimation({}, 100, 700, false, false));
        // The order of adding decides the animation numbers, and both libraries are added before
        // compile.
        set->addAnimationLibrary(CColladaDatabase("clips.bsdb", &factory));
        set->addAnimationLibrary(CColladaDatabase("plain.bsdb", &factory));
        set->compile();
    }

    // Null when the player holds another kind of controller, so tests can assert on the result
    // before using it.
    static CTimelineController* timeline(const CSceneNodeAnimatorSet& player)
    {
        return dynamic_cast<CTimelineController*>(player.getTimelineController().get());
    }

    boost::intrusive_ptr<CAnimationSet> set{new CAnimationSet()};
};

} // namespace

TEST_F(AnimatorSetTest, SelectingAnAnimationRetargetsTheControllerAndItsEvents)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(set));
    ASSERT_EQ(set->Libraries.size(), 2u);
    // The raw pointer stays good through the test: selecting an animation changes the controller
    // in place and does not replace it.
    CTimelineController* controller = timeline(*player);
    ASSERT_TRUE(controller);
    EXPECT_EQ(player->getAnimation(), 0);
    EXPECT_EQ(player->getKeyHints().size(), set->TrackCount);
    EXPECT_EQ(player->getDictionaryClip(), -1);
    EXPECT_EQ(player->getBlendingMode(), EBM_DEFAULT);
    // Clip 0 of the clip table, time at its start.
    EXPECT_EQ(controller->getClipCount(), 2);
    EXPECT_EQ(controller->getStart(), 0.f);
    EXPECT_EQ(controller->getEnd(), 400.f);
    EXPECT_EQ(player->getDuration(), 400.f);
    EXPECT_TRUE(player->isAnimationAdditive());
    // Holding a reference keeps the old manager alive, so a new one cannot get the same address
    // and the comparison further down is sound.
    const boost::intrusive_ptr<scene::IEventsManager> first = player->getEventsManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(controller->getEventsManager(), first);

    // The same animation again: a new events manager all the same.
    player->setAnimation(0);
    EXPECT_TRUE(player->getEventsManager());
    EXPECT_NE(player->getEventsManager(), first);

    // No clips: the range the set stores; no events.
    controller->setCurrentTime(300.f);
    player->setAnimation(1);
    // Tracks are numbered through all animations, so animation 1 begins after the TrackCount
    // tracks of animation 0.
    EXPECT_EQ(player->getTrackBase(), set->TrackCount);
    EXPECT_FALSE(controller->hasClipTable());
    EXPECT_EQ(controller->getStart(), 100.f);
    EXPECT_EQ(controller->getEnd(), 700.f);
    // The time was moved to 300, which lies inside the new range too, and still goes back to the
    // start at 100.
    EXPECT_EQ(controller->getCurrentTime(), 100.f);
    EXPECT_EQ(player->getDuration(), 600.f);
    EXPECT_FALSE(player->isAnimationAdditive());
    EXPECT_FALSE(player->getEventsManager());
    EXPECT_FALSE(controller->getEventsManager());

    // An index outside the set is logged and changes nothing.
    for (std::int32_t bad : {2, -1}) {
        // Both the first number past the two animations and a negative one are refused, with
        // animation 1 and its range kept.
        player->setAnimation(bad);
        EXPECT_EQ(player->getAnimation(), 1);
        EXPECT_EQ(controller->getEnd(), 700.f);
    }
    EXPECT_TRUE(logged("animation 2 is not in the set", 2));
    EXPECT_TRUE(logged("animation -1 is not in the set", 2));
}

TEST_F(AnimatorSetTest, ClipRangesComeFromTheClipTableOrTheStoredRange)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(set));
    struct Case
    {
        std::int32_t animation, clip;
        float start, end, length;
    };
    // Animation 1 has no clip table, so the clip number is ignored and clip 5 gets the same stored
    // range as clip 0. An animation outside the set gives 0 for all three values.
    for (const Case& c : {Case{0, 0, 0, 400, 400}, Case{0, 1, 400, 1000, 600}, Case{1, 0, 100, 700, 600},
                          Case{1, 5, 100, 700, 600}, Case{2, 0, 0, 0, 0}, Case{-1, 0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.animation) + "/" + std::to_string(c.clip));
        EXPECT_EQ(player->getAnimationClipStart(c.animation, c.clip), c.start);
        EXPECT_EQ(player->getAnimationClipEnd(c.animation, c.clip), c.end);
        EXPECT_EQ(player->getAnimationClipLength(c.animation, c.clip), c.length);
    }
}

TEST_F(AnimatorSetTest, AnEmptyControllerIsReplacedAndTheAnimationReapplied)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(set));
    player->setAnimation(1);
    player->setTimelineController(nullptr);
    // Passing null does not leave the player without a controller: it puts in one of this kind and
    // applies animation 1 to it again, hence the range 100 to 700.
    auto* none = dynamic_cast<CNoTimelineController*>(player->getTimelineController().get());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getStart(), 100.f);
    EXPECT_EQ(none->getEnd(), 700.f);

    player->setAnimation(0);
    // The replacement is served like any other controller: selecting animation 0 gives it the
    // events manager the player holds.
    EXPECT_EQ(none->getEventsManager(), player->getEventsManager());
    EXPECT_TRUE(none->getEventsManager());
}

TEST_F(AnimatorSetTest, ControllersComeFromTheEngineFactory)
{
    struct CountingFactory : CZanithFactory
    {
        boost::intrusive_ptr<CTimelineController> createTimelineController() override
        {
            // Counts, then hands on to the real factory, so the player still gets a working
            // controller.
            ++made;
            return CZanithFactory::createTimelineController();
        }
        int made = 0;
    };
    // Kept because constructing the local factory replaces the global instance.
    CZanithFactory* const previous = CZanithFactory::Instance;
    {
        CountingFactory counting; // becomes the instance
        boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(set));
        EXPECT_EQ(counting.made, 1);
        // Even the same set leads to a second controller, so a pointer to the earlier one must not
        // be used after this call.
        player->setAnimationSet(set);
        EXPECT_EQ(counting.made, 2);
        EXPECT_TRUE(timeline(*player));
    }
    // Restored by hand once the local factory is gone, so later tests don't go through a destroyed
    // object.
    CZanithFactory::Instance = previous;
}

TEST_F(AnimatorSetTest, DictionaryClipsSelectAnimationAndClipAndSurviveANewDictionary)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(set));
    CTimelineController* controller = timeline(*player);
    // Without a dictionary clips are the controller's.
    EXPECT_EQ(player->findClip("b"), 1);
    // Number 1 is a clip of the current animation here; with a dictionary the same call takes a
    // global number.
    player->setCurrentClip(1);
    EXPECT_EQ(controller->getStart(), 400.f);

    // Global clips 0: animation 1, 1: animation 0 clip 1.
    player->setAnimationDictionary(new NamedClips({"idle", "swing"}, {{1, 0}, {0, 1}}));
    // Installing a dictionary selects nothing while no global clip has been chosen, even though
    // clip 1 was set before.
    EXPECT_EQ(player->getDictionaryClip(), -1);
    EXPECT_EQ(player->getAnimation(), 0);
    EXPECT_EQ(player->findClip("swing"), 1);
    // The dictionary's names replace those of the clip table, so "b" is no longer found.
    EXPECT_EQ(player->findClip("b"), -1);

    player->setCurrentClipByName("idle");
    // "idle" is global clip 0, whose entry {1, 0} leads to animation 1 and its end at 700.
    EXPECT_EQ(player->getAnimation(), 1);
    EXPECT_EQ(controller->getEnd(), 700.f);
    player->setCurrentClip(1);
    // Global clip 1 stands for {0, 1}: the animation changes first to 0, then its clip 1 gives the
    // start 400.
    EXPECT_EQ(player->getAnimation(), 0);
    EXPECT_EQ(controller->getCurrentClip(), 1);
    EXPECT_EQ(controller->getStart(), 400.f);
    EXPECT_EQ(player->getDictionaryClip(), 1);

    // An unknown number changes nothing.
    player->setCurrentClip(7);
    EXPECT_EQ(player->getAnimation(), 0);
    EXPECT_EQ(controller->getCurrentClip(), 1);
    EXPECT_EQ(player->getDictionaryClip(), 1);

    // The new dictionary's global clip 1 is animation 1.
    player->setAnimationDictionary(new NamedClips({"a", "b"}, {{0, 0}, {1, 0}}));
    // The player remembers global clip 1 and looks it up again in the new dictionary, where it
    // means {1, 0}.
    EXPECT_EQ(player->getAnimation(), 1);
    EXPECT_EQ(controller->getEnd(), 700.f);

    // An unknown name keeps animation and clip but forgets the global clip:
    // the next dictionary selects nothing.
    player->setCurrentClipByName("nothing");
    EXPECT_EQ(player->getAnimation(), 1);
    EXPECT_EQ(player->getDictionaryClip(), -1);
    player->setAnimationDictionary(new NamedClips({"a"}, {{0, 1}}));
    // The only entry stands for animation 0, so staying on 1 shows that no clip was selected.
    EXPECT_EQ(player->getAnimation(), 1);
}

TEST_F(AnimatorSetTest, BuiltFromADocumentPlaysItsOwnSet)
{
    boost::intrusive_ptr<CSceneNodeAnimatorSet> player(new CSceneNodeAnimatorSet(CColladaDatabase("clips.bsdb", &factory)));
    ASSERT_TRUE(player->getAnimationSet());
    // The player makes a set of its own with just this document in it, apart from the fixture's
    // shared one, and starts on clip 0 with a length of 400.
    EXPECT_NE(player->getAnimationSet(), set);
    EXPECT_EQ(player->getAnimationSet()->Libraries.size(), 1u);
    EXPECT_EQ(player->getDuration(), 400.f);
    EXPECT_TRUE(player->getEventsManager());
}
