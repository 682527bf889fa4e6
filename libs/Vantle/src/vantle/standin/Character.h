#pragma once

#include "vantle/script/ASEventDispatcher.h"
#include "vantle/script/ClassId.h"

namespace vantle {

class ActionBuffer;
class ASValue;
class String;
struct DragState;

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

    // Movie control, for sprites; a plain character ignores it.
    enum PlayState { PLAY = 0, STOP = 1 };
    virtual void gotoFrame(int) {}
    virtual int getCurrentFrame() const { return 0; }
    // False when no frame has the label.
    virtual bool gotoLabeledFrame(const char*) { return false; }
    virtual void setPlayState(int) {}
    // Runs the actions of the frame that the value names.
    virtual void callFrameActions(const ASValue&) {}
    // The movie at the root of this character's tree, or null when it is gone.
    virtual Character* getRootMovie() const { return nullptr; }
    virtual void setDragState(const DragState&) {}
    virtual void stopDrag() {}
    virtual void cloneDisplayObject(const String&, int) {}
    virtual void removeDisplayObject(Character*) {}
    // The parent, or null when there is none or it is gone.
    virtual Character* getParent() const { return nullptr; }
};

} // namespace vantle
