/*
 * Reads a counted word array into a buffer the record owns, freed before a reread and on
 * destruction.
 */
#include "records/CheckpointGmaps_.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

CheckpointGmaps_::~CheckpointGmaps_() { CustomFree(gmaps); }

bool CheckpointGmaps_::Read(RecordReader& in)
{
    CustomFree(gmaps);
    in.ReadWordArray(gmaps, count);
    return !in.IsBad();
}

} // namespace Structs
