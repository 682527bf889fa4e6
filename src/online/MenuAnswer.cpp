/*
 * Thin wrappers over EventAnswer: one fetches its current movie, the other sends an event with its
 * data marked successful.
 */
#include "online/MenuAnswer.h"

#include "menus/EventAnswer.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

vantle::RenderFX* TopMenuMovie()
{
    return EventAnswer::CurrentMovie();
}

void DispatchMenuAnswer(vantle::RenderFX& movie, const char* event, const vantle::ASValue& data)
{
    EventAnswer answer(&movie);
    answer.SetData(data);
    answer.Succeed(event);
}
