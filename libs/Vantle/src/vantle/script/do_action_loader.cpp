#include "vantle/script/do_action_loader.h"

#include "vantle/io/Stream.h"
#include "vantle/player/Player.h"
#include "vantle/script/do_action.h"
#include "vantle/player/MovieDefinitionSub.h"

namespace vantle {

namespace {

// A frame tag in the block memory of the definition's player, holding what
// the stream has left of the tag; null when the player is gone.
do_action* readActions(Stream* in, MovieDefinitionSub* definition)
{
    Player* player = definition ? definition->getPlayer() : nullptr;
    if (!player)
        return nullptr;
    do_action* tag = new (player->getBlockAllocator()) do_action;
    tag->read(in);
    return tag;
}

} // namespace

void do_action_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    if (do_action* tag = readActions(in, definition))
        definition->addExecuteTag(tag);
}

void do_init_action_loader(Stream* in, int, MovieDefinitionSub* definition)
{
    int spriteId = in->readU16();
    if (do_action* tag = readActions(in, definition))
        definition->addInitAction(spriteId, tag);
}

} // namespace vantle
