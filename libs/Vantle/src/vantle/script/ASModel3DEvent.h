#pragma once

#include "vantle/script/ASEvent.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace scene {
class ITimelineController;
} // namespace scene
} // namespace zanith

namespace vantle {

// The event a 3D model raises when a timeline of one of its animators passes
// a clip's end. The player keeps one, refilled for each dispatch.
class ASModel3DEvent : public ASEvent
{
public:
    explicit ASModel3DEvent(Player* player);
    ~ASModel3DEvent() override;

    bool is(int classId) const override;
    // "animatorID", "animationID" and "currentClipIndex" in any case, read
    // from the fields (the last undefined before the first dispatch); other
    // names are the object's.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;

    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

    // The timeline that reported the end; null until the first dispatch.
    boost::intrusive_ptr<zanith::scene::ITimelineController> controller;
    std::int32_t animatorID = 0;
    std::int32_t animationID = 0;
};

} // namespace vantle
