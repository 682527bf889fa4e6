#pragma once

#include "vantle/script/ASEvent.h"

#include <cstdint>

namespace vantle {

// "MouseEvent": a pointer event. The player's own bubble; a script's bubbles
// only when its constructor asks.
class ASMouseEvent : public ASEvent
{
public:
    explicit ASMouseEvent(Player* player);

    bool is(int classId) const override;
    // "buttonDown", "controllerID" and the four coordinates, each truncated
    // toward zero; the rest as for every event.
    bool getStandardMember(int member, ASValue* out) override;
    using ASObject::getStandardMember;

    static ASObject* newOp(Player* player);
    // type, bubbles, cancelable (read and dropped), localX, localY as
    // integers; the stop flag is left as it is.
    static void init(const FunctionCall& fn);

    float m_localX = 0;
    float m_localY = 0;
    float m_stageX = 0;
    float m_stageY = 0;
    bool m_buttonDown = false;
    // The pointer that produced the event.
    std::int32_t m_controllerID = 0;
};

} // namespace vantle
