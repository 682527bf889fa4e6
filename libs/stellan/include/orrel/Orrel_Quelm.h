#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrel/AsyncRequest.h"
#include "orrel/BaseJSONServiceResponse.h"

namespace orrel {

class Orrel;
class Quelm;

// The facade's asset operations (reached through Orrel::GetQuelmFrontEnd).
// Each takes its own arguments, then the asynchronous flag, a callback and
// user data: synchronously it starts the asset manager on first use and
// blocks until the asset service answers; asynchronously it queues the
// operation (group 4500, one at a time) and returns 0, the outputs being
// written on a worker before the callback runs, so they must outlive it.
// Argument and state failures come back at once in both forms. Buffers handed
// back are malloc'd and freed by the caller.
class Orrel_Quelm
{
public:
    static constexpr int kBadArgument = -20;
    // The metadata answers' kind in the result list.
    static constexpr int kMetadataKind = 23;
    static constexpr const char* kUploadScope = "asset_upload";

    explicit Orrel_Quelm(Orrel& facade);
    Orrel_Quelm(const Orrel_Quelm&) = delete;
    Orrel_Quelm& operator=(const Orrel_Quelm&) = delete;

    // The asset manager, located ("asset") and made on first use: 0, or -1
    // when the locate failed (the next call asks again).
    int StartQuelm();
    // StartQuelm, then a token for the scope (the facade's Authorize).
    int Authorize(int accountType, const std::string& scope);
    // -19 before Init. Mode 1 drops the queued asynchronous asset operations
    // (their callbacks hear 606) and completes every request of the manager
    // with 606, the one in flight included; another mode only the front one.
    int CancelRequests(int mode);

    // The bytes from..to (a negative end is open; -1, -1 the whole asset).
    // The size is always written, the buffer only when the answer is not
    // empty; 206 for a ranged answer.
    int GetAsset(const std::string& name, void*& data, int& size, int from, int to, bool async,
                 RequestCallback callback, void* userData);
    // For a logged-in account type, with a token for "asset_upload". The data
    // is sent in full, zero bytes included; asynchronously only its address
    // is kept, so it must outlive the callback.
    int UploadAsset(int accountType, const std::string& name, const void* data, std::uint32_t dataSize,
                    bool override, bool onlyThisClient, bool async, RequestCallback callback, void* userData);
    // The metadata field's answer parsed into the list (kind 23, one entry per
    // element of an array); an answer that is not JSON adds nothing and still
    // gives the request's result.
    int GetAssetHash(const std::string& name, std::vector<BaseJSONServiceResponse>& list, bool async,
                     RequestCallback callback, void* userData);
    int GetAssetSize(const std::string& name, std::vector<BaseJSONServiceResponse>& list, bool async,
                     RequestCallback callback, void* userData);
    // For a logged-in account type, with a token for "asset_upload"; the
    // answer goes to output.
    int CreateCoupons(int accountType, const std::string& data, std::string& output, std::uint32_t length,
                      std::uint32_t number, std::uint32_t uses, bool async, RequestCallback callback,
                      void* userData);
    int RedeemCoupon(const std::string& code, void*& data, int& size, bool async, RequestCallback callback,
                     void* userData);
    int GetAssetUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                    void* userData);

    // A queued asset operation in its synchronous form (the worker's
    // dispatch); -1 for a record of another family.
    int Perform(AsyncRequest& request);

private:
    // The manager once started; null with the start's failure in `result`.
    Quelm* StartedQuelm(int& result);
    int GetMetadata(const std::string& name, const char* field, OpCodes code,
                    std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                    void* userData);
    // The synchronous half of the two token operations: a token for
    // "asset_upload" (the token text in `token`) and the started manager;
    // null with the failure in `result`.
    Quelm* AuthorisedQuelm(int accountType, std::string& token, int& result);
    // The checks of an operation on a named asset or coupon that needs only an
    // initialised layer: 0 to go on.
    static int CheckNamed(const std::string& name);
    // Parameters of one string.
    static Json::Value Named(const char* key, const std::string& value);
    // Hands the operation to the thread manager as a record: its parameters,
    // where its outputs go (a handed-back buffer's size in outSize), the
    // callback and user data. 0.
    int Queue(OpCodes code, const Json::Value& params, void* output, void* buffer, int* outSize,
              RequestCallback callback, void* userData);

    Orrel& m_facade;
};

} // namespace orrel
