#pragma once

#include "records/Record.h"

namespace Structs {

// One record of the resource index: the resource's data path and its lookup
// name, each stored as a 32-bit length and the bytes. A stored length of 0
// leaves that string empty.
class FileEntry : public Record
{
public:
    ~FileEntry() override;

    // Path, then name. False (with what was read kept) when the reader ends
    // inside the record or a length cannot be right; the reader says why.
    bool Read(RecordReader& in) override;

    // Replaces both strings with copies.
    void Set(const char* path, const char* name);

    // Never null: "" for a string the index left empty.
    const char* GetPath() const { return m_path ? m_path : ""; }
    const char* GetName() const { return m_name ? m_name : ""; }
    bool HasPathAndName() const { return m_path && m_name; }

private:
    void Release();

    // CustomAlloc blocks with a NUL, or null.
    char* m_path = nullptr;
    char* m_name = nullptr;
};

} // namespace Structs
