/*
 * Reads a category's single text id and reports the reader's state.
 */
#include "progression/MPChallengeCategories.h"

#include "records/RecordReader.h"

namespace Structs {

bool MPChallengeCategories::Read(RecordReader& in)
{
    name = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
