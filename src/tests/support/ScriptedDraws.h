#pragma once

// Random draws scripted by a test: while the scope lives, the game's random
// source answers the queued values in order, then 0 once they run out. Only
// one scope may live at a time (the source has one replacement).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "random/GameRandom.h"

namespace gametest {

class ScriptedDraws
{
public:
    explicit ScriptedDraws(std::initializer_list<std::int32_t> draws = {})
    {
        Set(draws);
        GameRandom::Replace(&Next);
    }
    ~ScriptedDraws()
    {
        GameRandom::Replace(nullptr);
        Queue().clear();
    }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // The queue becomes the draws given; more draws join its end.
    template <typename Draws>
    void Set(const Draws& draws)
    {
        Queue().assign(draws.begin(), draws.end());
    }
    void Set(std::initializer_list<std::int32_t> draws) { Queue().assign(draws.begin(), draws.end()); }
    void Add(std::initializer_list<std::int32_t> draws) { Queue().insert(Queue().end(), draws.begin(), draws.end()); }
    // The draws not taken yet.
    std::size_t Remaining() const { return Queue().size(); }

private:
    static std::deque<std::int32_t>& Queue()
    {
        static std::deque<std::int32_t> queue;
        return queue;
    }
    static std::int32_t Next()
    {
        if (Queue().empty())
            return 0;
        const std::int32_t draw = Queue().front();
        Queue().pop_front();
        return draw;
    }
};

} // namespace gametest
