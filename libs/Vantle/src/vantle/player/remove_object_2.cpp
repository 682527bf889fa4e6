/*
 * Takes a character off the display list at a given depth, and undoes that when the timeline runs
 * backwards.
 */
#include "vantle/player/remove_object_2.h"

#include "vantle/core/log.h"
#include "vantle/display/Character.h"
#include "vantle/io/Stream.h"

namespace vantle {

void remove_object_2::read(Stream* in, int tagType)
{
    // Only type 5 stores an id before the depth. For other types m_id keeps the value it had.
    if (tagType == 5)
        m_id = in->readU16();
    m_depth = in->readU16();
}

void remove_object_2::execute(Character* character)
{
    if (character)
        character->removeDisplayObject(m_depth, m_id);
}

void remove_object_2::executeState(Character* character)
{
    execute(character);
}

void remove_object_2::executeStateReverse(Character* character, std::int32_t frame)
{
    if (!character)
        return;
    // A removal is undone by running again the earlier tag that placed the character at this
    // depth.
    if (ExecuteTag* earlier = character->findPlaceTag(frame, m_depth, m_id))
        earlier->executeState(character);
    else
        logError("reverse REMOVE can't find previous replace or add tag(%d, %d)\n", frame, m_depth);
}

} // namespace vantle
