#include "kolvane/BackendEndpoints.h"

#include <mutex>

#ifndef KOLVANE_ENVIRONMENT_ENDPOINT
#error "KOLVANE_ENVIRONMENT_ENDPOINT comes from the build"
#endif
#ifndef KOLVANE_PORTAL_ENDPOINT
#error "KOLVANE_PORTAL_ENDPOINT comes from the build"
#endif
#ifndef KOLVANE_PLAIN_HTTP_LOCATOR
#error "KOLVANE_PLAIN_HTTP_LOCATOR comes from the build"
#endif

namespace kolvane {

namespace {

std::mutex g_mutex;
bool g_overridden = false;
BackendEndpoints g_endpoints;

} // namespace

BackendEndpoints BackendEndpoints::Built()
{
    BackendEndpoints built;
    built.environment = KOLVANE_ENVIRONMENT_ENDPOINT;
    built.portal = KOLVANE_PORTAL_ENDPOINT;
    built.plainHttpLocator = KOLVANE_PLAIN_HTTP_LOCATOR != 0;
    return built;
}

BackendEndpoints BackendEndpoints::Get()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_overridden ? g_endpoints : Built();
}

void BackendEndpoints::Set(const BackendEndpoints& endpoints)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_endpoints = endpoints;
    g_overridden = true;
}

} // namespace kolvane
