#pragma once

#include <string>

#include "kolvane/AssetRecords.h"
#include "kolvane/Optional.h"
#include "kolvane/RequestApi.h"
#include "kolvane/RequestHost.h"
#include "kolvane/api/Asset.h"

namespace kolvane {
namespace asset {

// The requests of the asset service: a located host, no token. The client id
// is always set by the operation (the caller's, else the client's own).
class GetAsset : public RequestApi<RequestHost, api::Asset>
{
public:
    Result SendRequest() override { return m_api.GetAsset(GetHostAddress(), name, {clientId, ifMatch}); }

    std::string name;
    Optional<std::string> clientId;
    Optional<std::string> ifMatch;
};

class GetAssetUrl : public RequestApi<RequestHost, api::Asset>
{
public:
    Result SendRequest() override { return m_api.GetAssetUrl(GetHostAddress(), name, {clientId, ifMatch}); }

    std::string name;
    Optional<std::string> clientId;
    Optional<std::string> ifMatch;
};

class GetAssetMetadata : public RequestApi<RequestHost, api::Asset>
{
public:
    Result SendRequest() override { return m_api.GetAssetMetadata(GetHostAddress(), name, clientId); }

    std::string name;
    Optional<std::string> clientId;
};

class GetAssetHash : public RequestApi<RequestHost, api::Asset>
{
public:
    Result SendRequest() override { return m_api.GetAssetHash(GetHostAddress(), name, clientId); }

    std::string name;
    Optional<std::string> clientId;
};

class RedeemCoupon : public RequestApi<RequestHost, api::Asset>
{
public:
    Result SendRequest() override { return m_api.RedeemCoupon(GetHostAddress(), code, clientId); }

    std::string code;
    Optional<std::string> clientId;
};

} // namespace asset
} // namespace kolvane
