#pragma once

#include <cstdint>
#include <map>

// Stand-in for the menu manager until the menu system is built: the loaded
// movies by index and the current one, as far as the touch tracking asks
// for them. Tests build one, fill the movies and choose the current index.
class MenuManager
{
public:
    // A loaded movie: only the content count of its root.
    struct Movie
    {
        std::int32_t rootContentCount = 0;
    };

    // The manager built last, null while none lives.
    static MenuManager* s_instance;

    MenuManager();
    ~MenuManager();
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    // The movie of an index, -1 for the current one; null when absent.
    Movie* GetMovie(std::int32_t index);

    std::map<std::int32_t, Movie> m_movies;
    std::int32_t m_currentMovie = -1;
};
