/*
 * Pairs a frame number with a name held by pointer.
 */
#include "vantle/standin/ASFrameLabel.h"

#include "vantle/player/Player.h"
#include "vantle/script/ClassId.h"

namespace vantle {

ASFrameLabel::ASFrameLabel(Player* player, std::int32_t frame, const String& name)
    : ASObject(player)
    , m_frame(frame)
{
    // The pointer refers to the player's own string, so without a player it stays null.
    if (player)
        m_name = player->getPermanentString(name);
}

bool ASFrameLabel::is(int classId) const
{
    return classId == CLASS_FRAME_LABEL || ASObject::is(classId);
}

} // namespace vantle
