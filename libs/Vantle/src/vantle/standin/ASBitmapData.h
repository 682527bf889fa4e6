#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/ClassId.h"

namespace vantle {

// A script BitmapData, as far as a root sees one: drawing queued on it is
// rendered before the next display.
class ASBitmapData : public ASObject
{
public:
    explicit ASBitmapData(Player* player)
        : ASObject(player)
    {
    }
    bool is(int classId) const override { return classId == CLASS_BITMAP_DATA || ASObject::is(classId); }
    // Renders the queued drawing; bitmap drawing is not built yet.
    virtual void renderQueuedDrawing() {}
};

inline void renderPendingBitmapDraws(ASBitmapData* bitmap)
{
    if (bitmap)
        bitmap->renderQueuedDrawing();
}

} // namespace vantle
