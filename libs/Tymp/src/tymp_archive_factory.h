#pragma once

#include <cstdint>

namespace tymp {
class FileArchive;
class FileSystemInterface;

// Build the archive readers the file system mounts; both are called with the
// file system's lock held and answer null when no reader could be made.
FileArchive* CreateArchiveReader(FileSystemInterface* fileSystem, const char* path, bool ignoreCase,
                                 bool ignorePaths);
FileArchive* CreatePackReader(FileSystemInterface* fileSystem, const char* containerPath, const char* packName,
                              bool ignoreCase, bool ignorePaths, std::int32_t baseOffset);
}
