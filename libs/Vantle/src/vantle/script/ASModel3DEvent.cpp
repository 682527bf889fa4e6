#include "vantle/script/ASModel3DEvent.h"

#include "vantle/core/String.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"

#include "zanith/scene/ITimelineController.h"

#include <strings.h>

namespace vantle {

ASModel3DEvent::ASModel3DEvent(Player* player)
    : ASEvent(player)
{
}

ASModel3DEvent::~ASModel3DEvent()
{
    controller = nullptr;
}

bool ASModel3DEvent::is(int classId) const
{
    return classId == CLASS_MODEL_3D_EVENT || ASEvent::is(classId);
}

bool ASModel3DEvent::getMember(const String& name, ASValue* out)
{
    const char* text = name.c_str();
    ASValue value;
    if (strcasecmp(text, "animatorID") == 0)
        value.setNumber(animatorID);
    else if (strcasecmp(text, "animationID") == 0)
        value.setNumber(animationID);
    else if (strcasecmp(text, "currentClipIndex") != 0)
        return ASEvent::getMember(name, out);
    else if (controller)
        value.setNumber(controller->getCurrentClip());
    // A caller may only ask whether the member exists.
    if (out)
        *out = value;
    return true;
}

ASObject* ASModel3DEvent::newOp(Player* player)
{
    return new ASModel3DEvent(player);
}

void ASModel3DEvent::init(const FunctionCall&)
{
}

} // namespace vantle
