#pragma once

#include <string>

#include "kolvane/AssetRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/ServiceCore.h"

namespace kolvane {

// The core of each backend service, one kind per service so that its handle
// and operations name it.
class AlertCore : public ServiceCore
{
};

class AssetCore : public ServiceCore
{
public:
    // The address of an asset; no handle operation stands in front of it.
    Result GetAssetUrl(const std::string& name);
    Result GetAssetUrl(const std::string& name, const asset::GetAssetUrlOptions& options);

    // An operation of the asset service: the request names the given client
    // id, or the core's own when it is unset, before fill copies the rest.
    template <typename Operation, typename Fill>
    Result LaunchAsset(const Optional<std::string>& clientId, Fill&& fill)
    {
        const Optional<std::string> client = clientId.isSet ? clientId : Optional<std::string>(GetInfo().clientId);
        return LaunchOperation<Operation>([&](Operation& request) {
            request.clientId = client;
            fill(request);
        });
    }
};

class FeedsCore : public ServiceCore
{
};

class LeaderboardCore : public ServiceCore
{
};

class LotteryCore : public ServiceCore
{
};

class MessagingCore : public ServiceCore
{
};

class SocialCore : public ServiceCore
{
};

class StorageCore : public ServiceCore
{
};

class AuthenticationCore : public ServiceCore
{
};

class IdentityCore : public ServiceCore
{
};

class StatsCore : public ServiceCore
{
};

class MatchmakerCore : public ServiceCore
{
};

} // namespace kolvane
