#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "orrel/AsyncRequest.h"
#include "orrel/DeviceIdentity.h"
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
    static const char* ServiceName(int index);

private:
    friend class Orrel_Quelm;

    Orrel();
    ~Orrel();
    Orrel(const Orrel&) = delete;
    Orrel& operator=(const Orrel&) = delete;

    int InitNow(const std::string& clientId);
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
    std::unique_ptr<Orrel_Quelm> m_quelmFrontEnd;
};

} // namespace orrel
