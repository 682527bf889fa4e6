/*
 * Builds the stage on top of SpriteInstance and attaches the root movie through the sprite's own
 * display list.
 */
#include "vantle/standin/ASStage.h"

#include "vantle/script/ClassId.h"

namespace vantle {

ASStage::ASStage(Player* player)
    : SpriteInstance(player, nullptr, nullptr, nullptr, -1)
{
}

bool ASStage::is(int classId) const
{
    // Falling back to the sprite's answer keeps a stage acceptable wherever a sprite is asked for.
    return classId == CLASS_STAGE || SpriteInstance::is(classId);
}

ASObject* ASStage::newOp(Player* player)
{
    return new ASStage(player);
}

void ASStage::adoptRootMovie(ASStage* stage, SpriteInstance* movie)
{
    if (!stage || !movie)
        return;
    stage->getDisplayList().addDisplayObject(movie, 0, true, nullptr, nullptr, nullptr, 0.0f, 0);
    // The child list has just changed, so the stage is invalidated after the add.
    stage->invalidate();
}

} // namespace vantle
