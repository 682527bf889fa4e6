/*
 * Ties a video on the stage to the net stream it shows. attachStream sets the link, thisAlive
 * marks the stream reached along with the video, and clearRefs lets go of a stream whose mark is
 * older than the given generation.
 */
#include "vantle/standin/VideoStreamInstance.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ClassId.h"
#include "vantle/standin/ASNetStream.h"

namespace vantle {

VideoStreamInstance::VideoStreamInstance(Player* player, CharacterDef*, Character* parent, std::int32_t id)
    : Character(player, parent, id)
{
    if (player && player->isAS3()) {
        if (ASClass* cls = player->getAS3Engine().findClass(String("flash.media"), String("Video"), true))
            cls->initInstance(this);
    }
}

VideoStreamInstance::~VideoStreamInstance()
{
    m_netStream = nullptr;
}

bool VideoStreamInstance::is(int classId) const
{
    return classId == CLASS_VIDEO_STREAM_INSTANCE || Character::is(classId);
}

void VideoStreamInstance::clearRefs(std::int32_t generation)
{
    if (m_netStream && m_netStream->getMark() < generation)
        m_netStream = nullptr;
    Character::clearRefs(generation);
}

void VideoStreamInstance::thisAlive()
{
    markReached(m_netStream.get());
    Character::thisAlive();
}

void VideoStreamInstance::attachStream(ASObject* stream)
{
    // The class id is checked before the static_cast, which itself checks nothing; an object of
    // another class ends up as null.
    m_netStream = stream && stream->is(CLASS_NET_STREAM) ? static_cast<ASNetStream*>(stream) : nullptr;
}

} // namespace vantle
