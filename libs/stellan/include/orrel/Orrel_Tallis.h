#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "orrel/AsyncRequest.h"
#include "orrel/BaseJSONServiceResponse.h"
#include "webmoor/Json.h"

namespace orrel {

class Orrel;
class Tallis;

// The facade's front end for the storage service: a user's data entries,
// profiles and matchers. Every operation but GetEtag ends with the layer's
// three common arguments: synchronously it authorises the "storage" scope
// ("storage_admin" for creating and deleting matchers) for the account type,
// then blocks until the service answers; asynchronously it returns 0 once
// queued and its callback hears the result, the outputs (which must outlive
// the callback) written by then. Checks come first and are answered at once:
// -20 for an empty required string or a bad visibility index, then -19 (not
// initialised) or -16 (account type not logged in). Out buffers are malloc'd
// and the caller frees them.
//
// Data owner: "me" unless the for-username is set and not "me"; then the
// for-credentials type's name, ":" and the for-username.
class Orrel_Tallis
{
public:
    using ResultList = std::vector<BaseJSONServiceResponse>;
    using Parameters = std::map<std::string, std::string>;
    static constexpr int kNotJson = -22;

    explicit Orrel_Tallis(Orrel& facade) : m_facade(facade) {}
    Orrel_Tallis(const Orrel_Tallis&) = delete;
    Orrel_Tallis& operator=(const Orrel_Tallis&) = delete;

    // Locates "storage" and makes the manager unless it exists: 0, or -1
    // ("[ORREL]:: Tallis could not be Initialized"; the next call asks again).
    int StartTallis();
    // StartTallis, then the facade's synchronous authorisation of the scope.
    int Authorize(int accountType, const std::string& scope);
    // Mode 1 also drops the queued asynchronous storage operations (their
    // callbacks never run); then the manager's own cancellation.
    int CancelRequests(int mode);

    int SetData(const std::string& key, const std::string& data, int accountType, int forCredentials,
                const std::string& forUsername, int visibility, bool async, RequestCallback callback,
                void* userData);
    // The data as bytes (zero bytes included).
    int SetData(const std::string& key, const void* data, int length, int accountType, int forCredentials,
                const std::string& forUsername, int visibility, bool async, RequestCallback callback,
                void* userData);
    // The answer (also a failed request's error text) in a new buffer when
    // it is not empty; the size always.
    int GetData(const std::string& key, void*& buffer, int& size, int accountType, int forCredentials,
                const std::string& forUsername, bool async, RequestCallback callback, void* userData);
    // Always the current user's entry.
    int DeleteData(const std::string& key, int accountType, bool async, RequestCallback callback, void* userData);
    int SetDataWithEtag(const std::string& key, const std::string& etag, const std::string& data, int accountType,
                        int forCredentials, const std::string& forUsername, int visibility, bool async,
                        RequestCallback callback, void* userData);
    int SetDataWithEtag(const std::string& key, const std::string& etag, const void* data, int length,
                        int accountType, int forCredentials, const std::string& forUsername, int visibility,
                        bool async, RequestCallback callback, void* userData);
    // 304 when the entry still has the given tag.
    int GetDataWithEtag(const std::string& key, const std::string& etag, void*& buffer, int& size, int accountType,
                        int forCredentials, const std::string& forUsername, bool async, RequestCallback callback,
                        void* userData);

    // The profile goes as its styled JSON text.
    int SetProfile(int accountType, const Json::Value& profile, const std::string& forCredential,
                   const std::string& selector, const std::string& operation, bool async, RequestCallback callback,
                   void* userData);
    // One entry (kind 19) for the whole answer, an array included; -22 when it is not JSON.
    int GetProfile(int accountType, ResultList& output, const std::string& forCredential,
                   const std::string& includeFields, const std::string& selector, bool async,
                   RequestCallback callback, void* userData);
    int DeleteProfile(int accountType, bool async, RequestCallback callback, void* userData);
    int CreateMatcher(int accountType, const std::string& matcherName, const std::string& condition, bool async,
                      RequestCallback callback, void* userData);
    // One entry (kind 19) per element of an array answer; an answer that is
    // not JSON adds nothing. The extra parameters may be null.
    int GetMatches(int accountType, ResultList& output, const std::string& matcherName,
                   const std::string& includeFields, std::uint32_t limit, const Parameters* extraParameters,
                   bool async, RequestCallback callback, void* userData);
    int DeleteMatcher(int accountType, const std::string& matcherName, bool async, RequestCallback callback,
                      void* userData);
    int SetProfileVisibility(int accountType, const Json::Value& visibility, bool async, RequestCallback callback,
                             void* userData);
    // One entry (kind 20) for the whole answer; -22 when it is not JSON.
    int GetProfileVisibility(int accountType, ResultList& output, bool async, RequestCallback callback,
                             void* userData);
    // As GetMatches.
    int GetProfiles(int accountType, ResultList& output, const std::string& credentials,
                    const std::string& includeFields, bool async, RequestCallback callback, void* userData);

    // The current user's entry read with the caller's own token: no login and
    // no authorisation. -20 for an empty key, -19 before Init.
    int GetDataWithToken(const std::string& key, const std::string& token, void*& buffer, int& size, bool async,
                         RequestCallback callback, void* userData);

    // The tag remembered for the key and 0, or "" and 413; -1 when the
    // storage manager cannot be started (before Init too).
    int GetEtag(const std::string& key, std::string& etag);

    // Runs a queued storage operation synchronously on a worker: the
    // operation's result, -1 for a code outside the storage group.
    int Perform(AsyncRequest& request);

    // The answer readers. A whole answer as one JSON document (comments
    // allowed): one entry of the kind, or -22 and nothing added.
    static int ReadWholeAnswer(const void* data, int size, ResultList& output, int kind);
    // An answer whose array elements are entries of their own; anything that
    // is not JSON adds nothing.
    static void ReadListAnswer(const void* data, int size, ResultList& output, int kind);

private:
    // The check for operations with an account type: -19 or -16, else 0.
    int CheckAccount(int accountType);
    // Authorises the scope and hands back the manager and the type's token;
    // null with the failure in `result`.
    Tallis* Prepare(int accountType, const char* scope, std::string& token, int& result);
    Tallis* Manager();
    // Queues the record; 0.
    int Queue(AsyncRequest* request);
    // The owner text of a data entry; empty when the for-credentials type has
    // no name and an owner other than "me" is asked.
    static std::string Owner(int forCredentials, const std::string& forUsername);
    // The synchronous body shared by the operations: authorise the scope,
    // call the manager with the token, wipe the token.
    template <typename Call>
    int Run(int accountType, const char* scope, Call call);
    // The common shape: the account check, then the record filled and
    // queued, or the scope authorised and the manager called.
    template <typename Fill, typename Call>
    int Dispatch(OpCodes code, int accountType, const char* scope, bool async, RequestCallback callback,
                 void* userData, Fill fill, Call call);
    // The data writes and reads, conditional when an entity tag is given.
    int WriteData(OpCodes code, const std::string& key, const std::string* etag, const std::string& data,
                  int accountType, int forCredentials, const std::string& forUsername, int visibility, bool async,
                  RequestCallback callback, void* userData);
    int ReadData(OpCodes code, const std::string& key, const std::string* etag, void*& buffer, int& size,
                 int accountType, int forCredentials, const std::string& forUsername, bool async,
                 RequestCallback callback, void* userData);

    Orrel& m_facade;
};

} // namespace orrel
