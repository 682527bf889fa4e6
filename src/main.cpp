// Process entry of the game: the framework runs the game's application until
// it is closed. Without game content in the data folder, the application
// shows the engine's demo scene in place of the game's states.
#include "DemoState.h"

#include "brum/Globals.h"
#include "shell/Application.h"
#include "shell/iFPS.h"
#include "standin/CallLog.h"

int main(int argc, char** argv)
{
    iFPS::s_stateFactory = &DemoState::Create;
    CallLog::SetRecording(false);
    return brum::Main(argc, argv, &Application::CreateApplication);
}
