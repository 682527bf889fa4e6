// Process entry of the game: the framework runs the game's application until
// it is closed. Until the game has states of its own, the application's one
// state shows the engine's demo scene.
#include "DemoState.h"

#include "brum/Globals.h"
#include "shell/Application.h"
#include "standin/iFPS.h"

int main(int argc, char** argv)
{
    iFPS::s_stateFactory = &DemoState::Create;
    return brum::Main(argc, argv, &Application::CreateApplication);
}
