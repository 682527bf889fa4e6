#pragma once

#include "tymp_file_system_interface.h"

namespace tymp {
// The default file system, over the C standard input/output functions.
// Names resolve inside the program's folders: relative names under the data
// folder; absolute names only inside the data, home or temporary folder; ".."
// never climbs out; files are written only inside the home or temporary folder.
class FileSystemStdio : public FileSystemInterface {
public:
    FileSystemStdio();

    // The folders names resolve in. Until the program sets them they come from
    // ARKWARDEN_DATA (else "./data"), XDG_DATA_HOME/arkwarden (else
    // HOME/.local/share/arkwarden) and TMPDIR (else "/tmp").
    static void SetFolders(const char* data, const char* home, const char* temp);
};

// The standard callbacks.
std::size_t readStdIO(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle);
std::size_t writeStdIO(const void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle);
int seekStdIO(void* handle, long offset, int origin);
long tellStdIO(void* handle);
void* openStdIO(const char* name, std::int32_t mode);
int closeStdIO(void* handle);
}
