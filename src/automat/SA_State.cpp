/*
 * Fills a base state record from the reader and frees its name and transitions; the reads must
 * keep the stream's field order.
 */
#include "automat/SA_State.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

SA_State::~SA_State()
{
    DeleteArrayOfArrays(transitions, transitionCount);
    CustomFree(name);
}

bool SA_State::Read(RecordReader& in)
{
    SA_StateHeader::Read(in);
    subAutomaton = in.ReadInt();
    name = in.ReadString();
    in.ReadArrayOfArrays(transitions, transitionCount);
    return !in.IsBad();
}

} // namespace Structs
