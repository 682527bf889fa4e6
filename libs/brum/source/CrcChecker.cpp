#include "brum/CrcChecker.h"

#include <zlib.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "brum/FileStream.h"
#include "brum/ReplaceFile.h"
#include "brum/Mutex.h"
#include "TextTokens.h"

namespace brum {

namespace {

struct CrcEntry
{
    std::uint32_t mCrc = 0;
    bool mIsDynamic = false;
};

// The table is filled by the thread that registers an index and read and
// updated by every thread that opens or writes a checksummed file.
struct CrcTable
{
    Mutex mutex{1}; // recursive: opening a listed file while saving asks the table again
    std::map<std::string, CrcEntry> crcMap;
    std::string dynMapFileName;
};

CrcTable& Table()
{
    static CrcTable table;
    return table;
}

struct TableLock
{
    TableLock() : table(Table()) { table.mutex.Lock(); }
    ~TableLock() { table.mutex.Unlock(); }
    CrcTable& table;
};

// Writes the dynamic entries; the caller holds the table lock.
bool SaveDynamicListLocked(CrcTable& table)
{
    if (table.dynMapFileName.empty())
        return true;
    std::string text;
    for (const auto& entry : table.crcMap) {
        if (!entry.second.mIsDynamic)
            continue;
        text += entry.first;
        text += ' ';
        text += std::to_string(entry.second.mCrc);
        text += '\n';
    }
    return ReplaceFileAtomically(table.dynMapFileName.c_str(), ios::WRITE | ios::LOC_DATA, text.data(), text.size());
}

} // namespace

void CrcChecker::LoadCrcList(const char* path, bool dynamic)
{
    std::vector<char> content;
    {
        FileStream file(path, ios::READ | ios::LOC_DATA);
        if (!file.IsOpen() || !file.IsReadable())
            return;
        content.resize(file.GetSize());
        std::int32_t got = file.Read(content.data(), static_cast<std::uint32_t>(content.size()));
        content.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }

    std::string_view text(content.data(), content.size());
    TableLock lock;
    for (;;) {
        std::string_view name = NextToken(text);
        if (name.empty())
            break;
        std::uint32_t crc = 0;
        // A name without a valid number ends the list.
        if (dynamic && !ParseCrc(NextToken(text), crc))
            break;
        CrcEntry& entry = lock.table.crcMap[std::string(name)];
        entry.mCrc = crc;
        entry.mIsDynamic = dynamic;
    }
}

void CrcChecker::AddCrc(const char* name, std::uint32_t crc, bool dynamic)
{
    if (name == nullptr)
        return;
    TableLock lock;
    CrcEntry& entry = lock.table.crcMap[name];
    entry.mCrc = crc;
    entry.mIsDynamic = dynamic;
}

void CrcChecker::SetCrc(const char* name, std::uint32_t crc, bool dynamic)
{
    if (name == nullptr)
        return;
    TableLock lock;
    auto found = lock.table.crcMap.find(name);
    if (found == lock.table.crcMap.end())
        return;
    found->second.mCrc = crc;
    found->second.mIsDynamic = dynamic;
}

void CrcChecker::UpdateDynamicCrc(const char* name, const void* data, std::uint32_t size)
{
    if (name == nullptr)
        return;
    TableLock lock;
    auto found = lock.table.crcMap.find(name);
    if (found == lock.table.crcMap.end() || !found->second.mIsDynamic)
        return;
    found->second.mCrc = ComputeCrc(data, size, found->second.mCrc);
    SaveDynamicListLocked(lock.table);
}

bool CrcChecker::SaveDynamicList()
{
    TableLock lock;
    return SaveDynamicListLocked(lock.table);
}

void CrcChecker::SetDynMapFileName(const char* path)
{
    TableLock lock;
    lock.table.dynMapFileName = path != nullptr ? path : "";
}

bool CrcChecker::ParseCrc(std::string_view token, std::uint32_t& value)
{
    if (token.empty() || token.size() > 10)
        return false;
    std::uint64_t number = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFu)
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool CrcChecker::HasCrc(const char* name)
{
    if (name == nullptr)
        return false;
    TableLock lock;
    return lock.table.crcMap.count(name) != 0;
}

bool CrcChecker::CheckCrc(const char* name, const void* data, std::uint32_t size)
{
    std::uint32_t expected = 0;
    bool dynamic = false;
    if (!GetEntry(name, expected, dynamic))
        return true;
    return ComputeCrc(data, size, 0) == expected;
}

std::uint32_t CrcChecker::ComputeCrc(const void* data, std::uint32_t size, std::uint32_t seed)
{
    if (data == nullptr || size == 0)
        return seed;
    return static_cast<std::uint32_t>(::crc32(seed, static_cast<const Bytef*>(data), size));
}

bool CrcChecker::GetEntry(const char* name, std::uint32_t& crc, bool& dynamic)
{
    if (name == nullptr)
        return false;
    TableLock lock;
    auto found = lock.table.crcMap.find(name);
    if (found == lock.table.crcMap.end())
        return false;
    crc = found->second.mCrc;
    dynamic = found->second.mIsDynamic;
    return true;
}

void CrcChecker::Clear()
{
    TableLock lock;
    lock.table.crcMap.clear();
    lock.table.dynMapFileName.clear();
}

} // namespace brum
