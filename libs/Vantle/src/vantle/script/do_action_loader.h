#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// The loader of DoAction tags (type 12): the tag's actions become a frame
// tag of the frame being loaded.
void do_action_loader(Stream* in, int tagType, MovieDefinitionSub* definition);
// The loader of DoInitAction tags (type 59): a u16 sprite id, then the
// actions that run once, the first time the frame is reached.
void do_init_action_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
