#include "menus/ASEvents.h"

#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "vantle/core/String.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/as3FunctionCall.h"

namespace {

// An event on the main-menu state's movie; nothing without the state, or
// when its movie is not loaded.
void PushToMainMenu(const char* event)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr && FlashMenu::s_instance != nullptr)
        menus->PushStageEvent(FlashMenu::s_instance->GetMainMovie(), event);
}

} // namespace

void PushLobby()
{
    PushToMainMenu("PUSH_LOBBY");
}

void PushPartyForceRefresh()
{
    PushToMainMenu("PARTY_FORCE_REFRESH");
}

void PushVeteranRankAccepted()
{
    PushToMainMenu("ON_REFRESH_FREEMIUM_BAR");
    // The first push's listeners may have unloaded the movie: it is looked
    // up again.
    PushToMainMenu("VETERAN_RANK_ACCEPTED");
}

void onMenuStackChanged(const vantle::ASNativeEventState&)
{
    Gameplay* gameplay = Gameplay::s_instance;
    MenuManager* menus = MenuManager::GetInstance();
    Hud* hud = Gameplay::CurrentHud();
    if (gameplay == nullptr || menus == nullptr || hud == nullptr)
        return;
    MenuManager::Movie* movie = menus->GetMovie(hud->m_inGameMenuMovieIndex);
    vantle::RenderFX* fx = movie != nullptr ? movie->Player() : nullptr;
    if (fx == nullptr)
        return;
    // The flags in the in-game state's order: armory, match lobby, pause,
    // report; the stack is asked in the order below.
    struct Menu
    {
        const char* name;
        std::size_t flag;
    };
    static const Menu kMenus[] = {
        {"menu_armory", 0}, {"menu_matchLobby", 1}, {"menu_report", 3}, {"menu_pause", 2}};
    const bool multiplayer = gameplay->IsMultiplayer();
    for (const Menu& menu : kMenus) {
        // Looked up for each call: the stack's script may have dropped the
        // movie meanwhile, and a menu of no stack is not open.
        movie = menus->GetMovie(hud->m_inGameMenuMovieIndex);
        fx = movie != nullptr ? movie->Player() : nullptr;
        std::int32_t index = -1;
        vantle::weak_ptr<vantle::ASObject> stack;
        if (fx != nullptr)
            stack = vantle::weak_ptr<vantle::ASObject>(fx->findClass("quorin.components.menus", "MenusStack").get());
        if (stack.get() != nullptr) {
            vantle::ASValue name;
            name.setString(vantle::String(menu.name));
            index = vantle::invokeMethod(stack, vantle::String("getMenuIndexInStack"), &name, 1).toInt();
        }
        gameplay->m_menuOpen[menu.flag] = multiplayer && index != -1;
    }
}
