// Process entry of the game: the framework runs the application until it is
// closed.
#include "DemoApplication.h"

#include "brum/Globals.h"

int main(int argc, char** argv)
{
    return brum::Main(argc, argv, &DemoApplication::Create);
}
