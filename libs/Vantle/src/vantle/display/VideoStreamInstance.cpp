/*
 * Draws the pictures of an attached net stream in a rectangle. A script's attachVideo call reaches
 * attachStream(), which sets the stream that advance() polls for status and display() asks for its
 * video handler. The stream is a counted reference that also takes part in the reachability pass
 * through thisAlive() and clearRefs().
 */
#include "vantle/display/VideoStreamInstance.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/display/VideoStreamDefinition.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/ASNetStream.h"
#include "vantle/render/VideoHandler.h"

#include <strings.h>

namespace vantle {

VideoStreamInstance::VideoStreamInstance(
    Player* player, VideoStreamDefinition* definition, Character* parent, std::int32_t id)
    : Character(player, parent, id)
    , m_definition(definition)
{
    if (definition) {
        m_width = definition->getWidth();
        m_height = definition->getHeight();
    }
    if (player && player->isAS3()) {
        if (ASClass* cls = player->getAS3Engine().findClass(String("flash.media"), String("Video"), true))
            cls->initInstance(this);
    }
}

VideoStreamInstance::~VideoStreamInstance()
{
    m_netStream = nullptr;
    m_definition = nullptr;
}

bool VideoStreamInstance::is(int classId) const
{
    return classId == CLASS_VIDEO_STREAM_INSTANCE || Character::is(classId);
}

bool VideoStreamInstance::getMember(const String& name, ASValue* out)
{
    // Looked up first, so a member named attachVideo hides the built-in method.
    if (Character::getMember(name, out))
        return true;
    if (strcasecmp(name.c_str(), "attachVideo") != 0)
        return false;
    // A null out only asks whether the member exists; the answer is still true.
    if (out)
        out->setCppFunction(attachVideo);
    return true;
}

void VideoStreamInstance::clearRefs(std::int32_t generation)
{
    // A mark below the current generation means the pass did not reach the stream; thisAlive()
    // marks it whenever this instance is reached.
    if (m_netStream && m_netStream->getMark() < generation)
        m_netStream = nullptr;
    Character::clearRefs(generation);
}

void VideoStreamInstance::thisAlive()
{
    markReached(m_netStream.get());
    Character::thisAlive();
}

void VideoStreamInstance::advance(float)
{
    if (m_netStream)
        m_netStream->deliverStatus();
}

void VideoStreamInstance::display()
{
    if (!m_netStream)
        return;
    // A playing stream shows a new picture as its frames come.
    noteDisplayChanged();
    VideoHandler* video = m_netStream->getVideoHandler();
    if (!video)
        return;
    Rect picture;
    picture.xMax = float(m_width);
    picture.yMax = float(m_height);
    // White sent through the colour transform yields the tint itself, with red in the lowest byte:
    // 0x80FFFFFF unpacks to r, g and b 255 and a 128.
    const std::uint32_t tinted = getWorldCxForm().transform(0xFFFFFFFFu);
    RGBA color;
    color.r = std::uint8_t(tinted);
    color.g = std::uint8_t(tinted >> 8);
    color.b = std::uint8_t(tinted >> 16);
    color.a = std::uint8_t(tinted >> 24);
    video->display(getWorldMatrix(), picture, color);
}

void VideoStreamInstance::getLocalBounds(Rect* bounds)
{
    Rect picture;
    picture.xMax = float(m_width);
    picture.yMax = float(m_height);
    // Only the instance's own matrix applies here, while display() draws with the world matrix.
    getMatrix().transform(&picture);
    *bounds = picture;
}

CharacterDef* VideoStreamInstance::getCharacterDef()
{
    return m_definition.get();
}

void VideoStreamInstance::attachStream(ASObject* stream)
{
    if (stream && stream->is(CLASS_NET_STREAM))
        m_netStream = static_cast<ASNetStream*>(stream);
    else
        m_netStream = nullptr;
}

void attachVideo(const FunctionCall& fn)
{
    // A call with no argument is logged and keeps the current stream; detaching takes an explicit
    // argument that is no net stream.
    if (fn.nargs != 1) {
        logError("attachVideo needs 1 arg\n");
        return;
    }
    // A script can call the function on another object, so the class is checked before the cast.
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_VIDEO_STREAM_INSTANCE))
        return;
    static_cast<VideoStreamInstance*>(fn.thisPtr)->attachStream(fn.arg(0).toObject());
}

} // namespace vantle
