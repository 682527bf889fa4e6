#pragma once

#include "records/Record.h"

namespace Structs {

// The leading part of a performance profile record: its name (null when
// stored empty). The profile loader reads it alone to find a profile by name.
class PerformanceProfileHeader : public Record
{
public:
    PerformanceProfileHeader() = default;
    PerformanceProfileHeader(const PerformanceProfileHeader& other);
    // Copies the name into a block of its own (none for an empty name).
    PerformanceProfileHeader& operator=(const PerformanceProfileHeader& other);
    ~PerformanceProfileHeader() override;

    bool Read(RecordReader& in) override;
    const char* GetName() const { return name ? name : ""; }

    char* name = nullptr;
};

} // namespace Structs
