/*
 * Owns the two strings of one index record: Read and Set both release the old pair before storing
 * a new one, and the destructor frees whatever is left.
 */
#include "resources/FileEntry.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

namespace {

char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = static_cast<char*>(CustomAlloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

FileEntry::~FileEntry() { Release(); }

void FileEntry::Release()
{
    CustomFree(m_path);
    CustomFree(m_name);
    // Nulling the pointers lets Release run again and keeps a Read that stops early from leaving
    // freed pointers behind.
    m_path = nullptr;
    m_name = nullptr;
}

bool FileEntry::Read(RecordReader& in)
{
    Release();
    m_path = in.ReadString();
    if (!in.IsBad())
        m_name = in.ReadString();
    return !in.IsBad();
}

void FileEntry::Set(const char* path, const char* name)
{
    Release();
    m_path = CopyText(path ? path : "");
    m_name = CopyText(name ? name : "");
}

} // namespace Structs
