#pragma once

// The process's version updater put back to its state before the first main
// menu (not started, no type, no download, no visit), or given an update type
// as if the check had found it, for the tests of its callers.

#include <cstdint>

#include "online/HttpPostRequest.h"
#include "online/VersionUpdater.h"
#include "shell/AssetFetcher.h"

namespace gametest {

struct VersionUpdaterAccess
{
    static VersionUpdater& Get() { return *VersionUpdater::GetInstance(); }
    static void Reset()
    {
        VersionUpdater& updater = Get();
        updater.m_ping.reset();
        updater.m_messages.reset();
        updater.m_updateType = VersionUpdater::kNotChecked;
        updater.m_started = false;
    }
    static void SetUpdateType(std::uint32_t type) { Get().m_updateType = type; }
    static bool IsStarted() { return Get().m_started; }
    static const AssetFetcher* Messages() { return Get().m_messages.get(); }
    static const HttpPostRequest* Ping() { return Get().m_ping.get(); }
};

// Resets the updater when made and when it goes.
struct VersionUpdaterScope
{
    VersionUpdaterScope() { VersionUpdaterAccess::Reset(); }
    ~VersionUpdaterScope() { VersionUpdaterAccess::Reset(); }
    VersionUpdaterScope(const VersionUpdaterScope&) = delete;
    VersionUpdaterScope& operator=(const VersionUpdaterScope&) = delete;
};

} // namespace gametest
