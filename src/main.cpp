// Process entry of the game: the framework runs the game's application until
// it is closed. Without game content in the data folder, the application
// shows the engine's demo scene in place of the game's states. The command
// line is checked first: "--help" prints the options, and an option the
// program does not know ends the start with status 1.
#include "DemoState.h"

#include "brum/Globals.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/iFPS.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string message;
    switch (CommandLine::Check(argc, argv, message)) {
    case CommandLine::kHelp:
        std::fputs(message.c_str(), stdout);
        return 0;
    case CommandLine::kRefused:
        std::fputs(message.c_str(), stderr);
        return 1;
    case CommandLine::kRun:
        break;
    }
    iFPS::s_stateFactory = &DemoState::Create;
    return brum::Main(argc, argv, &Application::CreateApplication);
}
