/*
 * Makes videos for scripts and passes their size and stream on to the video character; a receiver
 * of another class is left alone.
 */
#include "vantle/display/ASVideo.h"

#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/display/VideoStreamInstance.h"

#include <cstdint>

namespace vantle {

namespace {

VideoStreamInstance* videoOf(const FunctionCall& fn)
{
    return fn.thisPtr && fn.thisPtr->is(CLASS_VIDEO_STREAM_INSTANCE) ? static_cast<VideoStreamInstance*>(fn.thisPtr)
                                                                     : nullptr;
}

} // namespace

ASObject* ASVideo::newOp(Player* player)
{
    return new VideoStreamInstance(player, nullptr, nullptr, -1);
}

void ASVideo::init(const FunctionCall& fn)
{
    VideoStreamInstance* video = videoOf(fn);
    if (!video)
        return;
    const std::int32_t width = fn.nargs > 0 ? fn.arg(0).toInt() : 320;
    const std::int32_t height = fn.nargs > 1 ? fn.arg(1).toInt() : 240;
    // The mask wraps and does not clamp: 70000 becomes 4464 and -1 becomes 65535.
    video->setPictureSize(std::uint16_t(width & 0xFFFF), std::uint16_t(height & 0xFFFF));
}

void ASVideo::attachNetStream(const FunctionCall& fn)
{
    // A call without an argument attaches null.
    if (VideoStreamInstance* video = videoOf(fn))
        video->attachStream(fn.nargs > 0 ? fn.arg(0).toObject() : nullptr);
}

} // namespace vantle
