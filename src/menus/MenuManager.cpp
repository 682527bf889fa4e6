#include "menus/MenuManager.h"

#include "shell/FlashSubtitlesManager.h"
#include "zanith/video/IVideoDriver.h"

MenuManager* MenuManager::s_instance = nullptr;

MenuManager::MenuManager() { s_instance = this; }

MenuManager::MenuManager(zanith::video::IVideoDriver* driver) : MenuManager(driver, driver != nullptr) {}

MenuManager::MenuManager(zanith::video::IVideoDriver* driver, bool hostMovies)
    : m_driver(driver), m_hostMovies(hostMovies)
{
    s_instance = this;
    // A second screen attached before the menus start is known from the
    // first frame on.
    m_secondScreen = driver != nullptr && driver->getSecondaryScreenWidth() > 0 && driver->getSecondaryScreenHeight() > 0;
}

MenuManager::~MenuManager()
{
    // The movies go before the player that plays them.
    UnloadAllMovies();
    if (s_instance == this)
        s_instance = nullptr;
    // The videos' subtitles live as long as the menus that show them.
    FlashSubtitlesManager::DestroyInstance();
}

MenuManager* MenuManager::GetInstance()
{
    if (s_instance != nullptr)
        return s_instance;
    // The program's own stays out of s_instance, which answers only a
    // manager that somebody built.
    static MenuManager programs{Unregistered{}};
    return &programs;
}

MenuManager::Movie* MenuManager::GetMovie(std::int32_t index)
{
    auto found = m_movies.find(index == -1 ? m_currentMovie : index);
    return found == m_movies.end() ? nullptr : &found->second;
}

MenuManager::GlyphCacheSettings MenuManager::MainGlyphCaches(std::int32_t displayWidth, bool cachesOn)
{
    GlyphCacheSettings settings;
    const bool large = displayWidth > 1024;
    settings.glyphScale = large ? 2.0f : 1.0f;
    if (cachesOn) {
        settings.alphaWidth = large ? 2048 : 1024;
        settings.alphaHeight = large ? 1024 : 512;
    }
    return settings;
}

MenuManager::GlyphCacheSettings MenuManager::PrettyFontGlyphCaches(std::int32_t displayWidth)
{
    GlyphCacheSettings settings;
    settings.alphaWidth = 512;
    settings.alphaHeight = 256;
    settings.glyphScale = static_cast<float>(displayWidth / 960);
    return settings;
}
