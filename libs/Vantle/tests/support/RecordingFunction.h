#pragma once

#include "support/ScriptFixtures.h"

#include "vantle/script/ASCppFunction.h"
#include "vantle/script/FunctionCall.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantle_test {

// A script function that logs each call as "<who> <name called under>
// <arguments as script text...>", then runs an action with the call: the
// listener methods, interval functions and handlers that tests hand to the
// player.
class RecordingFunction : public vantle::ASCppFunction
{
public:
    using Action = std::function<void(const vantle::FunctionCall&)>;

    RecordingFunction(vantle::Player* player, std::vector<std::string>& log, std::string who, Action action = nullptr)
        : vantle::ASCppFunction(player, nullptr)
        , m_log(log)
        , m_who(std::move(who))
        , m_action(std::move(action))
    {
    }
    void call(const vantle::FunctionCall& fn) override
    {
        std::string line = m_who + " " + (fn.name ? fn.name : "");
        for (int i = 0; i < fn.nargs; ++i)
            line += " " + text(fn.arg(i));
        m_log.push_back(line);
        if (m_action)
            m_action(fn);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_who;
    Action m_action;
};

// What a log holds so far; the log is emptied.
inline std::vector<std::string> takeLines(std::vector<std::string>& log)
{
    std::vector<std::string> lines;
    lines.swap(log);
    return lines;
}

} // namespace vantle_test
