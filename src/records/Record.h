#pragma once

class RecordReader;

namespace Structs {

// The base of every game record kind. A record is built empty, filled by one
// Read and not changed afterwards; it owns what it read and is never copied.
// A derived record reads its base's fields first, then its own.
class Record
{
public:
    Record() = default;
    virtual ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Reads the fields in order; false when the reader went bad (what was
    // read is kept and freed with the record).
    virtual bool Read(RecordReader& in) = 0;
    // The record itself.
    virtual Record* GetRecord() { return this; }
};

} // namespace Structs
