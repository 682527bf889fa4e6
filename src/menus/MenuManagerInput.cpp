#include "menus/MenuManager.h"

#include "brum/CoreEvent.h"

#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"

#include <algorithm>
#include <vector>

// The keys of the movies: every key event reaches every loaded movie, active
// or not, in key order, where a focused text field types and edits with it
// and a menu page's script moves its focus and presses its buttons (the
// back key its page's back button). A pushed menu's buttons do what they do
// through the game's handlers and natives their movie's script calls.

namespace {

// The system back (Escape on a desktop, a controller's back button).
constexpr std::int32_t kBackKey = 54;
// The menu's back button (Backspace, a controller's B), which such a page
// takes as its back key too.
constexpr std::int32_t kBackButtonKey = 123;

// A movie of pages that the content tool made hears the keys at its root,
// which takes the stage's focus once its pages are set (its member
// "menuPagesSet"); a click gives the focus to the button clicked, or clears
// it, and the player hands a key only to the focus, where on such a page
// nothing listens: the arrows and the back key would stop working after the
// first click. Before a key, the focus goes back to the root, unless a text
// field has it (the field types with the keys).
void KeysToPageRoot(vantle::RenderFX& movie)
{
    const vantle::CharacterHandle root = movie.getRootMovieHandle();
    if (!root.isValid() || !root.getMember(vantle::String("menuPagesSet")).toBool())
        return;
    if (movie.getFocus(0) == root.getCharacter() || movie.getFocusedEditText() != nullptr)
        return;
    movie.setFocus(root, 0, true);
}

} // namespace

bool MenuManager::OnKey(std::int32_t code, bool pressed)
{
    // Releases are left to the HUD, whose key fingers lift with them.
    if (!IsMovieHost() || m_pushedMenus.empty() || !pressed || (code != kBackKey && code != kBackButtonKey))
        return false;
    const auto& [movie, name] = m_pushedMenus.back();
    const vantle::CharacterHandle page = FindClip(movie, name);
    return page.isValid() && page.getMember(vantle::String("menuBack")).toBool();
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
        if (event.type == brum::IET_KEY_PRESSED || event.type == brum::IET_KEY_RELEASED)
            KeysToPageRoot(*movie);
        movie->handleInputEvent(event);
    }
}

void MenuManager::ForgetClosedMenus(std::int32_t key)
{
    m_pushedMenus.erase(std::remove_if(m_pushedMenus.begin(), m_pushedMenus.end(),
                                       [&](const auto& pushed) {
                                           return pushed.first == key && !FindClip(key, pushed.second).isVisible();
                                       }),
                        m_pushedMenus.end());
}
