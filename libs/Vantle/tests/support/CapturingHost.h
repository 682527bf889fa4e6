#pragma once

#include "vantle/HostInterface.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

#include <string>
#include <vector>

namespace vantle_test {

// A host that keeps every log line it is given, with its level.
class CapturingHost : public vantle::HostInterface
{
public:
    struct Line
    {
        int level;
        std::string text;
        bool operator==(const Line& other) const { return level == other.level && text == other.text; }
    };

    void log(int level, const char* text) override { lines.push_back({level, text}); }
    // The texts of the error lines (level 1), in order.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> out;
        for (const Line& line : lines)
            if (line.level == 1)
                out.push_back(line.text);
        return out;
    }

    std::vector<Line> lines;
};

// The player started with a capturing host for one test, and stopped after it.
class PlayerSession
{
public:
    PlayerSession()
    {
        vantle::PlayerInitParams params;
        params.hostInterface = &host;
        vantle::init(&params);
    }
    ~PlayerSession() { vantle::shutdown(); }
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    CapturingHost host;
};

// The player's base alone (its pools and the host), without the script
// tables, for tests that watch the pools from a fresh start.
class BaseSession
{
public:
    BaseSession() { vantle::initBase(&host); }
    ~BaseSession() { vantle::shutdownBase(); }
    BaseSession(const BaseSession&) = delete;
    BaseSession& operator=(const BaseSession&) = delete;

    CapturingHost host;
};

} // namespace vantle_test
