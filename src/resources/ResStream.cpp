/*
 * Turns a path or resource id into a FileStream open for reading; without an index or a path for
 * the id, nothing is opened.
 */
#include "resources/ResStream.h"

#include "resources/FileManager.h"
#include "resources/DataPaths.h"

ResStream::ResStream(const char* path) { Open(path, kRead, path); }

ResStream::ResStream(std::int32_t resourceId)
{
    const char* dataPath = FileManager::s_mgr ? FileManager::s_mgr->GetPath(resourceId) : nullptr;
    if (!dataPath) {
        m_isOpen = false;
        return;
    }
    Open(DataPaths::OfResource(resourceId), kRead, dataPath);
}

ResStream::~ResStream() = default;
