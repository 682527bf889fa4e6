#pragma once

// A child animator for the blender tests: it writes a settable value (plus
// the track number) into every selected track that has a target and passes
// the cookie's filter, into a slot or into the targets, answers a settable
// result, and records what it was asked; and a cookie over float tracks
// whose targets are plain floats.

#include "zanith/collada/animation/AnimatorPasses.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CFloatEx.h"
#include "zanith/collada/animation/ISceneNodeAnimator.h"

#include <boost/intrusive_ptr.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zanith {
namespace test {

class BlendingChild : public collada::ISceneNodeAnimator
{
public:
    explicit BlendingChild(float value, std::vector<std::string>* log = nullptr, std::string name = "")
        : value(value), log(log), name(std::move(name))
    {
    }

    int animateBlended(float dt, const boost::intrusive_ptr<collada::CAnimationTreeCookie>& targets,
                       const collada::SBlendingBufferSlot& slot) override
    {
        record("blended " + std::to_string(static_cast<int>(dt)));
        if (onBlended)
            onBlended();
        if (answer != 0)
            return answer;
        written.clear();
        collada::detail::forEachTrack(*targets, [&](std::uint32_t t) {
            const float v = value + static_cast<float>(t);
            if (std::uint8_t* out = slot.buffer->getSample(t, slot.sample))
                std::memcpy(out, &v, 4);
            written.push_back(t);
        });
        return 0;
    }
    void animateTargets(float dt, const boost::intrusive_ptr<collada::CAnimationTreeCookie>& targets) override
    {
        record("targets " + std::to_string(static_cast<int>(dt)));
        collada::detail::forEachTrack(*targets, [&](std::uint32_t t) {
            *static_cast<float*>(targets->Targets[t]) = value + static_cast<float>(t);
        });
    }
    float getDuration() const override { return duration; }

    float value;
    int answer = 0;
    float duration = 0.f;
    std::vector<std::uint32_t> written;
    std::function<void()> onBlended;
    std::vector<std::string>* log;
    std::string name;

private:
    void record(const std::string& what)
    {
        if (log)
            log->push_back(name + " " + what);
    }
};

// count float tracks (values at offsets 0, 4, ...) driving the floats of values.
struct SFloatTracks
{
    explicit SFloatTracks(std::uint32_t count) : values(count, -1.f)
    {
        set->TrackCount = count;
        for (std::uint32_t t = 0; t < count; ++t) {
            set->ValueSizes.push_back(4);
            set->ValueOffsets.push_back(static_cast<std::uint16_t>(4 * t));
            set->TrackAppliers.push_back(&collada::animation_track::CFloatEx::s_Instance);
        }
        cookie = new collada::CAnimationTreeCookie(set);
        for (std::uint32_t t = 0; t < count; ++t)
            cookie->Targets[t] = &values[t];
        cookie->updateTargets();
    }

    std::vector<float> values;
    boost::intrusive_ptr<collada::CAnimationSet> set{new collada::CAnimationSet()};
    boost::intrusive_ptr<collada::CAnimationTreeCookie> cookie;
};

} // namespace test
} // namespace zanith
