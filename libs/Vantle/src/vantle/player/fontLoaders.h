#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// Loaders of the font and text-setting tags. Each reads the id of the font
// or text it concerns; the object reads the rest of the body. A missing
// target is logged (DefineFontName ignores it) and the tag skipped.
// DefineFont (10), DefineFont2 (48), DefineFont3 (75): a new font.
void define_font_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineFontInfo (13), DefineFontInfo2 (62).
void define_font_info_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineFontAlignZones (73).
void define_font_alignzones(Stream* in, int tagType, MovieDefinitionSub* definition);
// DefineFontName (88): the font's display name; italic and bold cleared.
void define_font_name(Stream* in, int tagType, MovieDefinitionSub* definition);
// CSMTextSettings (74), read by the text it names.
void define_csm_textsetting_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
