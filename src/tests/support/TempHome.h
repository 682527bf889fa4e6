#pragma once

// A temporary folder as the framework's home folder (given without a trailing
// slash), removed with everything in it when the object goes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ProgramFolder.h"
#include "brum/Fs.h"

namespace gametest {

class TempHome
{
public:
    TempHome()
    {
        m_path = MakeProgramFolder("arkwarden-home");
        m_fs.SetHomePath(m_path.c_str());
    }
    ~TempHome() { RemoveProgramFolder(m_path.string()); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    brum::Fs m_fs;
};

} // namespace gametest
