/*
 * Loads the preloading movie, caches bitmaps and loads the resident movie in the first update
 * after entry, with m_loaded keeping later updates to adding up m_time, while the application's
 * m_preloadFinished is lowered on entry and raised again on exit.
 */
#include "shell/PreloadingState.h"

#include "shell/Application.h"
#include "menus/MenuManager.h"

void PreloadingState::OnEnter()
{
    GameState::OnEnter();
    m_loaded = false;
    m_time = 0;
    if (Application::s_instance != nullptr)
        Application::s_instance->m_preloadFinished = false;
}

void PreloadingState::Update(std::int32_t dt)
{
    GameState::Update(dt);
    if (!m_loaded) {
        MenuManager* menus = MenuManager::GetInstance();
        menus->LoadMovie(kPreloadingMovie, true, true, true, true);
        menus->PrecacheBitmaps(false);
        menus->LoadResidentMovie(false);
        m_loaded = true;
    }
    m_time += dt;
}

bool PreloadingState::DrawOverlay(std::int32_t) { return false; }

bool PreloadingState::OnBack(std::int32_t& argument)
{
    argument = -1;
    return true;
}

void PreloadingState::OnExit()
{
    GameState::OnExit();
    if (Application::s_instance != nullptr)
        Application::s_instance->m_preloadFinished = true;
    // Leaving before the first update means that no resident movie was loaded, so there is none to
    // unload.
    if (m_loaded)
        MenuManager::GetInstance()->UnloadResidentMovie();
}
