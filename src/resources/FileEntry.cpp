#include "resources/FileEntry.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "resources/DataStream.h"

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

// A length-prefixed string: null for a stored length of 0, with ok cleared
// when the length or the bytes are not there.
char* ReadText(DataStream& stream, bool& ok)
{
    const std::int64_t left = static_cast<std::int64_t>(stream.GetSize()) - stream.Tell();
    if (left < 4) {
        ok = false;
        return nullptr;
    }
    if (stream.PeekInt() == 0) {
        stream.Skip(4);
        return nullptr;
    }
    char* text = stream.ReadStringAlloc();
    if (!text)
        ok = false;
    return text;
}

} // namespace

FileEntry::~FileEntry() { Release(); }

void FileEntry::Release()
{
    CustomFree(m_path);
    CustomFree(m_name);
    m_path = nullptr;
    m_name = nullptr;
}

bool FileEntry::Read(DataStream& stream)
{
    Release();
    bool ok = true;
    m_path = ReadText(stream, ok);
    if (ok)
        m_name = ReadText(stream, ok);
    return ok;
}

void FileEntry::Set(const char* path, const char* name)
{
    Release();
    m_path = CopyText(path ? path : "");
    m_name = CopyText(name ? name : "");
}

} // namespace Structs
