/*
 * Keeps each save as one file, read and written through paired calls on a shared instance. A load
 * runs BeginLoad, LoadBlob, EndLoad; a save runs BeginSave, AddBlob as often as needed, EndSave.
 * Added bytes gather in memory and reach the disk only in EndSave, so a save that is never ended
 * leaves the old file as it was. Loading and saving have separate open flags.
 */
#include "standin/SaveGameManager.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "Memory/CustomAlloc.h"
#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "brum/ReplaceFile.h"
#include "standin/CallLog.h"

namespace savemanager {

SaveGameManager* SaveGameManager::s_instance = nullptr;

SaveGameManager* SaveGameManager::GetInstance()
{
    if (s_instance == nullptr)
        s_instance = new SaveGameManager();
    return s_instance;
}

void SaveGameManager::Destroy()
{
    CallLog::Record("SaveGameManager::Destroy");
    delete s_instance;
    // With the pointer cleared, the next GetInstance builds a new manager; bytes of an unfinished
    // save are gone with the old one.
    s_instance = nullptr;
}

void SaveGameManager::Init(const char* clientId)
{
    CallLog::Record(std::string("SaveGameManager::Init ") + (clientId != nullptr ? clientId : ""));
}

std::string SaveGameManager::PathOf(const char* name) const
{
    std::string base = folder.empty() ? s_defaultFolder : folder;
    if (base.empty()) {
        // Without a home folder, the current folder (never the root).
        const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
        base = home != nullptr && *home != '\0' ? home : ".";
    }
    return base + "/" + (name != nullptr ? name : "");
}

std::int32_t SaveGameManager::BeginLoad(const char* name)
{
    const std::string path = PathOf(name);
    // The framework opens regular files only: a folder of that name is a
    // save that cannot be read, not a missing one.
    brum::FileStream file(path.c_str(), brum::ios::READ);
    if (!file.IsOpen())
        return brum::fs::Exists(path.c_str()) ? kErrorIo : kErrorNotFound;
    // The stream is local to this call, so only the path is kept and LoadBlob opens the file
    // again.
    m_loadPath = path;
    m_loadOpen = true;
    return 0;
}

std::int32_t SaveGameManager::LoadBlob(void** data, std::int32_t* size)
{
    if (!m_loadOpen || data == nullptr || size == nullptr)
        return kErrorIo;
    brum::FileStream file(m_loadPath.c_str(), brum::ios::READ);
    if (!file.IsOpen() || file.GetSize() > kMaxBlobBytes)
        return kErrorIo;
    const std::uint32_t length = file.GetSize();
    // An empty file still gets a block of one byte, reported with size 0.
    auto* block = static_cast<std::uint8_t*>(CustomAlloc(length == 0 ? 1 : length));
    std::uint32_t got = 0;
    // A read may give less than asked, so each one continues at got; a count of 0 or below ends
    // the loop short of length, and the partial block is freed.
    while (got < length) {
        const std::int32_t n = file.Read(block + got, length - got);
        if (n <= 0)
            break;
        got += static_cast<std::uint32_t>(n);
    }
    if (got != length) {
        CustomFree(block);
        return kErrorIo;
    }
    *data = block;
    *size = static_cast<std::int32_t>(length);
    return 0;
}

void SaveGameManager::EndLoad() { m_loadOpen = false; }

std::int32_t SaveGameManager::SetAside(const char* name)
{
    const std::string path = PathOf(name);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status))
        return kErrorNotFound;
    if (!std::filesystem::is_regular_file(status))
        return kErrorIo;
    std::filesystem::rename(path, path + ".bad", error);
    return error ? kErrorIo : 0;
}

std::int32_t SaveGameManager::BeginSave(const char* name)
{
    // Tested before anything changes, so a second BeginSave cannot clear the name and bytes of the
    // open save.
    if (m_saveOpen)
        return kErrorBusy;
    if (refuseSaves)
        return kErrorIo;
    m_saveOpen = true;
    m_saveName = name != nullptr ? name : "";
    m_pending.clear();
    return 0;
}

std::int32_t SaveGameManager::AddBlob(const void* data, std::int32_t size)
{
    if (!m_saveOpen || data == nullptr || size < 0)
        return kErrorIo;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Blobs are joined without their sizes: adding 4 and then 8 bytes makes a 12-byte file, which
    // LoadBlob returns as one block.
    m_pending.insert(m_pending.end(), bytes, bytes + size);
    return 0;
}

std::int32_t SaveGameManager::EndSave(const char* description, std::int32_t, Callback callback, void* userData)
{
    if (!m_saveOpen)
        return kErrorIo;
    // Closed before the callback runs, so the callback can begin another save; a failed write ends
    // the save too.
    m_saveOpen = false;
    CallLog::Record(std::string("SaveGameManager::EndSave ") + m_saveName + " " + (description ? description : ""));
    const bool written = brum::ReplaceFileAtomically(PathOf(m_saveName.c_str()).c_str(), m_pending.data(),
                                                     m_pending.size());
    if (written)
        ++savesWritten;
    if (callback != nullptr)
        callback(0, nullptr, written ? 0 : kErrorIo, userData);
    return written ? 0 : kErrorIo;
}

} // namespace savemanager
