#include "orrel/Orrel.h"

#include <openssl/crypto.h>

#include <cstring>

#include "orrel/BaseServiceManager.h"
#include "orrel/Console.h"
#include "orrel/LayerThread.h"
#include "orrel/Orrel_Quelm.h"
#include "orrel/Ostrel.h"
#include "orrel/Quelm.h"
#include "orrel/ThreadManager.h"
#include "orrel/Vardis.h"
#include "webmoor/Codecs.h"
#include "webmoor/Thread.h"
#include "FrontEndParams.h"
#include "SecretText.h"

namespace orrel {

namespace {

const char* const kServiceNames[Orrel::kServiceCount] = {
    "storage", "message", "feeds", "leaderboard", "social", "asset", "matchmaker", "lottery", "voice", "auth", "vardis",
};

// Never destroyed: the layer may be shut down by an exit handler that runs
// after the statics made since its registration are gone.
webmoor::Mutex& InstanceMutex()
{
    static webmoor::Mutex* const mutex = new webmoor::Mutex;
    return *mutex;
}

BaseServiceManager* MakeOstrel(const std::string& url, const std::string& clientId)
{
    return new Ostrel(url, clientId);
}

// Set on the thread manager's workers while they perform an operation: a
// shutdown there must not join the worker it runs on.
thread_local bool t_onWorker = false;

} // namespace

void Credentials::Clear()
{
    WipeText(username);
    WipeText(password);
    accountType = 0;
}

std::atomic<Orrel*> Orrel::s_instance{nullptr};
std::atomic<bool> Orrel::s_IsInitialized{false};
std::atomic<bool> Orrel::s_IsInitializing{false};

Orrel::Orrel() : m_quelmFrontEnd(new Orrel_Quelm(*this))
{
    // Applied by Init: until then the record is empty.
    m_deviceInfo.model.clear();
    m_deviceInfo.carrier.clear();
    m_deviceInfo.country.clear();
    m_deviceInfo.language.clear();
    m_deviceInfo.deviceId.clear();
}

Orrel::~Orrel()
{
    if (s_IsInitialized) {
        Console::Print(4, "%s", "Calling destructor on Webmoor before deintialization");
        Shutdown();
    }
    m_deviceCredentials.Clear();
    for (auto& entry : m_credentials)
        entry.second.Clear();
    WipeText(m_forUsername);
    OPENSSL_cleanse(m_deviceIdentifiers.words, sizeof m_deviceIdentifiers.words);
    WipeText(m_deviceIdentifiers.text);
}

Orrel* Orrel::GetInstance()
{
    webmoor::LockScope lock(InstanceMutex());
    if (!s_instance)
        s_instance = new Orrel();
    return s_instance.load();
}

int Orrel::DestroyInstance()
{
    webmoor::LockScope lock(InstanceMutex());
    Orrel* instance = s_instance.load();
    if (!instance || !instance->CanBeDestroyed())
        return 0;
    // A still-initialised facade is shut down by its destructor, which says so.
    if (!s_IsInitialized)
        instance->Shutdown();
    delete instance;
    s_instance = nullptr;
    return 1;
}

bool Orrel::IsInitialized()
{
    return s_IsInitialized;
}

const char* Orrel::ServiceName(int index)
{
    return index >= 0 && index < kServiceCount ? kServiceNames[index] : "";
}

BaseServiceManager* Orrel::GetManager(int index)
{
    return index >= 0 && index < kServiceCount ? m_managers[index].load() : nullptr;
}

Vardis* Orrel::GetVardis()
{
    return static_cast<Vardis*>(m_managers[kVardis].load());
}

Ostrel* Orrel::GetOstrel()
{
    return static_cast<Ostrel*>(m_managers[kAuth].load());
}

Quelm* Orrel::GetQuelm()
{
    return static_cast<Quelm*>(m_managers[kAsset].load());
}

bool Orrel::AdoptManager(int index, BaseServiceManager* manager)
{
    if (index < 0 || index >= kServiceCount || !manager)
        return false;
    webmoor::LockScope lock(m_serviceMutex);
    if (m_managers[index])
        return false;
    m_managers[index] = manager;
    return true;
}

void Orrel::QueueAsync(AsyncRequest* request)
{
    ThreadManager* threads = ThreadManager::GetInstance();
    threads->SetPerformer(&Orrel::PerformAsyncAction);
    threads->PushTask(request);
}

int Orrel::Init(const std::string& clientId, bool async, RequestCallback callback, void* userData)
{
    // A second Init while one runs is turned away, not made to wait.
    if (s_IsInitializing.exchange(true))
        return kInitRunning;
    webmoor::LockScope lock(m_initMutex);
    int result = 0;
    if (s_IsInitialized) {
        result = 0;
    } else if (async) {
        AsyncRequest* request = NewAsyncRequest(ORREL_INIT, callback, userData);
        request->params["clientID"] = clientId;
        // The worker's Init must find the flag clear.
        s_IsInitializing = false;
        QueueAsync(request);
        ThreadManager::GetInstance()->Update();
        ReadDeviceIdentifiers();
    } else {
        result = InitNow(clientId);
    }
    s_IsInitializing = false;
    return result;
}

int Orrel::InitNow(const std::string& clientId)
{
    ReadDeviceIdentifiers();
    {
        webmoor::LockScope lock(m_credentialMutex);
        m_deviceCredentials.Clear();
        m_deviceCredentials.accountType = kDeviceAccount;
        unsigned char bytes[16];
        for (int i = 0; i < 4; ++i) {
            for (int b = 0; b < 4; ++b)
                bytes[i * 4 + b] = static_cast<unsigned char>(m_deviceIdentifiers.words[i] >> (8 * b));
        }
        webmoor::Base64Encode(bytes, sizeof bytes, m_deviceCredentials.username, 0);
        OPENSSL_cleanse(bytes, sizeof bytes);
        m_deviceCredentials.password = m_deviceIdentifiers.text;
    }
    ThreadManager::GetInstance()->SetPerformer(&Orrel::PerformAsyncAction);
    m_running = true;
    m_thread = new webmoor::Thread(&Orrel::UpdateStatic, this, nullptr, LayerThread::kName);
    m_thread->Start(static_cast<std::uint32_t>(m_threadPriority));
    m_clientId = clientId;
    auto* vardis = new Vardis(clientId);
    {
        webmoor::LockScope lock(m_serviceMutex);
        m_managers[kVardis] = vardis;
    }
    std::string scratch;
    const int result = vardis->GetServiceUrl("vardis", scratch, false, nullptr, nullptr);
    if (result != 0) {
        Shutdown();
        s_IsInitialized = false;
        return result;
    }
    const DeviceInfo defaults;
    {
        webmoor::LockScope lock(m_credentialMutex);
        m_deviceInfo = defaults;
    }
    s_IsInitialized = true;
    // Its outcome is not Init's: a device record that could not be sent
    // leaves the layer working.
    SetDeviceInfo(defaults.model, defaults.carrier, defaults.country, defaults.language);
    return 0;
}

int Orrel::Shutdown()
{
    if (m_thread) {
        m_running = false;
        m_thread->Join();
        delete m_thread;
        m_thread = nullptr;
    }
    s_IsInitialized = false;
    // Nothing ticks the queues now: queued operations hear 606 and every
    // waiting sender wakes with 606, so that the workers leave before the
    // managers they use go away.
    ThreadManager* threads = ThreadManager::GetInstance();
    for (int group = -1; group <= 6000; group = group < 0 ? 500 : group + 500)
        threads->CancelGroup(group);
    for (auto& slot : m_managers) {
        if (BaseServiceManager* manager = slot.load())
            manager->CancelAll();
    }
    // The worker running this (a failed asynchronous Init) cannot join
    // itself: the thread manager is released by the next shutdown instead.
    if (!t_onWorker)
        threads->Release();
    for (auto& slot : m_managers)
        delete slot.exchange(nullptr);
    return 1;
}

void Orrel::UpdateStatic(void* self, void*)
{
    auto* facade = static_cast<Orrel*>(self);
    if (!facade)
        return;
    LayerThread::MarkCurrent();
    while (facade->m_running) {
        facade->Update();
        if (!facade->m_running)
            break;
        webmoor::SleepMs(facade->m_threadedUpdatePeriod);
    }
}

void Orrel::Update()
{
    ThreadManager::GetInstance()->Update();
    for (int index = 0; index < kServiceCount; ++index) {
        BaseServiceManager* manager = m_managers[index].load();
        if (!manager)
            continue;
        if (manager->IsServiceUrlExpired()) {
            std::string scratch;
            if (Vardis* vardis = GetVardis())
                vardis->GetServiceUrl(kServiceNames[index], scratch, true, &Orrel::callbackRequestCompleted, this);
            manager->ResetUrlExpiry();
        }
        manager->Update();
    }
}

void Orrel::callbackRequestCompleted(OpCodes opCode, const std::string& response, int result, void* userData)
{
    auto* facade = static_cast<Orrel*>(userData);
    if (!facade)
        return;
    int index = -1;
    if (opCode == VARDIS_LOCATE_STORAGE)
        index = kStorage;
    else if (opCode == VARDIS_LOCATE_ASSET)
        index = kAsset;
    else if (opCode == VARDIS_LOCATE_AUTH)
        index = kAuth;
    if (index < 0)
        return;
    BaseServiceManager* manager = facade->m_managers[index].load();
    if (!manager)
        return;
    if (result != 0) {
        // The old address stays, and stays stale: the next tick asks again.
        Console::Print(2, "[ORREL]:: relocating %s failed with %d", kServiceNames[index], result);
        manager->ExpireServiceUrl();
        return;
    }
    manager->SetServiceUrl(response);
}

void Orrel::PerformAsyncAction(void*, void* record)
{
    auto* request = static_cast<AsyncRequest*>(record);
    if (!request)
        return;
    t_onWorker = true;
    // Not GetInstance: DestroyInstance holds its lock while it joins the workers.
    Orrel* facade = s_instance.load();
    // An operation outside the table never completes: -1.
    int result = facade ? -1 : kNotInitialized;
    switch (facade ? request->opCode : ORREL_NO_OPERATION) {
    case ORREL_INIT:
        result = facade->Init(request->params.get("clientID", Json::Value("")).asString(), false, nullptr, nullptr);
        break;
    case VARDIS_GET_SERVER_TIME:
        result = facade->GetServerTime(static_cast<int*>(request->buffer), false, nullptr, nullptr);
        break;
    case TALLIS_SET_DATA:
    case TALLIS_GET_DATA:
    case TALLIS_DELETE_DATA:
    case TALLIS_SET_DATA_WITH_ETAG:
    case TALLIS_GET_DATA_WITH_ETAG:
    case TALLIS_SET_PROFILE:
    case TALLIS_GET_PROFILE:
    case TALLIS_DELETE_PROFILE:
    case TALLIS_CREATE_MATCHER:
    case TALLIS_GET_MATCHES:
    case TALLIS_DELETE_MATCHER:
    case TALLIS_SET_PROFILE_VISIBILITY:
    case TALLIS_GET_PROFILE_VISIBILITY:
    case TALLIS_GET_PROFILES:
        result = facade->m_tallisFrontEnd.Perform(*request);
        break;
    case ORREL_LOGIN: {
        std::string username = StringParam(request->params, "username");
        std::string password = StringParam(request->params, "password");
        result = facade->Login(IntParam(request->params, "accountType"), username, password, false, nullptr, nullptr);
        WipeText(password);
        break;
    }
    case OSTREL_AUTHORIZE:
        result = facade->Authorize(StringParam(request->params, "serviceName"),
                                   IntParam(request->params, "accountType"), false, nullptr, nullptr);
        break;
    case OSTREL_AUTHENTICATE: {
        std::string username = StringParam(request->params, "username");
        std::string password = StringParam(request->params, "password");
        result = facade->Authenticate(username, password, IntParam(request->params, "credentialType"), false,
                                      nullptr, nullptr);
        WipeText(password);
        break;
    }
    case OSTREL_GET_CREDENTIALS:
    case OSTREL_GET_USERS:
    case OSTREL_CHECK_USERNAME:
    case OSTREL_CREATE_ACCOUNT:
    case OSTREL_CHANGE_PASSWORD:
    case OSTREL_CHANGE_CONTACT_ADDRESS:
    case OSTREL_RESET_PASSWORD:
    case OSTREL_ADD_CREDENTIAL:
    case OSTREL_GRANT_PERMISSIONS:
    case OSTREL_ENCRYPT_TOKEN:
    case OSTREL_VERIFY_TOKEN:
    case OSTREL_REFRESH_TOKEN:
        result = facade->PerformAccountAction(*request);
        break;
    case QUELM_GET_ASSET:
    case QUELM_UPLOAD_ASSET:
    case QUELM_GET_ASSET_HASH:
    case QUELM_GET_ASSET_SIZE:
    case QUELM_CREATE_COUPONS:
    case QUELM_REDEEM_COUPON:
    case QUELM_GET_ASSET_URL:
        result = facade->GetQuelmFrontEnd().Perform(*request);
        break;
    default:
        break;
    }
    if (request->callback)
        request->callback(request->opCode, std::string(), result, request->userData);
    else
        Console::Print(4, "[Orrel] : Callback function is NULL");
    t_onWorker = false;
    delete request;
}

int Orrel::GetServiceUrl(const std::string& name, std::string& output, bool async, RequestCallback callback,
                         void* userData)
{
    Vardis* vardis = GetVardis();
    if (!s_IsInitialized || !vardis)
        return kNotInitialized;
    return vardis->GetServiceUrl(name, output, async, callback, userData);
}

int Orrel::GetServerTime(int* out, bool async, RequestCallback callback, void* userData)
{
    Vardis* vardis = GetVardis();
    if (!s_IsInitialized || !vardis)
        return kNotInitialized;
    if (async) {
        AsyncRequest* request = NewAsyncRequest(VARDIS_GET_SERVER_TIME, callback, userData);
        request->buffer = out;
        QueueAsync(request);
        return 0;
    }
    return vardis->GetServerTime(out);
}

int Orrel::StartManager(int index, const char* failure,
                        BaseServiceManager* (*make)(const std::string& url, const std::string& clientId))
{
    // Held across the locate, so that concurrent first calls make one manager.
    webmoor::LockScope lock(m_serviceMutex);
    if (m_managers[index])
        return 0;
    std::string url;
    if (GetServiceUrl(kServiceNames[index], url, false, nullptr, nullptr) != 0) {
        Console::Print(1, "%s", failure);
        return kManagerNotStarted;
    }
    m_managers[index] = make(url, m_clientId);
    return 0;
}

int Orrel::StartOstrel()
{
    return StartManager(kAuth, "[ORREL]:: Ostrel could not be Initialized", &MakeOstrel);
}

Ostrel* Orrel::StartedOstrel(int& result)
{
    result = StartOstrel();
    Ostrel* ostrel = result == 0 ? GetOstrel() : nullptr;
    // A shutdown on another thread may have emptied the slot meanwhile.
    if (!ostrel && result == 0)
        result = kManagerNotStarted;
    return ostrel;
}

int Orrel::StartAndAuthorize(int accountType, const std::string& scope)
{
    const int started = StartOstrel();
    if (started != 0)
        return started;
    return Authorize(scope, accountType, false, nullptr, nullptr);
}

int Orrel::Login(int accountType, const std::string& username, const std::string& password, bool async,
                 RequestCallback callback, void* userData)
{
    if (!IsAccountType(accountType))
        return kBadArgument;
    if (!s_IsInitialized)
        return kNotInitialized;
    // Before the record is queued too: the old login is gone even when the
    // new one fails.
    if (IsLoggedIn(accountType))
        Logout(accountType);
    if (async) {
        AsyncRequest* request = NewAsyncRequest(ORREL_LOGIN, callback, userData);
        request->params["accountType"] = accountType;
        request->params["username"] = username;
        request->params["password"] = password;
        QueueAsync(request);
        return 0;
    }
    const int result = Authenticate(username, password, accountType, false, nullptr, nullptr);
    if (result == 0) {
        webmoor::LockScope lock(m_credentialMutex);
        Credentials& entry = m_credentials[accountType];
        entry.Clear();
        entry.accountType = accountType;
        entry.username = username;
        entry.password = password;
    }
    return result;
}

void Orrel::Logout(int accountType)
{
    {
        webmoor::LockScope lock(m_credentialMutex);
        auto found = m_credentials.find(accountType);
        if (found != m_credentials.end()) {
            found->second.Clear();
            m_credentials.erase(found);
        }
    }
    if (Ostrel* ostrel = GetOstrel())
        ostrel->ClearTokens();
}

int Orrel::Authorize(const std::string& scope, int accountType, bool async, RequestCallback callback,
                     void* userData)
{
    if (!IsAccountType(accountType))
        return kBadArgument;
    const int check = CheckAccountLoggedIn(accountType);
    if (check != 0)
        return check;
    if (async) {
        AsyncRequest* request = NewAsyncRequest(OSTREL_AUTHORIZE, callback, userData);
        request->params["serviceName"] = scope;
        request->params["accountType"] = accountType;
        QueueAsync(request);
        return 0;
    }
    int started = 0;
    Ostrel* ostrel = StartedOstrel(started);
    if (!ostrel)
        return started;
    // Copies taken under the lock: other threads log in and out meanwhile.
    Credentials account;
    std::string forUsername;
    int forType = 0;
    std::string deviceId;
    {
        webmoor::LockScope lock(m_credentialMutex);
        if (accountType == kDeviceAccount) {
            account = m_deviceCredentials;
        } else {
            auto found = m_credentials.find(accountType);
            if (found == m_credentials.end())
                return kNotLoggedIn;
            account = found->second;
        }
        forUsername = m_forUsername;
        forType = m_forCredentialType;
        deviceId = m_deviceInfo.deviceId;
    }
    const int result = ostrel->Authorize(account.username, account.password, account.accountType, scope, deviceId,
                                         true, forUsername, forType);
    account.Clear();
    return result;
}

std::string Orrel::GetAccessToken(int accountType)
{
    if (!s_IsInitialized)
        return "Orrel not Initialized";
    Ostrel* ostrel = GetOstrel();
    return ostrel ? ostrel->GetAccessToken(accountType) : std::string(Ostrel::kNoToken);
}

int Orrel::Authenticate(const std::string& username, const std::string& password, int credentialType, bool async,
                        RequestCallback callback, void* userData)
{
    if (!IsAccountType(credentialType))
        return kBadArgument;
    if (!s_IsInitialized)
        return kNotInitialized;
    if (async) {
        AsyncRequest* request = NewAsyncRequest(OSTREL_AUTHENTICATE, callback, userData);
        request->params["credentialType"] = credentialType;
        request->params["username"] = username;
        request->params["password"] = password;
        QueueAsync(request);
        return 0;
    }
    int started = 0;
    Ostrel* ostrel = StartedOstrel(started);
    return ostrel ? ostrel->Authenticate(username, password, credentialType) : started;
}

int Orrel::SetForUser(int credentialType, const std::string& username)
{
    if (!IsAccountType(credentialType))
        return kBadArgument;
    if (Ostrel* ostrel = GetOstrel())
        ostrel->ClearTokens();
    webmoor::LockScope lock(m_credentialMutex);
    m_forCredentialType = credentialType;
    m_forUsername = username;
    return 0;
}

int Orrel::ClearForUser()
{
    if (Ostrel* ostrel = GetOstrel())
        ostrel->ClearTokens();
    webmoor::LockScope lock(m_credentialMutex);
    m_forUsername.clear();
    return 0;
}

void Orrel::SetDeviceInfo(const std::string& model, const std::string& carrier, const std::string& country,
                          const std::string& language)
{
    if (!s_IsInitialized)
        return;
    if (Authorize("auth", kDeviceAccount, false, nullptr, nullptr) != 0)
        return;
    Ostrel* ostrel = GetOstrel();
    if (!ostrel)
        return;
    std::string token = ostrel->GetAccessToken(kDeviceAccount);
    ostrel->SetDeviceInfo(token, model, carrier, country, language);
    WipeText(token);
}

bool Orrel::IsLoggedIn(int accountType)
{
    if (accountType == kDeviceAccount)
        return true;
    webmoor::LockScope lock(m_credentialMutex);
    return m_credentials.count(accountType) != 0;
}

int Orrel::CheckAccountLoggedIn(int accountType)
{
    if (!s_IsInitialized)
        return kNotInitialized;
    return IsLoggedIn(accountType) ? 0 : kNotLoggedIn;
}

void Orrel::GetCredentialDetails(int accountType, int field, std::string& output)
{
    if (!s_IsInitialized)
        return;
    webmoor::LockScope lock(m_credentialMutex);
    const Credentials* record = nullptr;
    std::string typeName;
    if (accountType == kDeviceAccount) {
        record = &m_deviceCredentials;
        typeName = "android";
    } else {
        auto found = m_credentials.find(accountType);
        if (found == m_credentials.end())
            return;
        record = &found->second;
        typeName = BaseServiceManager::GetCredentialTypeName(&accountType);
    }
    output.clear();
    switch (field) {
    case 0:
        output = record->username;
        break;
    case 1:
        output = record->password;
        break;
    case 2:
        output = typeName + ":" + record->username;
        break;
    case 3:
        output = typeName;
        break;
    default:
        output = "ERROR";
        break;
    }
}

bool Orrel::ReadDeviceIdentifiers()
{
    webmoor::LockScope lock(m_credentialMutex);
    m_deviceIdentifiers = DeviceIdentity::Get();
    return true;
}

} // namespace orrel
