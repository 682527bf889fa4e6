/*
 * Reads one game mode's rules, texts and sounds and frees its lists and title on destruction.
 */
#include "progression/MPGameMode.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

MPGameMode::~MPGameMode()
{
    CustomFree(profileTitle);
    // Releasing the inner arrays needs the count that Read stored, so ruleOptionCount must not
    // change on its own.
    DeleteArrayOfArrays(ruleOptions, ruleOptionCount);
    CustomFree(ruleDefaults.data);
}

bool MPGameMode::Read(RecordReader& in)
{
    in.ReadWordArray(ruleDefaults.data, ruleDefaults.count);
    in.ReadArrayOfArrays(ruleOptions, ruleOptionCount);
    description = in.ReadInt();
    name = in.ReadInt();
    objectiveTextTeam0 = in.ReadInt();
    objectiveTextOther = in.ReadInt();
    profileTitle = in.ReadString();
    isListed = in.ReadInt();
    startSoundTeam0 = in.ReadInt();
    startSoundOther = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
