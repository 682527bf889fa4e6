#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "orrel/BaseServiceManager.h"
#include "webmoor/limits.h"

namespace orrel {

// The asset service's manager: downloads a client's named assets (whole or a
// byte range), uploads them, reads an asset's download URL and metadata
// fields, and creates and redeems coupons. Every path is scoped by the client
// id. Each operation is one request that blocks its caller until "Orrel
// Thread" has completed it; the answers are handed back unread.
class Quelm : public BaseServiceManager
{
public:
    // An asset name, coupon code or metadata field that names nothing ("",
    // "." or ".."), or upload data too large to send: nothing is sent.
    static constexpr int kBadArgument = -20;
    // Upload data travels percent-encoded, up to three bytes per byte: above
    // this size the form body would pass what a transfer keeps in memory.
    static constexpr std::size_t kMaxUploadBytes = webmoor::kMaxResponseBodyBytes / 3;

    Quelm(const std::string& serviceUrl, const std::string& clientId);

    // The bytes from..to of the asset (inclusive; a negative end is open,
    // both open ask for the whole asset). 0, or 206 with the partial body of
    // a ranged answer; the size always, a malloc'd copy when it is above 0.
    int GetAsset(const std::string& name, void** data, int* size, int from, int to);
    // Stores the data (any bytes) under the name; the flags are sent as
    // "true" only when set.
    int UploadAsset(const std::string& accessToken, const std::string& name, const std::string& data,
                    bool override, bool onlyThisClient);
    // One metadata field of the asset ("hash", "size", or any other name).
    int GetAssetMetadata(const std::string& name, const std::string& field, void** data, int* size);
    // Numbers that are 0 are left out.
    int CreateCoupons(const std::string& accessToken, const std::string& data, std::uint32_t length,
                      std::uint32_t number, std::uint32_t uses, std::string& answer);
    int RedeemCoupon(const std::string& code, void** data, int* size);
    int GetAssetUrl(const std::string& name, std::string& answer);

    // False for a path part that would name another resource than meant.
    static bool NamesOnePart(const std::string& part);

private:
    // prefix client "/" name suffix after the service address: the client id
    // and the name encoded, the client id with its prefix left out when it is
    // empty. Null when the name names nothing.
    ServiceRequest* NewAssetRequest(OpCodes code, bool post, const char* prefix, const std::string* name,
                                    const std::string& suffix, const std::string& parameters);
};

} // namespace orrel
