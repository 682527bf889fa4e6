#pragma once

#include <string>

namespace kolvane {

// Where the client finds the backend: settings of the build (see the library's
// CMakeLists), with their scheme. The product build uses https throughout; a
// build (or a test) may ask for plain http for the configuration and the
// locator. The password is always posted over https.
struct BackendEndpoints
{
    // Scheme, host and port of the default environment endpoint.
    std::string environment;
    // Scheme, host and path of the game portal's scripts, ending in "/".
    std::string portal;
    // Whether the locator may be asked over http when its configured address
    // says http; otherwise it is always asked over https.
    bool plainHttpLocator = false;

    // The endpoints in force: the build's, unless a test has put others.
    static BackendEndpoints Get();
    // Puts other endpoints in force for cores initialised afterwards.
    static void Set(const BackendEndpoints& endpoints);
    // The build's endpoints.
    static BackendEndpoints Built();
};

} // namespace kolvane
