#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// DefineButton (7) and DefineButton2 (34): a button definition under its id.
void button_character_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineButtonSound (17): the transition sounds of a button defined earlier;
// an id that names no button is skipped with a log line.
void button_sound_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
