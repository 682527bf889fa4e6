/*
 * Queues the tag's action buffer on the character instead of running it on the spot; a null
 * character is ignored.
 */
#include "vantle/script/do_action.h"

#include "vantle/display/Character.h"

namespace vantle {

void do_action::execute(Character* character)
{
    if (character)
        character->addActionBuffer(m_buffer);
}

bool do_action::isActionTag() const
{
    return true;
}

std::int32_t do_action::getSourcePosition() const
{
    return m_buffer.getSourcePosition();
}

} // namespace vantle
