#pragma once

#include <string>

namespace brum {
namespace platform {

// The three folders of the program on Linux.
struct Folders
{
    std::string data; // read-only game content
    std::string home; // settings, saves, properties.bin, logs
    std::string temp;
    // Set when the data folder is missing or not a folder. Nothing reads game
    // content from it yet, so the start goes on, with this said.
    std::string dataWarning;
};

// The environment the folders come from; a null entry is an unset variable.
struct FolderEnvironment
{
    const char* arkwardenData = nullptr; // ARKWARDEN_DATA
    const char* xdgDataHome = nullptr;   // XDG_DATA_HOME
    const char* home = nullptr;          // HOME
    const char* tmpDir = nullptr;        // TMPDIR
    std::string executableDir;           // folder of the running executable, may be empty
};

FolderEnvironment ReadFolderEnvironment();

// data: ARKWARDEN_DATA, else "data" beside the executable's folder when it
// exists, else "./data". home: XDG_DATA_HOME/arkwarden, else
// HOME/.local/share/arkwarden, created when missing. temp: TMPDIR, else /tmp.
// False, with error set, when no usable home or temporary folder exists.
// A data folder that is missing or not a folder sets folders.dataWarning.
bool ResolveFolders(const FolderEnvironment& environment, Folders& folders, std::string& error);

// A copy of the home folder in a new folder of the temporary one
// ("arkwarden-home-XXXXXX"), for a program that finds another playing on the
// home: it reads the player's settings and saves as they are and writes
// only into the copy, which RemoveHomeCopy drops at its end. The lock file
// and the console's log stay behind. False, with error set, when the copy
// cannot be made (nothing of it is left then).
bool CopyHome(const std::string& home, const std::string& temp, std::string& copy, std::string& error);
void RemoveHomeCopy(const std::string& copy);

// The phone's layout, kept for its one rule: HOME ends in "/data" below the
// sandbox root; the data folder is <root>/app/native/data and the home data
// folder <root>/data. False for a missing HOME, one shorter than five
// characters or one that does not fit the 1024-byte folder buffers.
bool DeriveSandboxFolders(const char* home, std::string& dataFolder, std::string& homeDataFolder);

} // namespace platform
} // namespace brum
