#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// Loaders of the sound tags. Without a sound handler every one of them reads
// its tag and keeps nothing.
// DefineSound (14): an event sound, ADPCM expanded to 16-bit samples.
void define_sound_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// StartSound (15): a frame tag that plays or stops an event sound.
void start_sound_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// SoundStreamHead (18) and SoundStreamHead2 (45): the timeline's stream
// sound.
void sound_stream_head_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// SoundStreamBlock (19): the next part of the stream sound's data.
void sound_stream_block_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
