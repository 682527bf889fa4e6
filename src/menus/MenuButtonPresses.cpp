#include "menus/MenuButtonPresses.h"

#include "vantle/player/Player.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/FlashFX.h"
#include "vantle/script/ASClass.h"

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

void MenuButtonPresses::onClassInitialized(vantle::ASClass* cls)
{
    vantle::Player* player = cls != nullptr ? cls->getPlayer() : nullptr;
    auto* movie = player != nullptr ? dynamic_cast<vantle::FlashFX*>(player->getRenderFX()) : nullptr;
    if (movie != nullptr)
        movie->onClassInitialized(cls);
}
