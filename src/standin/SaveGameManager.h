#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace savemanager {

// Stand-in for the save-game manager: saves are files in one folder (the
// framework's home folder unless a test sets another), written whole and
// atomically when a save ends, with the completion callback called at once.
// Tests can make it refuse saves as if the temporary file could not be made.
// Created on first use; its initialisation with the client id and its
// destruction are recorded.
class SaveGameManager
{
public:
    using Callback = void (*)(std::int32_t operation, void* results, std::int32_t error, void* userData);
    static constexpr std::int32_t kErrorBusy = -125;
    static constexpr std::int32_t kErrorIo = -13;
    static constexpr std::int32_t kErrorNotFound = -2;
    // The largest save a load takes.
    static constexpr std::uint32_t kMaxBlobBytes = 16u << 20;

    static SaveGameManager* GetInstance();
    static void Destroy();
    void Init(const char* clientId);

    // 0; kErrorNotFound when there is no such save, kErrorIo when there is
    // one that does not open (a folder, no read permission).
    std::int32_t BeginLoad(const char* name);
    // The stored bytes in a new CustomAlloc block the caller owns; kErrorIo
    // when they cannot all be read or pass kMaxBlobBytes.
    std::int32_t LoadBlob(void** data, std::int32_t* size);
    void EndLoad();
    // 0, kErrorBusy while a save is open, kErrorIo when saves are refused.
    std::int32_t BeginSave(const char* name);
    std::int32_t AddBlob(const void* data, std::int32_t size);
    std::int32_t EndSave(const char* description, std::int32_t flags, Callback callback, void* userData);

    // Moves the save of that name aside as name + ".bad" (replacing an older
    // one there), so a fresh save does not write over it: 0, kErrorNotFound
    // when there is no such save, kErrorIo when it is no file (a folder) or
    // cannot be moved.
    std::int32_t SetAside(const char* name);

    std::string PathOf(const char* name) const;

    std::string folder;
    // Where saves go while no folder is set, before the home folder: the
    // tests' stand-in scope points it at a folder of its own.
    static inline std::string s_defaultFolder;
    bool refuseSaves = false;
    std::int32_t savesWritten = 0;

private:
    static SaveGameManager* s_instance;
    std::string m_loadPath;
    bool m_loadOpen = false;
    bool m_saveOpen = false;
    std::string m_saveName;
    std::vector<std::uint8_t> m_pending;
};

} // namespace savemanager
