/*
 * Turns an application state type number into a new record object of the matching class. Creation
 * reads nothing from a stream, so the caller fills the record through Read and owns the pointer.
 */
#include "records/StructsGameState.h"

#include "records/StructsBriefingState.h"
#include "records/StructsDebriefingState.h"
#include "records/StructsFlashMenu.h"
#include "records/StructsGameplay.h"
#include "records/StructsLoadingState.h"
#include "records/StructsPreloadingState.h"
#include "records/StructsVantorelLogoState.h"
#include "records/StructsWaitConnection.h"

namespace Structs {

GameState* GameState::Create(std::int32_t type)
{
    switch (type) {
    case 1: return new GameState();
    case 2: return new Gameplay();
    case 3: return new FlashMenu();
    case 4: return new LoadingState();
    case 5: return new PreloadingState();
    case 6: return new WaitConnection();
    case 7: return new BriefingState();
    case 8: return new DebriefingState();
    case 9: return new VantorelLogoState();
    // Also reached by 0 and negative types, so callers must test the result before using it.
    default: return nullptr;
    }
}

} // namespace Structs
