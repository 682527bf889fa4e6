#pragma once

// What a facade test needs before Init: the device identity kept in a folder
// of the test's own, the locator pointed at the fake backend, and the backend
// answering Init for the client id "1:2" (configuration, locate, the device
// account's token "T" and its device record).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "support/FakeOrrelBackend.h"

namespace orreltest {

// A folder of the test program's own, named after the suite, made once and
// removed when the program ends: the facade keeps its identity's folder for
// the whole program, as a device keeps its identity.
inline std::string ProgramFolder(const std::string& suite)
{
    static std::vector<std::string>* made = [] {
        static std::vector<std::string> folders;
        std::atexit([] {
            for (const std::string& folder : folders) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        });
        return &folders;
    }();
    const std::string folder = ::testing::TempDir() + suite + "_" + std::to_string(::getpid());
    if (mkdir(folder.c_str(), 0700) == 0)
        made->push_back(folder);
    return folder;
}

// The identity's folder, named after the suite.
inline std::string PrepareFacadeStart(FakeOrrelBackend& backend, const std::string& suite)
{
    const std::string home = ProgramFolder(suite);
    orrel::DeviceIdentity::SetFolder(home);
    orrel::Vardis::SetLocatorEndpoint(backend.Url(""));
    backend.Script("/config/1%3A2", 200, "{\"vardis\":\"" + backend.Url("") + "\"}");
    backend.Script("/locate", 200, backend.Address());
    backend.Script("/authorize", 200, "T");
    backend.Script("/devices/mydevice", 200, "");
    return home;
}

// The facade, started for the client id "1:2" that the start above answers.
inline orrel::Orrel* StartedFacade()
{
    orrel::Orrel* facade = orrel::Orrel::GetInstance();
    EXPECT_EQ(0, facade->Init("1:2", false, nullptr, nullptr));
    return facade;
}

} // namespace orreltest
