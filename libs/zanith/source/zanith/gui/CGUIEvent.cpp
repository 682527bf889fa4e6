/*
 * Stamps each GUI event record with the framework kind held in EVENT, which the constructor has
 * registered first whenever the application has an event manager.
 */
#include "zanith/gui/CGUIEvent.h"

#include "zanith/registerEventKind.h"

#include "brum/App.h"
#include "brum/EventManager.h"

namespace zanith {
namespace gui {

std::int32_t CGUIEvent::EVENT = -1;

CGUIEvent::CGUIEvent()
{
    brum::App* app = brum::App::GetInstance();
    if (brum::EventManager* events = app ? app->GetEventManager() : nullptr)
        registerEventKind(*events, EVENT, "zanith::GUIEvent", sizeof(CGUIEvent));
    type = static_cast<std::uint16_t>(EVENT);
    flags = 0;
}

} // namespace gui
} // namespace zanith
