#pragma once

#include "zanith/collada/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/collada/CTimelineController.h"

namespace zanith {
namespace collada {

// A blender whose children play in step: its own timeline runs over the weighted
// sum of its children's clip lengths. So far only the children's timelines, the
// weights and the refit of its timeline; evaluation comes with the animator code.
class CSceneNodeAnimatorSynchronizedBlender : public IReferenceCounted, public CSceneNodeAnimatorBlenderBase
{
public:
    CSceneNodeAnimatorSynchronizedBlender() : m_timeline(new CTimelineController) {}

    // Appends a child whose clip length is its timeline's end minus its start.
    void addChild(const boost::intrusive_ptr<CTimelineController>& childTimeline);
    // Sets the weight and keeps the duration sum and the timeline's phase; a child
    // index beyond the children is ignored.
    void setWeight(std::uint32_t child, float weight);
    // Sets the range to [0, duration sum] and keeps the phase of the current time.
    void refitTimeline();

    float getDurationSum() const { return m_durationSum; }
    CTimelineController& getTimeline() const { return *m_timeline; }

private:
    std::vector<boost::intrusive_ptr<CTimelineController>> m_childTimelines;
    boost::intrusive_ptr<CTimelineController> m_timeline;
    float m_durationSum = 0;
};

} // namespace collada
} // namespace zanith
