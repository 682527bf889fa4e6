#include "menus/MenuManager.h"

#include "hud/Hud.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "vantle/render/RenderFX.h"

#include <memory>
#include <vector>

// The keys of the movies: every key event reaches every loaded movie, active
// or not, in key order, where a focused text field types and edits with it;
// the back key presses a pushed menu's way back. A pushed menu's buttons,
// clicked through the frame's touch feed, do what the menu's movie would
// ask of the game through its natives.

namespace {

// The system back (Escape on a desktop, a controller's back button).
constexpr std::int32_t kBackKey = 54;

// What the menus' buttons do.
enum class Action
{
    kResume,
    kQuit
};

struct Button
{
    const char* menu;
    const char* button;
    Action action;
    // The button the back key presses in its menu.
    bool back;
};

// The pause menu's resume and quit, the back key resuming; the
// debriefing's quit, which the back key presses too.
constexpr Button kButtons[] = {
    {"menu_pause", "btn_resume", Action::kResume, true},
    {"menu_pause", "btn_quit", Action::kQuit, false},
    {"menu_debrief", "quit_btn", Action::kQuit, true},
};

} // namespace

bool MenuManager::OnKey(std::int32_t code, bool pressed)
{
    // Releases are left to the HUD, whose key fingers lift with them.
    if (!IsMovieHost() || m_pushedMenus.empty() || !pressed || code != kBackKey)
        return false;
    const std::string top = m_pushedMenus.back().second;
    for (const Button& button : kButtons)
        if (button.back && top == button.menu) {
            PressMenuButton(button.menu, button.button);
            return true;
        }
    return false;
}

void MenuManager::OnEvent(const brum::CoreEvent& event)
{
    // A movie's script may load or unload movies while it handles the key:
    // the keys are taken first and each movie looked up again.
    std::vector<std::int32_t> keys;
    keys.reserve(m_movies.size());
    for (const auto& entry : m_movies)
        keys.push_back(entry.first);
    for (const std::int32_t key : keys) {
        const auto found = m_movies.find(key);
        if (found == m_movies.end())
            continue;
        vantle::RenderFX* movie = found->second.Player();
        if (movie == nullptr)
            continue;
        MovieRun run(*this, found->second);
        movie->handleInputEvent(event);
    }
}

void MenuManager::PressMenuButton(const std::string& menu, const std::string& button)
{
    const Button* pressed = nullptr;
    for (const Button& candidate : kButtons)
        if (menu == candidate.menu && button == candidate.button)
            pressed = &candidate;
    if (pressed == nullptr)
        return;
    PopMenu(menu);
    if (pressed->action == Action::kResume) {
        // Back to play, the HUD shown again and the sounds resumed.
        if (Hud* hud = Gameplay::CurrentHud())
            hud->ResumeGame(true);
    } else {
        // The mission is left for the main menu, which the state machine
        // enters on its next update. A main menu without a movie has no
        // menu to come back to (it would start the level asked for again):
        // then the game ends.
        if (Gameplay* game = Gameplay::s_instance)
            game->RequestMainMenu();
        FlashMenu* mainMenu = FlashMenu::s_instance;
        if (mainMenu && mainMenu->GetMainMovie() >= 0)
            mainMenu->RequestMainMenu();
        else if (Application* application = Application::s_instance)
            application->Shutdown(true);
    }
}
