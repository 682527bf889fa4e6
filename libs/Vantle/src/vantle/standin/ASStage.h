#pragma once

#include "vantle/display/SpriteInstance.h"

namespace vantle {

// The version-3 stage, as far as a root needs one: a sprite without a
// timeline that answers the stage kind and holds the root movie as its
// child. Its members (scale mode, alignment, sizes) are not built yet.
class ASStage : public SpriteInstance
{
public:
    explicit ASStage(Player* player);
    bool is(int classId) const override;
    // The instance creator of flash.display.Stage.
    static ASObject* newOp(Player* player);
    // Makes movie the stage's child; nothing when either is null.
    static void adoptRootMovie(ASStage* stage, SpriteInstance* movie);
};

} // namespace vantle
