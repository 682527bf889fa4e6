/*
 * Turns a data path into the name to open, by testing the path's text and, for physics files, by
 * trying the disk. Resolve picks one of three forms and writes it into the calling thread's
 * buffer, and OfResource feeds it paths from the resource index. The tests are case-sensitive
 * substring matches, and their order matters where one path fits several.
 */
#include "resources/DataPaths.h"

#include <cstdio>
#include <cstring>

#include "brum/FileStream.h"
#include "brum/Fs.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"

namespace {

const char kEmptyPathBuffer[DataPaths::kPathBufferSize] = {};

bool PathContains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

bool PathEndsWith(const char* text, std::size_t length, const char* suffix)
{
    const std::size_t suffixLength = std::strlen(suffix);
    // The length test comes first, so the comparison never starts before the text.
    return length >= suffixLength && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// A scene N kept as N.bsdb in a folder N that lies directly in a ".../scenes"
// folder.
bool IsSceneInItsFolder(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (!slash || slash == path)
        return false;
    const char* fileName = slash + 1;
    const char* dot = std::strrchr(fileName, '.');
    // The scene name ends at the last dot, or at the end of the path when there is none.
    const std::size_t sceneLength = dot ? static_cast<std::size_t>(dot - fileName) : std::strlen(fileName);
    const char* folderStart = slash;
    while (folderStart > path && folderStart[-1] != '/')
        --folderStart;
    const auto folderLength = static_cast<std::size_t>(slash - folderStart);
    // A folder at the very start of the path has no parent, so it cannot lie in a scenes folder.
    if (folderStart == path || folderLength != sceneLength || std::memcmp(folderStart, fileName, sceneLength) != 0)
        return false;
    // Tests the parent without its closing slash. For "data/scenes/12/12.bsdb" the folder "12"
    // starts at offset 12, and the 11 characters "data/scenes" end in "/scenes".
    return PathEndsWith(path, static_cast<std::size_t>(folderStart - 1 - path), "/scenes");
}

} // namespace

brum::TlsNode DataPaths::s_pathBuffer(kEmptyPathBuffer, DataPaths::kPathBufferSize);

bool DataPaths::IsArchived(const char* path)
{
    if (!path)
        return false;
    // Has to come before the list below, which would accept any ".tga".
    if (PathContains(path, ".tga") && PathContains(path, "menus/flash/textures"))
        return false;
    if (PathContains(path, ".bsdb")) {
        return !IsSceneInItsFolder(path) && !PathContains(path, "data/3d/characters/TP/references/tp_") &&
               !PathContains(path, "data/3d/characters/TP/references/ter_") &&
               !PathContains(path, "data/3d/characters/TP/references/npc_");
    }
    // These match anywhere in the path, not just at its end, so "a.json.bak" counts as archived.
    static const char* const kArchivedKinds[] = {".ttf",  ".wav", ".vud",  ".mpc",  ".pf",   ".room", ".lang",
                                                 ".glyph", ".col", ".sh",   ".swf",  ".json", ".mopp", ".fxb",
                                                 ".txt",  ".toto", ".xml", ".soundscript", ".tga", ".hkt"};
    for (const char* kind : kArchivedKinds)
        if (PathContains(path, kind))
            return true;
    return false;
}

bool DataPaths::IsCachedPhysicsFile(const char* path)
{
    if (!path || !PathContains(path, ".hkt"))
        return false;
    // A local buffer, so that the test leaves the thread's shared one alone.
    char resolved[kPathBufferSize];
    if (!brum::fs::ResolveOutsidePath(path, brum::ios::LOC_DATA, resolved, sizeof resolved))
        return false;
    brum::FileStream file(resolved, brum::ios::READ);
    return file.IsOpen();
}

const char* DataPaths::Resolve(const char* path)
{
    char* buffer = static_cast<char*>(s_pathBuffer.Get());
    // Cleared before path is read, so each early return gives "". Path must therefore not be the
    // pointer an earlier call returned on this thread.
    buffer[0] = '\0';
    if (!path || std::strlen(path) >= kPathBufferSize)
        return buffer;
    // Must precede the archive test, since ".hkt" is also an archived kind: a copy on disk wins
    // over the archived one.
    if (IsCachedPhysicsFile(path)) {
        if (!brum::fs::ResolveOutsidePath(path, brum::ios::LOC_DATA, buffer, kPathBufferSize))
            buffer[0] = '\0';
    } else if (IsArchived(path)) {
        FileStream::GetObfuscatedName(path, buffer, kPathBufferSize);
    } else {
        std::snprintf(buffer, kPathBufferSize, "%s", path);
    }
    return buffer;
}

const char* DataPaths::OfResource(std::int32_t resourceId)
{
    const char* path = FileManager::s_mgr ? FileManager::s_mgr->GetPath(resourceId) : nullptr;
    // An id without a path is not marked.
    if (path)
        FileManager::MarkResourceUsed(resourceId);
    // Null resolves to "".
    return Resolve(path);
}
