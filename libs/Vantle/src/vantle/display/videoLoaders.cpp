/*
 * Handles the two video tags: one makes a stream definition and registers it under an id, the
 * other looks that id up and lets the definition read on, so the defining tag has to come first.
 */
#include "vantle/display/videoLoaders.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/VideoStreamDefinition.h"
#include "vantle/io/Stream.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/ClassId.h"

namespace vantle {

void define_video_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    Player* player = definition->getPlayer();
    if (in->isOverrun() || !player)
        return;
    SmartPtr<VideoStreamDefinition> video(new VideoStreamDefinition(player));
    video->read(in, tagType, definition);
    definition->addCharacter(id, video.get());
}

void video_loader(Stream* in, int tagType, MovieDefinitionSub* definition)
{
    int id = in->readU16();
    if (in->isOverrun())
        return;
    CharacterDef* character = definition->getCharacterDef(id);
    // The kind is checked before the static_cast, since the id may belong to another sort of
    // character.
    if (character && character->is(CLASS_VIDEO_STREAM_DEFINITION))
        static_cast<VideoStreamDefinition*>(character)->read(in, tagType, definition);
}

} // namespace vantle
