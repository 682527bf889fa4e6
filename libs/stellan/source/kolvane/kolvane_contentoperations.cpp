// The operations of the feeds, alert and asset services: each starts its
// request with copies of the call's arguments; an operation without options
// sends every option unset.
#include <utility>

#include "kolvane/AssetRequests.h"
#include "kolvane/FeedsRequests.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {

Result Feeds::GameNews()
{
    return RunOperation<feeds::GameNews>(*this, [](feeds::GameNews&) {});
}

Result Feeds::GameNews(const feeds::GameNewsOptions& options)
{
    return RunOperation<feeds::GameNews>(*this, [&](feeds::GameNews& request) { request.options = options; });
}

Result Feeds::GamePromos(const std::string& clientId, const std::string& credential, const std::string& endpoint)
{
    return GamePromos(clientId, credential, endpoint, feeds::GamePromosOptions());
}

Result Feeds::GamePromos(const std::string& clientId, const std::string& credential, const std::string& endpoint,
                         const feeds::GamePromosOptions& options)
{
    return RunOperation<feeds::GamePromos>(*this, [&](feeds::GamePromos& request) {
        request.clientId = clientId;
        request.credential = credential;
        request.endpoint = endpoint;
        request.options = options;
    });
}

Result Alert::GetAlerts()
{
    return GetAlerts(alert::GetAlertsOptions());
}

Result Alert::GetAlerts(const alert::GetAlertsOptions& options)
{
    return RunOperation<alert::GetAlerts>(*this, [&](alert::GetAlerts& request) {
        request.lastEventId = options.last_event_id;
        request.SetProgressLimit(options.progress_limit);
    });
}

namespace {

// The body of an asset handle's operation: 0x80000001 when the handle does
// not resolve, else its core's LaunchAsset.
template <typename Operation, typename Fill>
Result RunAsset(const Asset& handle, const Optional<std::string>& clientId, Fill&& fill)
{
    AssetCore* core = handle.GetServiceCore();
    return core ? core->LaunchAsset<Operation>(clientId, std::forward<Fill>(fill)) : kErrorInvalidHandle;
}

} // namespace

Result Asset::GetAsset(const std::string& name)
{
    return GetAsset(name, asset::GetAssetOptions());
}

Result Asset::GetAsset(const std::string& name, const asset::GetAssetOptions& options)
{
    return RunAsset<asset::GetAsset>(*this, options.client_id, [&](asset::GetAsset& request) {
        request.name = name;
        request.ifMatch = options.if_match;
    });
}

Result AssetCore::GetAssetUrl(const std::string& name)
{
    return GetAssetUrl(name, asset::GetAssetUrlOptions());
}

Result AssetCore::GetAssetUrl(const std::string& name, const asset::GetAssetUrlOptions& options)
{
    return LaunchAsset<asset::GetAssetUrl>(options.client_id, [&](asset::GetAssetUrl& request) {
        request.name = name;
        request.ifMatch = options.if_match;
    });
}

Result Asset::GetAssetMetadata(const std::string& name)
{
    return GetAssetMetadata(name, Optional<std::string>());
}

Result Asset::GetAssetMetadata(const std::string& name, const Optional<std::string>& clientId)
{
    return RunAsset<asset::GetAssetMetadata>(*this, clientId,
                                             [&](asset::GetAssetMetadata& request) { request.name = name; });
}

Result Asset::GetAssetHash(const std::string& name)
{
    return GetAssetHash(name, Optional<std::string>());
}

Result Asset::GetAssetHash(const std::string& name, const Optional<std::string>& clientId)
{
    return RunAsset<asset::GetAssetHash>(*this, clientId, [&](asset::GetAssetHash& request) { request.name = name; });
}

Result Asset::RedeemCoupon(const std::string& code)
{
    return RedeemCoupon(code, Optional<std::string>());
}

Result Asset::RedeemCoupon(const std::string& code, const Optional<std::string>& clientId)
{
    return RunAsset<asset::RedeemCoupon>(*this, clientId, [&](asset::RedeemCoupon& request) { request.code = code; });
}

} // namespace kolvane
