#pragma once

#include <cstdint>

#include "brum/TlsNode.h"

// The names under which the game opens its data files: a data path resolved
// to its hidden archive name, to the cached physics file beside the data
// folder, or left as it is; a resource id resolved through the resource
// index. Each thread resolves into its own buffer.
class DataPaths
{
public:
    // Capacity of each thread's path buffer.
    static constexpr std::uint32_t kPathBufferSize = 512;

    // Whether the file is stored in the archives under its hidden name.
    static bool IsArchived(const char* path);
    // Whether path names a ".hkt" file that opens for reading below the data
    // folder.
    static bool IsCachedPhysicsFile(const char* path);
    // The name to open for a data path, in the calling thread's buffer (valid
    // until that thread's next resolution); "" when it does not fit.
    static const char* Resolve(const char* path);
    // Resolve of the resource's path; marks the resource used. "" for an id
    // the index does not hold.
    static const char* OfResource(std::int32_t resourceId);

private:
    // Each thread's path buffer of kPathBufferSize bytes, released with the
    // thread.
    static brum::TlsNode s_pathBuffer;
};
