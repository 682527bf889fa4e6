#include "menus/MenuButtonPresses.h"

#include "vantle/render/CharacterHandle.h"

#include <utility>

void MenuButtonPresses::onInputEvent(vantle::RenderFX::InputEvent& event, int)
{
    if (event.kind != vantle::RenderFX::EVENT_CLICK || event.target == nullptr)
        return;
    const vantle::CharacterHandle button(event.target);
    const vantle::CharacterHandle menu = button.getParent();
    m_click.button = button.getName().c_str();
    m_click.menu = menu.isValid() ? menu.getName().c_str() : "";
}

MenuButtonPresses::Click MenuButtonPresses::TakeClick() { return std::exchange(m_click, Click()); }
