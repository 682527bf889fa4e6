#include "standin/MenuManager.h"

#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "vantle/render/RenderFX.h"

// The pushed menus' input: the pointer goes to the movie that shows the
// menu on top, whose clicked buttons then act, and the back key answers as
// that menu's way back. What a button does is what the menu's movie would
// ask of the game through its natives.

namespace {

constexpr const char* kPauseMenu = "menu_pause";
constexpr const char* kResumeButton = "btn_resume";
constexpr const char* kQuitButton = "btn_quit";
// The game's key code of Escape, the back key of a desktop.
constexpr std::int32_t kBackKey = 52;

} // namespace

bool MenuManager::OnKey(std::int32_t code, bool pressed)
{
    CallLog::Record("MenuManager::OnKey " + std::to_string(code) + (pressed ? " pressed" : " released"));
    if (!IsMovieHost() || m_pushedMenus.empty() || !pressed)
        return false;
    // Releases are left to the HUD, whose key fingers lift with them.
    if (code == kBackKey && m_pushedMenus.back().second == kPauseMenu) {
        PressMenuButton(kPauseMenu, kResumeButton);
        return true;
    }
    return false;
}

bool MenuManager::OnTouch(Touch phase, float x, float y, std::int32_t id)
{
    if (!IsMovieHost() || m_pushedMenus.empty())
        return false;
    Movie* entry = GetMovie(m_pushedMenus.back().first);
    if (entry == nullptr || !entry->movie)
        return true;
    vantle::RenderFX::PointerInput input;
    input.x = x;
    input.y = y;
    input.buttonDown = phase != Touch::kUp;
    input.touchId = id;
    entry->movie->onInput(input, 0);
    const MenuButtonPresses::Click click = m_buttonPresses.TakeClick();
    if (!click.button.empty())
        PressMenuButton(click.menu, click.button);
    return true;
}

void MenuManager::PressMenuButton(const std::string& menu, const std::string& button)
{
    CallLog::Record("MenuManager::PressMenuButton " + menu + "." + button);
    if (menu != kPauseMenu)
        return;
    if (button == kResumeButton) {
        // Back to play, the HUD shown again and the sounds resumed.
        PopMenu(kPauseMenu);
        if (Hud* hud = Gameplay::CurrentHud())
            hud->ResumeGame(true);
    } else if (button == kQuitButton) {
        // The mission is left for the main menu, which the state machine
        // enters on its next update. A main menu without a movie has no
        // menu to come back to (it would start the level asked for again):
        // then the game ends.
        PopMenu(kPauseMenu);
        if (Gameplay* game = Gameplay::s_instance)
            game->RequestMainMenu();
        FlashMenu* mainMenu = FlashMenu::s_instance;
        if (mainMenu && mainMenu->GetMainMovie() >= 0)
            mainMenu->RequestMainMenu();
        else if (Application* application = Application::s_instance)
            application->Shutdown(true);
    }
}
