#pragma once

namespace vantle {

class MovieDefinitionSub;
class Stream;

// The loader of DoABC tags (type 82): a flags word (not used), the block's
// name, then the block, which is read, linked and handed to the definition
// under that name. A refused block is logged and the definition gets none.
void define_abc_loader(Stream* in, int tagType, MovieDefinitionSub* definition);

} // namespace vantle
