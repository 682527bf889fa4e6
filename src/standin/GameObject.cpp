/*
 * Logs a trigger as one line of text, writing "null" for a missing user and ignoring the
 * triggerer.
 */
#include "standin/GameObject.h"

#include "standin/StandinCallLog.h"

void GameObject::Trigger(GameObject* user, int eventBit, GameObject* triggerer)
{
    (void)triggerer;
    StandinCallLog::Record("Trigger " + m_name + " user=" + (user ? user->GetName() : std::string("null"))
                           + " event=" + std::to_string(eventBit));
}
