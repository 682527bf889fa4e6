#pragma once

#include <cstdint>

namespace vantle {

class MovieDefinitionSub;
class Stream;

// Reads the body of one tag (the stream is bounded by the tag's end) into
// the definition being loaded.
using loader_function = void (*)(Stream* in, int tagType, MovieDefinitionSub* definition);

// The player-wide table of tag loaders, by tag type.
namespace tag_loaders {

// Registers every loader of the player; a second call changes nothing.
void registerAll();
// Sets the loader of a type (0 to 255); a type registered before keeps its
// place in the registration order.
void add(int tagType, loader_function loader);
// The loader of a type, or null.
loader_function find(int tagType);
// The registered types, in registration order.
int count();
int typeAt(int index);

} // namespace tag_loaders

// Loaders of the movie's control tags.
void end_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void frame_label_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Keeps 16 bytes in a whole movie; inside a sprite nothing is read.
void debug_id_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void file_attributes_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Frame tags that place, move, replace and remove characters and set the
// background colour.
void place_object_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void remove_object_2_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void set_background_color_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// A sprite definition read from the nested tags; inside a sprite it is
// refused unread.
void sprite_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Exports by name, looking the id up as a font, a character, a bitmap, then
// a sound.
void export_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Imports from another movie file, relative to the movie's folder; none
// listed imports every export of the source.
void import_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void symbol_class_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void define_scene_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Shapes (DefineShape 1 to 4) and morph shapes (DefineMorphShape 1 and 2).
void define_shape_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
void define_shape_morph_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// Loaders whose content the player does not keep yet: they read nothing and
// the loop skips the body.
void null_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
