/*
 * Selects what an animator plays: an animation of a shared set, and a clip within it. Each
 * accepted selection moves the base into the set's sources, gives the timeline controller a clip
 * table or a stored range, and rebuilds the events manager. A change of set, controller or
 * dictionary clip therefore ends in setAnimation, which brings these into line with each other.
 * With a dictionary, clip numbers are global and are split into an animation and a clip before
 * they reach the controller.
 */
#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"

#include "zanith/CZanithFactory.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/animation/CAnimationBlock.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CEventsManager.h"
#include "zanith/collada/animation/CNoTimelineController.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/os/Printer.h"
#include "zanith/res/File.h"

namespace zanith {
namespace collada {

namespace {

// The document of animation a, or null outside the set.
const CColladaDatabase* libraryOf(const CAnimationSet* set, std::int32_t a)
{
    // The pointer returned leads into the set itself, so it serves only while the set is held.
    if (!set || a < 0 || static_cast<std::size_t>(a) >= set->Libraries.size())
        return nullptr;
    return &set->Libraries[static_cast<std::size_t>(a)];
}

float storedRange(const std::vector<float>& values, std::int32_t a)
{
    return a >= 0 && static_cast<std::size_t>(a) < values.size() ? values[static_cast<std::size_t>(a)] : 0.f;
}

// A time field of clip c of animation a (4 start, 8 end); for an animation
// without clips the value the set stores for it.
float clipTime(const CAnimationSet& set, std::int32_t a, std::int32_t c, std::uint32_t field,
               const std::vector<float>& stored)
{
    const CColladaDatabase* library = libraryOf(&set, a);
    const res::SRecordTable clips = library ? library->getAnimationClipLibrary() : res::SRecordTable();
    // The stored value stands in only when the animation has no clips at all; a clip number
    // outside an existing table gives 0.
    if (clips.empty())
        return storedRange(stored, a);
    return c >= 0 && static_cast<std::uint32_t>(c) < clips.size()
               ? static_cast<float>(clips[static_cast<std::uint32_t>(c)].i32(field))
               : 0.f;
}

} // namespace

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set)
{
    setAnimationSet(set);
}

CSceneNodeAnimatorSet::CSceneNodeAnimatorSet(const CColladaDatabase& database)
{
    boost::intrusive_ptr<CAnimationSet> own(new CAnimationSet());
    // The set is filled and compiled before it is installed, because setAnimationSet sizes the key
    // hints from its track count.
    own->addAnimationLibrary(database);
    own->compile();
    setAnimationSet(own);
}

CSceneNodeAnimatorSet::~CSceneNodeAnimatorSet()
{
    m_dictionary.reset();
    m_animationBlock.reset();
    m_keyView.reset();
    // Swapping with an empty vector gives the storage back, which clear() need not do.
    std::vector<std::int32_t>().swap(m_keyHints);
    m_set.reset();
}

void CSceneNodeAnimatorSet::setTargets(scene::ISceneNode*, const boost::intrusive_ptr<CAnimationTreeCookie>& targets)
{
    ISceneNodeAnimator::setTargets(targets);
}

void CSceneNodeAnimatorSet::setAnimationSet(const boost::intrusive_ptr<CAnimationSet>& set)
{
    // The previous set moves into held and so lives until the function returns, after the
    // controller and the animation have been changed over.
    boost::intrusive_ptr<CAnimationSet> held(set);
    m_set.swap(held);
    // The count is bounded by the track limit of a targets cookie (16-bit
    // track lists), far below the largest vector.
    m_keyHints.assign(m_set ? m_set->TrackCount : 0, 0);
    setTimelineController(CZanithFactory::getInstance()->createTimelineController());
    setAnimation(0);
}

void CSceneNodeAnimatorSet::setAnimation(std::int32_t index)
{
    const std::size_t animations = m_set ? m_set->Libraries.size() : 0;
    // A set without animations still gives its controller an (empty) range.
    if (index < 0 || (animations && static_cast<std::size_t>(index) >= animations) || (!animations && index != 0)) {
        os::Printer::logf(2, "Animator set: animation %d is not in the set of %u animations (ignored)", index,
                          static_cast<unsigned>(animations));
        return;
    }
    // Sources lie animation after animation, one per track: with 40 tracks, animation 2 starts at
    // source 80 and its track 5 is source 85.
    m_trackBase = static_cast<std::uint32_t>(index) * (m_set ? m_set->TrackCount : 0);
    m_animation = index;

    const CColladaDatabase* library = libraryOf(m_set.get(), index);
    const res::SRecordTable clips = library ? library->getAnimationClipLibrary() : res::SRecordTable();
    const res::SRecord root = library ? library->getRoot() : res::SRecord();
    m_animationIsAdditive = root ? (root.u32(AnimationFlagsOffset) & 1u) : 0u;

    const boost::intrusive_ptr<scene::ITimelineController> controller = getTimelineController();
    if (controller) {
        // A controller may still hold the clips of the animation before, so the table is taken
        // away before the plain range is set.
        if (clips.empty()) {
            controller->setClipTable(nullptr);
            controller->setRange(getAnimationClipStart(index, 0), getAnimationClipEnd(index, 0), true);
        } else {
            controller->setClipTable(&clips);
        }
        // Read back from the controller once it has its table or range, so the duration is that of
        // the selection just made.
        m_duration = controller->getEnd() - controller->getStart();
    }

    if (root && root.i32(EventsBlockOffset) != 0) {
        // An empty animator callback leaves the manager silent.
        m_eventsManager = new CEventsManager(m_eventsCallback, m_eventsCallbackUserData,
                                             root.relative(EventsBlockOffset, 24));
    } else {
        m_eventsManager.reset();
    }
    // Passed on even when null, so that the controller is not left with the events of the
    // animation before.
    if (controller)
        controller->setEventsManager(m_eventsManager);
}

void CSceneNodeAnimatorSet::setTimelineController(const boost::intrusive_ptr<scene::ITimelineController>& controller)
{
    if (controller)
        ISceneNodeAnimator::setTimelineController(controller);
    else
        ISceneNodeAnimator::setTimelineController(new CNoTimelineController());
    // The new controller has not been given this animation's clips, range or events yet, so the
    // same index is applied again.
    setAnimation(m_animation);
}

void CSceneNodeAnimatorSet::setCurrentClip(std::int32_t index)
{
    if (!m_dictionary) {
        ISceneNodeAnimator::setCurrentClip(index);
        return;
    }
    const SAnimationClipRef* entry = index >= 0 ? m_dictionary->getEntry(static_cast<std::uint32_t>(index)) : nullptr;
    if (!entry) {
        os::Printer::logf(2, "Animator set: clip %d is not in the animation dictionary (ignored)", index);
        return;
    }
    // The animation goes first, since selecting it gives the controller a new clip table. An entry
    // for animation 2, clip 1 selects animation 2 and then sets clip 1.
    setAnimation(entry->animation);
    // setAnimation reports a refusal only in the log; comparing the index shows whether it was
    // accepted, so that the clip is not set on another animation.
    if (entry->animation == m_animation)
        ISceneNodeAnimator::setCurrentClip(entry->clip);
    // Remembered even if the animation was refused, so a later dictionary can resolve the same
    // number again.
    m_dictionaryClip = index;
}

void CSceneNodeAnimatorSet::setCurrentClipByName(const char* name)
{
    if (!m_dictionary) {
        ISceneNodeAnimator::setCurrentClipByName(name);
        return;
    }
    // An unknown name forgets the remembered clip but changes nothing else.
    const std::int32_t index = m_dictionary->getAnimationIndex(name ? name : "");
    m_dictionaryClip = index;
    if (index < 0)
        return;
    setCurrentClip(index);
}

std::int32_t CSceneNodeAnimatorSet::findClip(const char* name)
{
    // The result is a global number here, the kind setCurrentClip expects while a dictionary is
    // set.
    if (m_dictionary)
        return m_dictionary->getAnimationIndex(name ? name : "");
    return ISceneNodeAnimator::findClip(name);
}

void CSceneNodeAnimatorSet::setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
{
    boost::intrusive_ptr<IAnimationDictionary> held(dictionary);
    m_dictionary.swap(held);
    // The number is looked up afresh, so the same clip number may lead to another animation in the
    // new dictionary. Without a dictionary the selection stays and the number is kept.
    if (m_dictionary && m_dictionaryClip != -1)
        setCurrentClip(m_dictionaryClip);
}

float CSceneNodeAnimatorSet::getAnimationClipStart(std::int32_t animation, std::int32_t clip) const
{
    return m_set ? clipTime(*m_set, animation, clip, 4, m_set->LibraryStartTimes) : 0.f;
}

float CSceneNodeAnimatorSet::getAnimationClipEnd(std::int32_t animation, std::int32_t clip) const
{
    return m_set ? clipTime(*m_set, animation, clip, 8, m_set->LibraryEndTimes) : 0.f;
}

float CSceneNodeAnimatorSet::getAnimationClipLength(std::int32_t animation, std::int32_t clip) const
{
    const CColladaDatabase* library = libraryOf(m_set.get(), animation);
    const res::SRecordTable clips = library ? library->getAnimationClipLibrary() : res::SRecordTable();
    if (clips.empty())
        return m_set ? storedRange(m_set->LibraryLengths, animation) : 0.f;
    return getAnimationClipEnd(animation, clip) - getAnimationClipStart(animation, clip);
}

} // namespace collada
} // namespace zanith
