#include "orrel/Orrel_Quelm.h"

#include <cstdlib>

#include "orrel/BaseServiceManager.h"
#include "orrel/Orrel.h"
#include "orrel/Quelm.h"
#include "orrel/ThreadManager.h"
#include "SecretText.h"
#include "webmoor/Json.h"

namespace orrel {

namespace {

// The asset operations' group at the thread manager.
constexpr int kAssetGroup = 4500;

BaseServiceManager* MakeQuelm(const std::string& url, const std::string& clientId)
{
    return new Quelm(url, clientId);
}

// A queued record's parameter; the type's zero when it is missing or of
// another type.
template <typename Value>
Value Param(const Json::Value& params, const char* key)
{
    Value value{};
    if (webmoor::ReadJsonValue(webmoor::GetJsonMember(params, key), value) != webmoor::kSuccess)
        value = Value{};
    return value;
}

} // namespace

Orrel_Quelm::Orrel_Quelm(Orrel& facade) : m_facade(facade) {}

int Orrel_Quelm::StartQuelm()
{
    return m_facade.StartManager(Orrel::kAsset, "[ORREL]:: Quelm could not be Initialized", &MakeQuelm);
}

Quelm* Orrel_Quelm::StartedQuelm(int& result)
{
    result = StartQuelm();
    Quelm* quelm = result == 0 ? m_facade.GetQuelm() : nullptr;
    // A shutdown on another thread may have emptied the slot meanwhile.
    if (!quelm && result == 0)
        result = Orrel::kManagerNotStarted;
    return quelm;
}

int Orrel_Quelm::Authorize(int accountType, const std::string& scope)
{
    const int started = StartQuelm();
    if (started != 0)
        return started;
    return m_facade.Authorize(scope, accountType, false, nullptr, nullptr);
}

Quelm* Orrel_Quelm::AuthorisedQuelm(int accountType, std::string& token, int& result)
{
    result = Authorize(accountType, kUploadScope);
    if (result != 0)
        return nullptr;
    token = m_facade.GetAccessToken(accountType);
    return StartedQuelm(result);
}

int Orrel_Quelm::CheckNamed(const std::string& name)
{
    if (!Quelm::NamesOnePart(name))
        return kBadArgument;
    return Orrel::IsInitialized() ? 0 : Orrel::kNotInitialized;
}

Json::Value Orrel_Quelm::Named(const char* key, const std::string& value)
{
    Json::Value params(Json::objectValue);
    params[key] = value;
    return params;
}

int Orrel_Quelm::CancelRequests(int mode)
{
    if (!Orrel::IsInitialized())
        return Orrel::kNotInitialized;
    int result = 0;
    Quelm* quelm = StartedQuelm(result);
    if (!quelm)
        return result;
    if (mode == 1)
        ThreadManager::GetInstance()->CancelGroup(kAssetGroup);
    return quelm->CancelRequests(mode);
}

int Orrel_Quelm::Queue(OpCodes code, const Json::Value& params, void* output, void* buffer, int* outSize,
                       RequestCallback callback, void* userData)
{
    auto* request = new AsyncRequest();
    request->userData = userData;
    request->callback = callback;
    request->opCode = code;
    request->params = params;
    request->output = output;
    request->buffer = buffer;
    request->outSize = outSize;
    m_facade.QueueAsync(request);
    return 0;
}

// The record keeps the address of the caller's size in `output`: its 32-bit
// size field cannot hold an address.
int Orrel_Quelm::GetAsset(const std::string& name, void*& data, int& size, int from, int to, bool async,
                          RequestCallback callback, void* userData)
{
    const int check = CheckNamed(name);
    if (check != 0)
        return check;
    if (async) {
        Json::Value params = Named("asset_name", name);
        params["fromOffset"] = from;
        params["toOffset"] = to;
        return Queue(QUELM_GET_ASSET, params, nullptr, &data, &size, callback, userData);
    }
    int result = 0;
    Quelm* quelm = StartedQuelm(result);
    return quelm ? quelm->GetAsset(name, &data, &size, from, to) : result;
}

int Orrel_Quelm::UploadAsset(int accountType, const std::string& name, const void* data, std::uint32_t dataSize,
                             bool override, bool onlyThisClient, bool async, RequestCallback callback,
                             void* userData)
{
    if (!Quelm::NamesOnePart(name) || (!data && dataSize != 0) || dataSize > Quelm::kMaxUploadBytes)
        return kBadArgument;
    const int check = m_facade.CheckAccountLoggedIn(accountType);
    if (check != 0)
        return check;
    if (async) {
        Json::Value params = Named("asset_name", name);
        params["accountType"] = accountType;
        params["dataSize"] = Json::UInt(dataSize);
        params["_override"] = override;
        params["only_this_client"] = onlyThisClient;
        return Queue(QUELM_UPLOAD_ASSET, params, nullptr, const_cast<void*>(data), nullptr, callback, userData);
    }
    std::string token;
    int result = 0;
    Quelm* quelm = AuthorisedQuelm(accountType, token, result);
    if (quelm) {
        // Exactly dataSize bytes: the data may hold zero bytes.
        const std::string text = dataSize != 0 ? std::string(static_cast<const char*>(data), dataSize)
                                               : std::string();
        result = quelm->UploadAsset(token, name, text, override, onlyThisClient);
    }
    WipeText(token);
    return result;
}

int Orrel_Quelm::GetMetadata(const std::string& name, const char* field, OpCodes code,
                             std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                             void* userData)
{
    const int check = CheckNamed(name);
    if (check != 0)
        return check;
    if (async)
        return Queue(code, Named("asset_name", name), &list, nullptr, nullptr, callback, userData);
    int result = 0;
    Quelm* quelm = StartedQuelm(result);
    if (!quelm)
        return result;
    void* buffer = nullptr;
    int size = 0;
    result = quelm->GetAssetMetadata(name, field, &buffer, &size);
    // An answer that is not JSON adds nothing; the result stays the request's.
    if (result == 0 && buffer && size > 0)
        BaseServiceManager::ParseJsonResponse(static_cast<const char*>(buffer), static_cast<std::size_t>(size),
                                              list, kMetadataKind);
    std::free(buffer);
    return result;
}

int Orrel_Quelm::GetAssetHash(const std::string& name, std::vector<BaseJSONServiceResponse>& list, bool async,
                              RequestCallback callback, void* userData)
{
    return GetMetadata(name, "hash", QUELM_GET_ASSET_HASH, list, async, callback, userData);
}

int Orrel_Quelm::GetAssetSize(const std::string& name, std::vector<BaseJSONServiceResponse>& list, bool async,
                              RequestCallback callback, void* userData)
{
    return GetMetadata(name, "size", QUELM_GET_ASSET_SIZE, list, async, callback, userData);
}

int Orrel_Quelm::CreateCoupons(int accountType, const std::string& data, std::string& output, std::uint32_t length,
                               std::uint32_t number, std::uint32_t uses, bool async, RequestCallback callback,
                               void* userData)
{
    const int check = m_facade.CheckAccountLoggedIn(accountType);
    if (check != 0)
        return check;
    if (async) {
        Json::Value params = Named("data", data);
        params["accountType"] = accountType;
        params["coupon_length"] = Json::UInt(length);
        params["coupon_uses"] = Json::UInt(uses);
        params["number_of_coupons"] = Json::UInt(number);
        return Queue(QUELM_CREATE_COUPONS, params, nullptr, &output, nullptr, callback, userData);
    }
    std::string token;
    int result = 0;
    Quelm* quelm = AuthorisedQuelm(accountType, token, result);
    if (quelm)
        result = quelm->CreateCoupons(token, data, length, number, uses, output);
    WipeText(token);
    return result;
}

int Orrel_Quelm::RedeemCoupon(const std::string& code, void*& data, int& size, bool async, RequestCallback callback,
                              void* userData)
{
    const int check = CheckNamed(code);
    if (check != 0)
        return check;
    if (async)
        return Queue(QUELM_REDEEM_COUPON, Named("coupon_code", code), nullptr, &data, &size, callback, userData);
    int result = 0;
    Quelm* quelm = StartedQuelm(result);
    return quelm ? quelm->RedeemCoupon(code, &data, &size) : result;
}

int Orrel_Quelm::GetAssetUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                             void* userData)
{
    const int check = CheckNamed(name);
    if (check != 0)
        return check;
    if (async)
        return Queue(QUELM_GET_ASSET_URL, Named("asset_name", name), nullptr, &output, nullptr, callback, userData);
    int result = 0;
    Quelm* quelm = StartedQuelm(result);
    return quelm ? quelm->GetAssetUrl(name, output) : result;
}

int Orrel_Quelm::Perform(AsyncRequest& request)
{
    const Json::Value& params = request.params;
    const std::string name = Param<std::string>(params, "asset_name");
    int* size = request.outSize;
    auto* data = static_cast<void**>(request.buffer);
    auto* list = static_cast<std::vector<BaseJSONServiceResponse>*>(request.output);
    auto* text = static_cast<std::string*>(request.buffer);
    // The asynchronous forms always set the outputs their operation writes.
    switch (request.opCode) {
    case QUELM_GET_ASSET:
        if (!data || !size)
            return kBadArgument;
        return GetAsset(name, *data, *size, Param<std::int32_t>(params, "fromOffset"),
                        Param<std::int32_t>(params, "toOffset"), false, nullptr, nullptr);
    case QUELM_UPLOAD_ASSET:
        return UploadAsset(Param<std::int32_t>(params, "accountType"), name, request.buffer,
                           Param<std::uint32_t>(params, "dataSize"), Param<bool>(params, "_override"),
                           Param<bool>(params, "only_this_client"), false, nullptr, nullptr);
    case QUELM_GET_ASSET_HASH:
    case QUELM_GET_ASSET_SIZE:
        if (!list)
            return kBadArgument;
        return request.opCode == QUELM_GET_ASSET_HASH ? GetAssetHash(name, *list, false, nullptr, nullptr)
                                                      : GetAssetSize(name, *list, false, nullptr, nullptr);
    case QUELM_CREATE_COUPONS:
        if (!text)
            return kBadArgument;
        return CreateCoupons(Param<std::int32_t>(params, "accountType"), Param<std::string>(params, "data"), *text,
                             Param<std::uint32_t>(params, "coupon_length"),
                             Param<std::uint32_t>(params, "number_of_coupons"),
                             Param<std::uint32_t>(params, "coupon_uses"), false, nullptr, nullptr);
    case QUELM_REDEEM_COUPON:
        if (!data || !size)
            return kBadArgument;
        return RedeemCoupon(Param<std::string>(params, "coupon_code"), *data, *size, false, nullptr, nullptr);
    case QUELM_GET_ASSET_URL:
        if (!text)
            return kBadArgument;
        return GetAssetUrl(name, *text, false, nullptr, nullptr);
    default:
        return -1;
    }
}

} // namespace orrel
