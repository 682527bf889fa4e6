#pragma once

// Animation sets whose tracks carry chosen target records (name, channel type,
// sub-index or parameter name) and value sizes, as a compiled set leaves them,
// and an animator over such a set that records what its base asks of it, for
// the tree cookie, binding and animator tests, fuzz target and benchmark.

#include "SceneDatabaseBuilder.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CAnimationTargets.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"
#include "zanith/res/File.h"
#include "zanith/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace test {

struct STargetSpec
{
    STargetSpec(std::string name = "", std::uint32_t type = 1, std::uint8_t sub = 0, std::string parameter = "",
                std::uint8_t size = 12)
        : name(std::move(name)), type(type), sub(sub), parameter(std::move(parameter)), size(size)
    {
    }

    std::string name;
    std::uint32_t type;
    // The sub-index of a morph-weight track.
    std::uint8_t sub;
    // The parameter name of a material track (types 109 to 114).
    std::string parameter;
    std::uint8_t size;
};

// One record of 12 bytes per track, plus extra records holding only a name
// (material records keyed by their first field).
class TargetRecordSet
{
public:
    explicit TargetRecordSet(const std::vector<STargetSpec>& specs, const std::vector<std::string>& names = {})
        : set(new collada::CAnimationSet()), m_file(new res::File())
    {
        SceneDatabaseBuilder b;
        std::vector<SceneDatabaseBuilder::Record> records;
        for (const STargetSpec& spec : specs) {
            records.push_back(b.add(12));
            if (!spec.name.empty())
                b.string(records.back(), 0, spec.name);
            b.u32(records.back(), 4, spec.type);
            if (!spec.parameter.empty())
                b.string(records.back(), 8, spec.parameter);
            else
                b.u8(records.back(), 8, spec.sub);
        }
        std::vector<SceneDatabaseBuilder::Record> named;
        for (const std::string& name : names) {
            named.push_back(b.add(12));
            b.string(named.back(), 0, name);
        }
        m_bytes = b.build();
        BytesReader reader(m_bytes);
        m_file->load(reader, nullptr);
        std::uint16_t offset = 0;
        for (std::size_t i = 0; i < specs.size(); ++i) {
            set->TrackTargets.push_back(m_file->getRoot().advance(records[i], 12));
            set->ValueSizes.push_back(specs[i].size);
            set->ValueOffsets.push_back(offset);
            offset = static_cast<std::uint16_t>(offset + specs[i].size);
        }
        set->TrackCount = static_cast<std::uint32_t>(specs.size());
        for (SceneDatabaseBuilder::Record r : named)
            m_named.push_back(m_file->getRoot().advance(r, 12));
    }

    // The name-only record i.
    const res::SRecord& named(std::size_t i) const { return m_named[i]; }

    boost::intrusive_ptr<collada::CAnimationSet> set;

private:
    Bytes m_bytes;
    std::unique_ptr<res::File> m_file;
    std::vector<res::SRecord> m_named;
};

// Plays nothing: records the base's calls, and on each computeAnimation
// brings the track lists up to date and moves every node target it walks by
// one unit along X (as a position track would write it).
class BindingAnimator : public collada::ISceneNodeAnimator
{
public:
    explicit BindingAnimator(const boost::intrusive_ptr<collada::CAnimationSet>& set) : m_set(set) {}

    const boost::intrusive_ptr<collada::CAnimationSet>& getAnimationSet() const override { return m_set; }
    void setTargets(scene::ISceneNode* node, const boost::intrusive_ptr<collada::CAnimationTreeCookie>& targets) override
    {
        calls.push_back("set " + std::string(node->getName()) + (targets == getTargets() ? "" : " (not its own)"));
    }
    using collada::ISceneNodeAnimator::setTargets;
    void unsetTargets(scene::ISceneNode* node, const boost::intrusive_ptr<collada::CAnimationTreeCookie>&) override
    {
        calls.push_back("unset " + std::string(node->getName()));
    }
    void computeAnimation(float dt, const boost::intrusive_ptr<collada::CAnimationTreeCookie>& targets) override
    {
        calls.push_back("compute " + std::to_string(static_cast<int>(dt)));
        if (!targets)
            return;
        targets->updateTargets();
        for (std::uint16_t t : targets->getSelectedTracks().tracks) {
            const std::uint32_t type = m_set->getTarget(t).u32(4);
            if (targets->Targets[t] && type >= 1 && type <= 4) {
                auto* node = static_cast<scene::ISceneNode*>(targets->Targets[t]);
                node->setPosition(node->getPosition() + core::vector3df(1, 0, 0));
            }
        }
    }
    void setDuration(float duration) { m_duration = duration; }

    std::vector<std::string> calls;

private:
    boost::intrusive_ptr<collada::CAnimationSet> m_set;
};

} // namespace test
} // namespace zanith
