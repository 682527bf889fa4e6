/*
 * Rebinds one member port to the menu manager's current movie on every call, or returns null
 * without a usable one.
 */
#include "keynav/MenuKeyNavHost.h"

#include "menus/MenuManager.h"

MenuClipPort* MenuKeyNavHost::GetTopMenu()
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* entry = menus != nullptr ? menus->GetMovie(-1) : nullptr;
    if (entry == nullptr || !entry->component || entry->fx == nullptr)
        return nullptr;
    m_port.SetMovie(entry->fx);
    return &m_port;
}
