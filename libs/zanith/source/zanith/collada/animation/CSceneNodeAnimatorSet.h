#pragma once

#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/res/SRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zanith {
namespace res {
class File;
}
namespace collada {

class CAnimationBlock;
class CAnimationSet;
class CColladaDatabase;
struct SAnimationAccessor;

// A clip player: one animation of a shared animation set, played on the
// targets of one node. Its timeline controller runs over the clips of the
// selected animation (or, for an animation without clips, the range the set
// stores for it); an optional dictionary turns global clip numbers into
// (animation, clip) pairs. Selecting an animation gives the controller a new
// events manager when the animation carries events.
class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
    // Plays the shared set (may be empty: nothing to play).
    explicit CSceneNodeAnimatorSet(const boost::intrusive_ptr<CAnimationSet>& set);
    // Plays the animations of the document through a set of its own.
    explicit CSceneNodeAnimatorSet(const CColladaDatabase& database);
    ~CSceneNodeAnimatorSet() override;

    const boost::intrusive_ptr<CAnimationSet>& getAnimationSet() const override { return m_set; }
    void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    void unsetTargets(scene::ISceneNode*, const boost::intrusive_ptr<CAnimationTreeCookie>&) override {}

    // Rebuilds the cookie's track lists when needed, then animateTargets.
    void computeAnimation(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    // Advances by dt and applies the values at the new time; tracks with a
    // handler go to it instead (handled tracks with the samples around the
    // step, type-0 tracks with their ordinary value).
    void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                       const SBlendingBufferSlot& slot) override;
    // The value of track t at a time (the key search without the cache).
    void computeTrackValue(std::uint32_t track, float time, void* out) override;
    // Samples at time into the slot without advancing; handled tracks get the
    // combination of their values at time and at previous.
    virtual void computeBlendedAnimation(float previous, float time,
                                         const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                                         const SBlendingBufferSlot& slot);
    // The values at a time into the targets (never additive).
    void applyAtTime(float time, const boost::intrusive_ptr<CAnimationTreeCookie>& targets);
    // The values at a time into the slot; additive (the change since the
    // reference time) in additive mode unless the animation is stored
    // additive. With skipHandled, tracks taken by a handler of a non-zero
    // handling type are left out.
    void sampleIntoBuffer(float time, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                          const SBlendingBufferSlot& slot, bool skipHandled = false);

    // Selects an animation: the controller gets its clip table (clip 0, time
    // at its start) or its stored range, the duration follows, and a new
    // events manager replaces the previous one (none without events). An
    // index outside the set is logged and changes nothing.
    virtual void setAnimation(std::int32_t index);
    std::int32_t getAnimation() const { return m_animation; }
    std::int32_t getAnimationIndex() const { return m_animation; }

    // An empty controller is replaced by one that keeps no running time; the
    // current animation is applied again to the new controller.
    void setTimelineController(const boost::intrusive_ptr<scene::ITimelineController>& controller) override;
    // With a dictionary, i is a global clip number: its animation is selected
    // and its clip set on the controller; without, the controller's clip.
    void setCurrentClip(std::int32_t index) override;
    // With a dictionary an unknown name leaves animation and clip as they are
    // (and no clip remembered for the next dictionary).
    void setCurrentClipByName(const char* name) override;
    std::int32_t findClip(const char* name) override;
    // Re-selects the global clip chosen through the previous dictionary.
    void setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary) override;
    const boost::intrusive_ptr<IAnimationDictionary>& getAnimationDictionary() const { return m_dictionary; }
    std::int32_t getDictionaryClip() const { return m_dictionaryClip; }

    // Sizes the key hints to the set's tracks, installs a new controller from
    // the engine factory and selects animation 0.
    void setAnimationSet(const boost::intrusive_ptr<CAnimationSet>& set);
    void setBlendingMode(E_BLENDING_MODE mode) { m_blendingMode = mode; }
    E_BLENDING_MODE getBlendingMode() const { return m_blendingMode; }
    void setReferenceTime(float ms) { m_referenceTime = ms; }
    float getReferenceTime() const { return m_referenceTime; }
    bool isAnimationAdditive() const { return m_animationIsAdditive != 0; }
    std::uint32_t getTrackBase() const { return m_trackBase; }
    const std::vector<std::int32_t>& getKeyHints() const { return m_keyHints; }

    // Clip c of animation a; for an animation without clips, the range the
    // set stores for it (0 outside the set).
    float getAnimationClipStart(std::int32_t animation, std::int32_t clip) const;
    float getAnimationClipEnd(std::int32_t animation, std::int32_t clip) const;
    float getAnimationClipLength(std::int32_t animation, std::int32_t clip) const;

    // The graph's mode word for this player.
    void setNodeWord(std::uint32_t word) { m_nodeWord = word; }
    std::uint32_t getNodeWord() const { return m_nodeWord; }

    // The word of the document's root that marks its animation as stored
    // additive (bit 0), and the root field holding the self-relative offset
    // of its events block (0: none).
    static constexpr std::uint32_t AnimationFlagsOffset = 52;
    static constexpr std::uint32_t EventsBlockOffset = 44;

protected:
    // What one pass samples from: the block's key data and, for a block whose
    // tracks share one key-time array (kind 2), the key found once for all.
    struct SPassKeys
    {
        res::SRecord keyData;
        bool keyed = false;
        bool found = false;
        bool interpolate = false;
        std::uint32_t key = 0;
        float fraction = 0.f;
    };
    SPassKeys passKeys(float time);
    // The shared key search over a kind-2 block with the interpolation mode's
    // decision (Step never interpolates; Keysnap snaps below 0.25 and above
    // 0.75); the key chosen becomes keyHints[0].
    void findSharedKey(float time, SPassKeys& keys);
    // The key data of the block covering the time in the current clip (in the
    // document for a resident segment, else in the key view); empty when the
    // animation has no block.
    res::SRecord getAnimationBlock(float time);
    // Writes one track's value at a time; false when the track has no value.
    bool sampleTrack(std::uint32_t track, float time, const SPassKeys& keys, void* out);
    void applyTrack(std::uint32_t track, float time, const SPassKeys& keys, const CAnimationTreeCookie& targets);
    // Plain sampling of the selected tracks into the slot.
    void sampleSelected(float time, const CAnimationTreeCookie& targets, const SBlendingBufferSlot& slot,
                        bool skipHandled);
    // Advances by dt, with the handled tracks sampled around the step and
    // combined for their handlers (or into the slot when one is given).
    void handledStep(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                     const SBlendingBufferSlot* slot);
    void targetPassWithHandlers(float time, const CAnimationTreeCookie& targets);
    SAnimationAccessor accessorOf(std::uint32_t track, const res::SRecord& keyData) const;
    std::uint8_t interpolation() const { return m_modeWord != EIM_STEP ? 1 : 0; }

    boost::intrusive_ptr<CAnimationSet> m_set;
    std::vector<std::int32_t> m_keyHints;
    std::uint32_t m_trackBase = 0;
    std::int32_t m_animation = 0;
    E_BLENDING_MODE m_blendingMode = EBM_DEFAULT;
    std::uint32_t m_animationIsAdditive = 0;
    float m_referenceTime = 0.f;
    boost::intrusive_ptr<CAnimationBlock> m_animationBlock;
    // Bounds of the current block's key data when it was read from a
    // streaming file (outside the document's image).
    std::unique_ptr<res::File> m_keyView;
    boost::intrusive_ptr<IAnimationDictionary> m_dictionary;
    std::int32_t m_dictionaryClip = -1;
    std::uint32_t m_nodeWord = 0;
};

} // namespace collada
} // namespace zanith
