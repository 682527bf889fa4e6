#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrel/AsyncRequest.h"
#include "orrel/BaseJSONServiceResponse.h"
#include "orrel/DeviceIdentity.h"
#include "orrel/Orrel_Tallis.h"
#include "webmoor/Mutex.h"

namespace webmoor {
class Thread;
}

namespace orrel {

class BaseServiceManager;
class Orrel_Quelm;
class Ostrel;
class Quelm;
class Vardis;

// The device record sent to the backend; the defaults stand for an unknown device.
struct DeviceInfo
{
    std::string model = "windows";
    std::string carrier = "rr";
    std::string country = "rr";
    std::string language = "rr";
    std::string deviceId = "unknown-device";
};

// An account's login: its type, user name and password (kept in memory only,
// wiped when dropped).
struct Credentials
{
    int accountType = 0;
    std::string username;
    std::string password;
    void Clear();
};

// The online-services layer's one entry point: a process-wide facade holding a
// manager per backend service, the device account, and "Orrel Thread", which
// ticks every manager's request queue. Operations run synchronously or, queued
// as an AsyncRequest, on the thread manager's workers.
class Orrel final
{
public:
    enum Service
    {
        kStorage = 0,
        kAsset = 5,
        kAuth = 9,
        kVardis = 10,
        kServiceCount = 11,
    };
    static constexpr int kNotInitialized = -19;
    static constexpr int kInitRunning = -21;
    static constexpr int kNotLoggedIn = -16;
    static constexpr int kDeviceAccount = 11;
    static constexpr int kManagerNotStarted = -1;
    // An account type without a credential name (outside 0 to 14).
    static constexpr int kBadArgument = -20;

    // Both under one lock: first use builds the facade, DestroyInstance shuts
    // it down and frees it (0 when there was none).
    static Orrel* GetInstance();
    static int DestroyInstance();
    static bool IsInitialized();

    virtual bool CanBeDestroyed() { return m_busyCount <= 0; }

    // 0, -21 while another Init runs, or the configuration's failure. The
    // asynchronous form returns 0 at once; its callback hears ORREL_INIT.
    int Init(const std::string& clientId, bool async, RequestCallback callback, void* userData);
    // Stops the thread, cancels what is queued, joins the workers, then
    // deletes the managers. Always 1.
    int Shutdown();

    static void UpdateStatic(void* self, void* unused);
    void Update();
    static void PerformAsyncAction(void* threadManager, void* request);
    static void callbackRequestCompleted(OpCodes opCode, const std::string& response, int result, void* userData);

    int GetServiceUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                      void* userData);
    int GetServerTime(int* out, bool async, RequestCallback callback, void* userData);

    // The authentication manager, located ("auth") and made on first use: 0,
    // or -1 when the locate failed (the slot stays empty; the next call asks
    // again).
    int StartOstrel();
    int StartAndAuthorize(int accountType, const std::string& scope);
    // Proves the account's password once and remembers the account (in
    // memory only); a type already logged in is logged out first. No token.
    int Login(int accountType, const std::string& username, const std::string& password, bool async,
              RequestCallback callback, void* userData);
    // Forgets the type's account and every cached token of every type.
    void Logout(int accountType);
    // A token for the scope, cached by the authentication manager, for a
    // logged-in account (the device account always is).
    int Authorize(const std::string& scope, int accountType, bool async, RequestCallback callback, void* userData);
    // The type's token text, "Token NOT Available" without one, "Orrel not
    // Initialized" before Init.
    std::string GetAccessToken(int accountType);
    int Authenticate(const std::string& username, const std::string& password, int credentialType, bool async,
                     RequestCallback callback, void* userData);

    // Account operations. Each ends with the common three arguments; its
    // asynchronous form returns 0 once queued, and its outputs must outlive
    // the callback.
    // One member per distinct account among the logged-in ones, named by its
    // smallest credential key and valued its account type, appended as one
    // entry of kind 8. The first failing account's result leaves the list as it was.
    int GetCredentials(std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                       void* userData);
    // The logged-in account's user record, appended as one entry of kind 8;
    // -22 for an answer that is not JSON.
    int GetUsers(int accountType, std::vector<BaseJSONServiceResponse>& list, bool async, RequestCallback callback,
                 void* userData);
    // 0 when the service knows the user name, -2 when it does not.
    int CheckUsername(const std::string& username, int accountType, bool async, RequestCallback callback,
                      void* userData);
    int CreateAccount(const std::string& username, int credentialType, const std::string& password,
                      const std::string& contactAddress, const std::string& language, bool async,
                      RequestCallback callback, void* userData);
    // Both change the logged-in account at the service only: the facade keeps
    // authorising with the password it logged in with.
    int ChangePassword(int accountType, const std::string& newPassword, bool async, RequestCallback callback,
                       void* userData);
    int ChangeContactAddress(int accountType, const std::string& newContactAddress,
                             const std::string& newContactAddressType, bool async, RequestCallback callback,
                             void* userData);
    int ResetPassword(const std::string& username, int credentialType, bool async, RequestCallback callback,
                      void* userData);
    // Links the new credential to the account `accountToLinkTo` is logged in with.
    int AddCredential(const std::string& username, const std::string& password, int credentialType,
                      int accountToLinkTo, bool async, RequestCallback callback, void* userData);
    // Grants the credential (user name, account type) the scopes, with the
    // token of `accountToLinkTo`.
    int GrantPermissions(const std::string& username, int accountType, int accountToLinkTo,
                         const std::string& scopes, bool async, RequestCallback callback, void* userData);
    // The answer in a new buffer (released with free) and its size.
    int EncryptToken(const std::string& token, const std::string& nonce, void*& buffer, int& size, bool async,
                     RequestCallback callback, void* userData);
    // The answer appended to the list with kind 7.
    int VerifyToken(std::vector<BaseJSONServiceResponse>& list, const std::string& token, const std::string& nonce,
                    bool async, RequestCallback callback, void* userData);
    // Always asks with the grant type "refresh_token"; the answer text in `answer`.
    int RefreshToken(std::string& answer, const std::string& grantType, const std::string& refreshToken,
                     const std::string& scope, bool async, RequestCallback callback, void* userData);
    // Later tokens are asked on behalf of that user; both empty the token cache.
    int SetForUser(int credentialType, const std::string& username);
    int ClearForUser();
    // Authorises the device account for "auth" and sends the device record with
    // its token. Init sends the defaults.
    void SetDeviceInfo(const std::string& model, const std::string& carrier, const std::string& country,
                       const std::string& language);
    int CheckAccountLoggedIn(int accountType);
    bool IsLoggedIn(int accountType);
    // Field 0 user name, 1 password, 2 "type:user", 3 the type name, else "ERROR".
    // The output stays as it was when the type is neither the device's nor logged in.
    void GetCredentialDetails(int accountType, int field, std::string& output);
    bool ReadDeviceIdentifiers();

    // The manager of a service index, or null.
    BaseServiceManager* GetManager(int index);
    Vardis* GetVardis();
    Ostrel* GetOstrel();
    Quelm* GetQuelm();
    // The asset operations; it lives as long as the facade.
    Orrel_Quelm& GetQuelmFrontEnd() { return *m_quelmFrontEnd; }
    // The facade takes the manager over (the start operations and tests);
    // false when the slot is taken or the index is out of range.
    bool AdoptManager(int index, BaseServiceManager* manager);
    const DeviceInfo& GetDeviceInfo() const { return m_deviceInfo; }
    // The storage operations' front end; it lives as long as the facade.
    Orrel_Tallis* GetTallis() { return &m_tallisFrontEnd; }
    static const char* ServiceName(int index);

private:
    // Starts its manager and queues its operations as the facade's own do.
    friend class Orrel_Tallis;
    friend class Orrel_Quelm;

    Orrel();
    ~Orrel();
    Orrel(const Orrel&) = delete;
    Orrel& operator=(const Orrel&) = delete;

    int InitNow(const std::string& clientId);
    // A queued account operation run in its synchronous form.
    int PerformAccountAction(AsyncRequest& request);
    // Under m_credentialMutex: the user name of the type's account (the
    // device's for type 11); false when the type is not logged in.
    bool AccountUsername(int accountType, std::string& username);
    // Authorises the scope for the type, then sends with the type's token
    // (wiped afterwards); the authorisation's failure or the send's result.
    int SendWithToken(int accountType, const std::string& scope,
                      const std::function<int(Ostrel& ostrel, const std::string& token)>& send);
    // The synchronous half of the password and contact-address changes.
    int SendCredentialChange(int accountType, const std::string& newPassword, const std::string& newContactAddress,
                             const std::string& newContactAddressType);
    // -20 for a type without a credential name, else CheckAccountLoggedIn's code.
    int CheckNamedAccount(int accountType);
    // Queues the operation with the parameters and outputs `fill` stores; 0.
    int QueueOperation(OpCodes code, RequestCallback callback, void* userData,
                       const std::function<void(AsyncRequest& request)>& fill);
    void QueueAsync(AsyncRequest* request);
    // The authentication manager once started; null with the start's failure in `result`.
    Ostrel* StartedOstrel(int& result);
    // The lazy start shared by the managers: under m_serviceMutex, the slot's
    // manager is made from the located address unless it exists.
    int StartManager(int index, const char* failure,
                     BaseServiceManager* (*make)(const std::string& url, const std::string& clientId));

    static std::atomic<Orrel*> s_instance;
    static std::atomic<bool> s_IsInitialized;
    static std::atomic<bool> s_IsInitializing;

    // Read by "Orrel Thread" without a lock; written once under m_serviceMutex.
    std::atomic<BaseServiceManager*> m_managers[kServiceCount] = {};
    int m_busyCount = 0;
    std::string m_clientId;
    DeviceIdentifiers m_deviceIdentifiers;
    DeviceInfo m_deviceInfo;
    Credentials m_deviceCredentials;
    std::map<int, Credentials> m_credentials;
    // The user on whose behalf tokens are asked (none when empty).
    std::string m_forUsername;
    int m_forCredentialType = 0;
    webmoor::Mutex m_initMutex;
    webmoor::Mutex m_serviceMutex;
    // Guards the device account, m_credentials and the for-user pair.
    webmoor::Mutex m_credentialMutex;
    int m_threadPriority = 1;
    webmoor::Thread* m_thread = nullptr;
    std::atomic<bool> m_running{false};
    std::uint32_t m_threadedUpdatePeriod = 100;
    Orrel_Tallis m_tallisFrontEnd{*this};
    std::unique_ptr<Orrel_Quelm> m_quelmFrontEnd;
};

} // namespace orrel
