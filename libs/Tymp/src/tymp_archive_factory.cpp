#include "tymp_archive_factory.h"

namespace tymp {
// No archive reader is built into the library yet: mounting an archive fails.
FileArchive* CreateArchiveReader(FileSystemInterface*, const char*, bool, bool)
{
    return nullptr;
}

FileArchive* CreatePackReader(FileSystemInterface*, const char*, const char*, bool, bool, std::int32_t)
{
    return nullptr;
}
}
