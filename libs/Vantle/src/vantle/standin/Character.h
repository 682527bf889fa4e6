#pragma once

#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ClassId.h"

namespace vantle {

class ActionBuffer;

// A display object, as far as script objects see one: an event dispatcher
// that answers the character class id.
class Character : public ASEventDispatcher
{
public:
    explicit Character(Player* player)
        : ASEventDispatcher(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_CHARACTER || ASEventDispatcher::is(classId); }
    // Queues actions to run (sprites); a plain character ignores them.
    virtual void addActionBuffer(const ActionBuffer&) {}
};

} // namespace vantle
