#include "menus/MenuManager.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "zanith/video/IVideoDriver.h"

// The clip and text services: root variables, clips shown and hidden by
// path, text fields written with the movies' typography, and the movies'
// own upkeep (controllers, bitmaps, texts, layout) by selector.

namespace {

constexpr std::int32_t kMenuManagerClipsEveryMovie = -2;

} // namespace

vantle::ASValue MenuManager::TextValue(const std::string& text)
{
    vantle::ASValue value;
    if (text == "true" || text == "false") {
        value.setBool(text == "true");
        return value;
    }
    // A whole decimal number (the fields' ids and counts); anything else,
    // including an empty text, stays text.
    if (!text.empty()) {
        char* end = nullptr;
        errno = 0;
        const double number = std::strtod(text.c_str(), &end);
        const bool decimal = text.find_first_not_of("+-0123456789.") == std::string::npos;
        if (decimal && errno == 0 && end != nullptr && *end == '\0') {
            value.setNumber(number);
            return value;
        }
    }
    value.setString(vantle::String(text.c_str()));
    return value;
}

void MenuManager::SetRootVariable(const char* name, const vantle::ASValue& value, std::int32_t index)
{
    if (name == nullptr)
        return;
    for (Movie* entry : SelectMovies(index, true)) {
        vantle::RenderFX* player = entry->Player();
        vantle::CharacterHandle root = player ? player->getRootMovieHandle() : vantle::CharacterHandle();
        if (!root.isValid())
            continue;
        root.setMember(vantle::String(name), value);
        // A key names one movie; -2 writes every live one.
        if (index != kMenuManagerClipsEveryMovie)
            return;
    }
}

vantle::ASValue MenuManager::GetRootVariable(const std::string& name, std::int32_t movie)
{
    vantle::ASValue value;
    Movie* entry = GetMovie(movie);
    if (entry == nullptr) {
        value.setNumber(0.0);
        return value;
    }
    vantle::RenderFX* player = entry->Player();
    vantle::CharacterHandle root = player ? player->getRootMovieHandle() : vantle::CharacterHandle();
    return root.isValid() ? root.getMember(vantle::String(name.c_str())) : value;
}

vantle::CharacterHandle MenuManager::FindLiveClip(const char* path, std::int32_t index)
{
    if (path == nullptr)
        return {};
    for (Movie* entry : SelectMovies(index, true))
        if (vantle::RenderFX* player = entry->Player())
            if (vantle::CharacterHandle clip = player->find(path); clip.isValid())
                return clip;
    return {};
}

bool MenuManager::HasVisibleClip(const std::string& name)
{
    const vantle::CharacterHandle clip = FindLiveClip(name.c_str(), kMenuManagerClipsEveryMovie);
    return clip.isValid() && clip.isVisible();
}

void MenuManager::HideClip(const char* path, std::int32_t index)
{
    vantle::CharacterHandle clip = FindLiveClip(path, index);
    if (!clip.isValid())
        return;
    clip.stop();
    clip.setVisible(false);
}

void MenuManager::ShowClip(const char* path, std::int32_t index)
{
    if (path == nullptr)
        return;
    for (Movie* entry : SelectMovies(index, true)) {
        vantle::RenderFX* player = entry->Player();
        if (player == nullptr)
            continue;
        // The clip's frame actions run in the steps below and may unload
        // movies.
        MovieRun run(*this, *entry);
        vantle::CharacterHandle clip = player->find(path);
        if (!clip.isValid())
            continue;
        // Twice through the first frames, so that the clip's first frame
        // actions have run and its second frame shows.
        clip.setVisible(true);
        clip.gotoAndPlay(0);
        player->update(0, 0);
        clip.gotoAndPlay(1);
        player->update(0, 0);
        return;
    }
}

void MenuManager::ShowClipAtLabel(const char* name, const char* label, std::int32_t menu)
{
    vantle::CharacterHandle clip = FindLiveClip(name, menu);
    if (!clip.isValid() || label == nullptr)
        return;
    clip.setVisible(true);
    clip.gotoAndPlay(label);
}

void MenuManager::SetClipHtmlText(const char* path, const char* text, const vantle::CharacterHandle& start,
                                  std::int32_t /*reserved*/, std::int32_t index)
{
    if (path == nullptr)
        return;
    Movie* entry = GetMovie(index);
    vantle::RenderFX* player = entry ? entry->Player() : nullptr;
    if (player == nullptr)
        return;
    // An empty start searches from the root; callers may name the root.
    const char* below = std::strncmp(path, "root.", 5) == 0 ? path + 5 : path;
    vantle::CharacterHandle clip = player->find(below, start);
    if (!clip.isValid())
        return;
    vantle::String formatted;
    FormatText(formatted, text != nullptr ? text : "");
    clip.setHtmlText(formatted);
}

void MenuManager::ShowOnlyRootChild(std::int32_t movie, const std::string& name)
{
    Movie* entry = GetMovie(movie);
    vantle::RenderFX* player = entry ? entry->Player() : nullptr;
    if (player == nullptr)
        return;
    vantle::array<vantle::CharacterHandle> children;
    player->getRootMovieHandle().getChildren(children);
    for (std::int32_t i = 0; i < children.size(); ++i)
        children[i].setVisible(std::string(children[i].getName().c_str()) == name);
}

void MenuManager::SetControllerEnabled(std::int32_t movie, std::int32_t controller, bool on)
{
    for (Movie* entry : SelectMovies(movie, false))
        if (vantle::RenderFX* player = entry->Player())
            player->setControllerEnabled(controller, on);
}

void MenuManager::PrecacheBitmaps(bool draw)
{
    if (Movie* entry = GetMovie(-1))
        if (vantle::RenderFX* player = entry->Player())
            player->preloadBitmaps(draw);
}

void MenuManager::UpdateCurrentMovie(std::int32_t ms)
{
    if (Movie* entry = GetMovie(-1))
        if (vantle::RenderFX* player = entry->Player()) {
            MovieRun run(*this, *entry);
            player->update(ms, 0);
        }
}

void MenuManager::RefreshTexts()
{
    // The fields rebuild their glyphs, which a changed font or glyph cache
    // made stale.
    for (Movie* entry : SelectMovies(kMenuManagerClipsEveryMovie, false))
        if (vantle::RenderFX* player = entry->Player()) {
            vantle::CharacterHandle root = player->getRootMovieHandle();
            if (root.isValid())
                player->preloadTextGlyphs(root);
        }
}

void MenuManager::LayoutMovies()
{
    LayOutForScreen();
}

void MenuManager::LayOutForScreen()
{
    const std::int32_t width = m_driver ? static_cast<std::int32_t>(m_driver->getScreenWidth()) : kDesignWidth;
    const std::int32_t height = m_driver ? static_cast<std::int32_t>(m_driver->getScreenHeight()) : kDesignHeight;
    DisplayMovies(0, 0, width, height, false, true, false);
}

void MenuManager::ClearRedrawFlag()
{
    // Every movie was drawn this frame: nothing waits to be redrawn.
    m_redrawPending = false;
}
