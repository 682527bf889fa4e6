/*
 * Reads the base state record, then three words into movieIds.
 */
#include "records/StructsFlashMenu.h"

#include "records/RecordReader.h"

namespace Structs {

bool FlashMenu::Read(RecordReader& in)
{
    GameState::Read(in);
    in.ReadWords(movieIds, 3);
    return !in.IsBad();
}

} // namespace Structs
