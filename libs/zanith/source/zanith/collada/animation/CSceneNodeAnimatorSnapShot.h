#pragma once

#include "zanith/collada/animation/CSceneNodeAnimatorSet.h"
#include "zanith/collada/animation/IBlendingBuffer.h"

#include <memory>

namespace zanith {
namespace collada {

// An animator set that plays a frozen pose: one value per track of its
// targets cookie, held in a one-sample buffer made on the first binding and
// filled with each track's default value. takeSnapShot reads the pose the
// targets show now; a source animator, while set, is recorded into the
// buffer on every evaluation. The buffer is what the snapshot outputs.
class CSceneNodeAnimatorSnapShot : public CSceneNodeAnimatorSet
{
public:
    explicit CSceneNodeAnimatorSnapShot(const boost::intrusive_ptr<CAnimationSet>& set);
    ~CSceneNodeAnimatorSnapShot() override;

    void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    using CSceneNodeAnimatorSet::setTargets;
    void unsetTargets(scene::ISceneNode* node, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;
    // The held values into the slot; 1 when the source fails.
    int animateBlended(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets,
                       const SBlendingBufferSlot& slot) override;
    // The held values into the targets (the unhandled tracks when the cookie
    // has handlers); nothing when the source fails.
    void animateTargets(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets) override;

    // Null (or an animator that cannot sample) freezes the last recorded pose.
    virtual void setSourceAnimator(const boost::intrusive_ptr<scene::ISceneNodeAnimator>& source);
    const boost::intrusive_ptr<ISceneNodeAnimator>& getSourceAnimator() const { return m_source; }
    // Reads the bound targets' values; handled tracks get their neutral value.
    void takeSnapShot();
    // Track t's held value; null before binding or outside the tracks.
    const std::uint8_t* getHeldValue(std::uint32_t t) const;

private:
    // The source's step into the held values; false when it failed.
    bool recordSource(float dt, const boost::intrusive_ptr<CAnimationTreeCookie>& targets);

    std::unique_ptr<IBlendingBuffer> m_buffer;
    boost::intrusive_ptr<CAnimationTreeCookie> m_snapshotTargets;
    boost::intrusive_ptr<ISceneNodeAnimator> m_source;
    std::uint8_t m_evaluating = 0;
};

} // namespace collada
} // namespace zanith
