#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// DefineVideoStream (60): a video stream definition under the tag's id.
void define_video_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// VideoFrame (61): read by the video stream it names; a tag naming anything
// else is ignored.
void video_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
