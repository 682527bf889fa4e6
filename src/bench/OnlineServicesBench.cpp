// One frame of the online services manager in the lobby's home state, with
// every manager it owns idle, beside the online client's own frame alone on
// the same client: the difference is what the manager's steps add to the client's.

#include <benchmark/benchmark.h>

#include "RegisterCase.h"
#include "kolvane/Client.h"
#include "online/OnlineServicesManager.h"
#include "resources/AKLogger.h"
#include "support/OnlineSessionAccess.h"
#include "webmoor/Webmoor.h"

namespace {

// The manager started over its own client (which locates nothing until the
// chain asks) and logged in, so that each frame runs every step.
OnlineServicesManager& LoggedInManager()
{
    static OnlineServicesManager* manager = [] {
        for (int category = 0; category < AKLogger::kCategoryCount; ++category)
            AKLogger::SetCategoryEnabled(category, false);
        auto* made = new OnlineServicesManager();
        made->Init(webmoor::Webmoor());
        gametest::OnlineSessionAccess::LogIn(*made);
        return made;
    }();
    return *manager;
}

void ManagerFrame(benchmark::State& state)
{
    OnlineServicesManager& manager = LoggedInManager();
    if (!manager.GetClient().IsInitialized()) {
        state.SkipWithError("the online client did not start");
        return;
    }
    for (auto _ : state) {
        manager.Update(16);
        benchmark::DoNotOptimize(manager.GetState());
    }
}

void ClientFrameAlone(benchmark::State& state)
{
    kolvane::Client client = LoggedInManager().GetClient();
    if (!client.IsInitialized()) {
        state.SkipWithError("the online client did not start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(client.Update());
}

const bool registered = [] {
    // The client's frame alone is part of the manager's frame: a self-check.
    benchsupport::RegisterCheck("OnlineServices/manager_frame_logged_in_idle", ManagerFrame,
                                "OnlineServices/client_frame_alone", nullptr, benchmark::kMicrosecond);
    benchsupport::Register("OnlineServices/client_frame_alone", ClientFrameAlone, "", nullptr,
                           benchmark::kMicrosecond);
    return true;
}();

} // namespace
