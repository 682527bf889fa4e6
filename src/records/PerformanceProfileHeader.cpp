/*
 * Reads, copies and frees a record made of a single owned string.
 */
#include "records/PerformanceProfileHeader.h"

#include "Memory/CustomAlloc.h"
#include "records/AssignOwnedString.h"
#include "records/RecordReader.h"

namespace Structs {

// Record's own copying is deleted, so the base is default-built and only the name is copied.
PerformanceProfileHeader::PerformanceProfileHeader(const PerformanceProfileHeader& other) : Record()
{
    AssignOwnedString(name, other.name);
}

PerformanceProfileHeader& PerformanceProfileHeader::operator=(const PerformanceProfileHeader& other)
{
    if (this != &other)
        AssignOwnedString(name, other.name);
    return *this;
}

PerformanceProfileHeader::~PerformanceProfileHeader() { CustomFree(name); }

bool PerformanceProfileHeader::Read(RecordReader& in)
{
    // ReadString returns a new block or null, so the old name has to be freed first.
    CustomFree(name);
    name = in.ReadString();
    return !in.IsBad();
}

} // namespace Structs
