/*
 * Reads a movie's video tags and makes the instances that show them. The defining tag supplies the
 * size that getBound() reports and that an instance copies in its constructor, so an instance made
 * before read() has run keeps a size of 0 by 0.
 */
#include "vantle/display/VideoStreamDefinition.h"

#include "vantle/display/VideoStreamInstance.h"
#include "vantle/geometry/Rect.h"
#include "vantle/io/Stream.h"
#include "vantle/script/ClassId.h"

namespace vantle {

namespace {

constexpr int kDefineVideoStream = 60;
constexpr int kVideoFrame = 61;

} // namespace

VideoStreamDefinition::VideoStreamDefinition(Player* player)
    : CharacterDef(player)
{
}

VideoStreamDefinition::~VideoStreamDefinition() = default;

bool VideoStreamDefinition::is(int classId) const
{
    return classId == CLASS_VIDEO_STREAM_DEFINITION || CharacterDef::is(classId);
}

void VideoStreamDefinition::getBound(Rect* bounds)
{
    bounds->xMin = 0.0f;
    bounds->xMax = float(m_width);
    bounds->yMin = 0.0f;
    bounds->yMax = float(m_height);
}

Character* VideoStreamDefinition::createCharacterInstance(Character* parent, std::int32_t id)
{
    Player* player = getPlayer();
    return player ? new VideoStreamInstance(player, this, parent, id) : nullptr;
}

void VideoStreamDefinition::read(Stream* in, int tagType, MovieDefinitionSub*)
{
    if (tagType == kDefineVideoStream) {
        std::uint16_t frames = in->readU16();
        std::uint16_t width = in->readU16();
        std::uint16_t height = in->readU16();
        // These 4 unused bits, the 3 deblocking bits and the smoothing bit fill exactly one byte,
        // so the codec is read from a byte boundary.
        in->readUInt(4);
        std::uint8_t deblocking = std::uint8_t(in->readUInt(3));
        bool smoothing = in->readUInt(1) != 0;
        std::uint8_t codec = in->readU8();
        // The fields wait in locals until here, so a truncated tag changes no member: a fresh
        // definition stays at zero size and zero frames.
        if (in->isOverrun())
            return;
        m_frameCount = frames;
        m_width = width;
        m_height = height;
        m_deblocking = deblocking;
        m_smoothing = smoothing;
        m_codecId = codec;
    } else if (tagType == kVideoFrame) {
        // The frame number is read; its picture data is not kept, and a
        // number outside the table is ignored.
        in->readU16();
    }
}

} // namespace vantle
