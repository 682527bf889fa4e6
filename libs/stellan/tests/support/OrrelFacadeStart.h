#pragma once

// What a facade test needs before Init: the device identity kept in a folder
// of the test's own, the locator pointed at the fake backend, and the backend
// answering Init for the client id "1:2" (configuration, locate, the device
// account's token "T" and its device record).

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "support/FakeOrrelBackend.h"

namespace orreltest {

// The identity's folder, named after the suite.
inline std::string PrepareFacadeStart(FakeOrrelBackend& backend, const std::string& suite)
{
    const std::string home = ::testing::TempDir() + suite + "_" + std::to_string(::getpid());
    mkdir(home.c_str(), 0700);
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
