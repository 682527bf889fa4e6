#pragma once

#include <memory>
#include <string>

#include "support/ConsoleCapture.h"

namespace gametest {

// For a fixture: the console captured from Listen to Take only, so that a
// failed expectation's message, printed outside, is seen.
class ListeningConsole
{
public:
    void Listen() { m_console = std::make_unique<ConsoleCapture>(); }
    std::string Take()
    {
        const std::string out = m_console != nullptr ? m_console->Take() : std::string();
        m_console.reset();
        return out;
    }

private:
    std::unique_ptr<ConsoleCapture> m_console;
};

} // namespace gametest
