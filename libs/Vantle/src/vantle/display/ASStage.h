#pragma once

#include "vantle/display/SpriteInstance.h"

namespace vantle {

// The version-3 stage: the top of the display tree, a sprite of one empty
// frame named "stage" that holds the root movie. It answers the movie's
// size, the stage size of the root's scale mode, the scale mode's name, and
// takes the alignment as text.
class ASStage : public SpriteInstance
{
public:
    explicit ASStage(Player* player);
    bool is(int classId) const override;
    bool getStandardMember(int member, ASValue* out) override;
    bool setStandardMember(int member, const ASValue& value) override;
    // The instance creator of flash.display.Stage.
    static ASObject* newOp(Player* player);
    // Makes movie the stage's child "root1" at depth 1; nothing when either
    // is null.
    static void addRootMovie(ASStage* stage, SpriteInstance* movie);
    // The root's alignment flags for a text: 1 bottom or else 2 top, plus 16
    // left or else 32 right, by capital letters anywhere in it.
    static int alignFlagsOf(const String& text);
};

} // namespace vantle
