/*
 * Reads a HUD control's state after its base part, and frees the text it owns.
 */
#include "hud/StructsHUDControlState.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

HUDControlState::~HUDControlState() { CustomFree(text); }

bool HUDControlState::Read(RecordReader& in)
{
    SA_State::Read(in);
    // The array follows the stored order of the words; moving an entry would load values into the
    // wrong fields.
    std::int32_t* const fields[] = {&hudFlag,    &clipState, &clipFlag, &message,      &reserved, &enterAction,
                                    &enterArg,   &exitAction, &exitArg, &updateAction, &updateArg};
    for (std::int32_t* field : fields)
        *field = in.ReadInt();
    text = in.ReadString();
    extra = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
