/*
 * Runs online profile requests against the game portal one at a time, as a state machine stepped
 * by Update. Init starts a token; once its authorisation has ended the machine is ready and
 * callers may queue requests. SendRequest sends the front request and HandleAnswer reads the code
 * that comes back. The request stays at the front through retries and a profile reload, until its
 * success or failure step has run and FinishFront removes it. Those steps report to the owner, the
 * profile or the menus. Update has no way out of the error state, so Init has to be called again.
 */
#include "online/ProfileOperations.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "kolvane/Session.h"
#include "kolvane/TokenSettings.h"
#include "menus/MenuManager.h"
#include "online/PortalOwner.h"
#include "progression/ArmoryPresetMP.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "profile/PlayerProfileOnline.h"
#include "menus/ASEvents.h"
#include "webmoor/Json.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/UrlResponse.h"

namespace {

constexpr const char* kSendFailed = "ERROR : ProfileOperations::SendRequest failed. Reason : ";
// Counts the repeats after the first try: with 2, a request that keeps failing is sent three times
// before its failure step runs.
constexpr std::uint32_t kMaxRetries = 2;
constexpr const char* kSecureScheme = "https://";

void LogError(const char* format, const char* detail = "")
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "%s%s", format, detail);
}

// key=value with the value percent-encoded, '&' before every pair but the
// first. Keys are the portal's own names.
void AddParameter(std::string& data, const char* key, const std::string& value)
{
    if (!data.empty())
        data += '&';
    data += key;
    data += '=';
    webmoor::EncodeRfc3986(value, data);
}

// OPENSSL_cleanse does the overwriting because a plain memset just before a clear may be optimised
// away as a dead store.
void Wipe(std::string& text)
{
    if (text.capacity() > 0)
        OPENSSL_cleanse(&text[0], text.capacity());
    text.clear();
}

// The scripts' address: "https://" + the owner's location unless it names
// that scheme itself; any other scheme is refused (empty answer).
std::string PortalBase(const std::string& location)
{
    if (location.empty())
        return std::string();
    std::string base;
    if (location.compare(0, 8, kSecureScheme) == 0)
        base = location;
    else if (location.find("://") != std::string::npos)
        return std::string();
    else
        base = kSecureScheme + location;
    // The scheme is 8 characters long, so a location of just the scheme names no host and is
    // refused here.
    if (base.size() <= 8)
        return std::string();
    // SendRequest appends the script name directly, so "host/scripts" must end as "host/scripts/"
    // behind the scheme.
    if (base.back() != '/')
        base += '/';
    return base;
}

// Zero when the manager or its preset table is absent, which makes the loop in QueueDirtyPresets
// do nothing.
std::int32_t ArmoryPresetCount()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager && manager->m_armoryPresets ? manager->m_armoryPresets->GetArmoryPresetCount() : 0;
}

PlayerProfileBase* ProfileOperationsCurrentProfile()
{
    const GameSettings* settings = GameSettings::GetInstance();
    return settings ? settings->GetProfile() : nullptr;
}

// Reads the profile that GameSettings holds at this moment, which need not be the one a request
// carries. The preset noted for a purchase uses this one, while AddTypeParameters reads the
// request's own profile.
MultiplayerGameSettings* CurrentGameSettings()
{
    PlayerProfileBase* profile = ProfileOperationsCurrentProfile();
    return profile ? profile->GetMultiplayerGameSettings() : nullptr;
}

// Without a menu manager, a movie or its player the event is dropped, so a purchase that ends with
// no menu up is not announced.
void DispatchOnCurrentMovie(const char* event, const MenuManager::EventFields& fields)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus ? menus->GetMovie(-1) : nullptr;
    if (movie != nullptr && movie->Player() != nullptr)
        menus->DispatchStageEvent(-1, event, fields);
}

const char* ProfileOperationsLocalisedText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings ? strings->GetString(id) : nullptr;
    return text ? text : "";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

ProfileOperations::ProfileOperations(const webmoor::Webmoor& web, PortalOwner* owner) : m_web(web), m_owner(owner) {}

ProfileOperations::~ProfileOperations() { Reset(); }

// SendRequest treats the null answer as an invalid type and enters the error state, so a new
// request type needs its case here, and one in AddTypeParameters if it has values of its own to
// send.
const char* ProfileOperations::GetScriptName(std::int32_t type)
{
    switch (type) {
    case kCreateProfile: return "CreateProfile.php";
    case kSavePreset: return "SavePreset.php";
    case kBuyItem: return "BuyItem.php";
    case kLoto: return "Loto.php";
    case kGetServerTime: return "GetServerTime.php";
    case kGiveAllCCGift: return "GiveAllCCGift.php";
    case kGiveFreeItems: return "GiveFreeItems.php";
    case kAcceptVeteran: return "AcceptVeteran.php";
    case kLinkAccount: return "LinkAccount.php";
    default: return nullptr;
    }
}

// The web library and the connection are set up only if that has not been done yet, so a repeated
// call keeps the ones it has. The ready state is not reached here: Update moves on from the
// waiting state once the authorisation has ended.
void ProfileOperations::Init(const kolvane::Client& client)
{
    m_client = client;
    if (!InitToken())
        m_state = kError;
    if (!m_web.IsInitialized())
        m_web.Initialize();
    if (!m_connection.IsValid())
        m_connection = m_web.CreateUrlConnection();
    const bool up = m_client.IsInitialized() && m_client.GetSession().IsInitialized() && IsTokenStarted() &&
                    m_connection.IsValid();
    m_state = up ? kWaitingForToken : kError;
    if (!up)
        m_retries = 0;
}

// Replaces m_token with a new one and starts its authorisation, which Update then polls.
// HandleAnswer calls this as well, to get a new token before a retry.
bool ProfileOperations::InitToken()
{
    kolvane::Session session = m_client.GetSession();
    kolvane::TokenSettings settings;
    settings.scope = kTokenScope;
    m_token = session.CreateToken(settings);
    if (m_token.Authorize() != kolvane::kSuccess) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR : ProfileOperations::InitToken failed.");
        return false;
    }
    return true;
}

// An error counts as started too. It marks an authorisation that has ended, so Update can leave
// the waiting state, and SendRequest then finds out whether there is a token to use.
bool ProfileOperations::IsTokenStarted() const
{
    return m_token.IsAuthorizing() || m_token.IsAuthorized() || m_token.HasError();
}

// Entering the error state also clears the retry count, so the first request after a new Init has
// its full allowance.
void ProfileOperations::SetState(std::int32_t state)
{
    m_state = state;
    if (state == kError)
        m_retries = 0;
}

// A running transfer is cancelled before its request and connection are released. Waiting requests
// are dropped without their success or failure steps, so neither the owner nor the menus hear of
// them.
void ProfileOperations::Reset()
{
    m_state = kUninitialized;
    m_retries = 0;
    m_token.Release();
    m_client.Release();
    if (m_connection.IsRunning())
        m_connection.CancelRequest();
    ReleaseTransfer();
    m_connection.Release();
    m_queue.clear();
}

// Drops the waiting requests without running their failure steps. Unlike Reset, it keeps the
// token, the client and the connection.
void ProfileOperations::CancelRequests()
{
    if (m_connection.IsRunning())
        m_connection.CancelRequest();
    m_queue.clear();
}

void ProfileOperations::ReleaseTransfer()
{
    m_request.Release();
    m_transferStarted = false;
}

// Accepts requests only in the ready state and answers false otherwise, so callers must check the
// result. This also keeps the front entry in place while its answer or profile reload is pending,
// which HandleAnswer and Update rely on when they take the front as the request they are
// finishing.
bool ProfileOperations::Queue(PlayerProfileOnline* profile, std::int32_t type, std::int32_t argument, bool atFront)
{
    if (m_state != kReady)
        return false;
    ProfileRequest request;
    request.profile = profile;
    request.type = type;
    request.argument = argument;
    // The flag has two effects: unsaved presets are sent ahead of the request, and after code 0
    // the profile is loaded again before the success step runs.
    request.reload = type == kCreateProfile || type == kBuyItem || type == kLoto || type == kGiveAllCCGift ||
                     type == kAcceptVeteran;
    if (atFront)
        m_queue.push_front(std::move(request));
    else
        m_queue.push_back(std::move(request));
    return true;
}

bool ProfileOperations::CreateProfile(PlayerProfileOnline* profile)
{
    return Queue(profile, kCreateProfile, -1, false);
}

// Goes to the front so that a save asked for by QueueDirtyPresets is sent before the request that
// prompted it.
bool ProfileOperations::SavePreset(PlayerProfileOnline* profile, std::int32_t preset)
{
    return Queue(profile, kSavePreset, preset, true);
}

// Notes the current preset so that RestoreSavedPreset can select it again when the purchase ends,
// whether it succeeded or not. The note is taken only after queueing worked, so a refused call
// leaves the earlier one alone; -1 means there is nothing to restore.
bool ProfileOperations::BuyItem(PlayerProfileOnline* profile, std::int32_t storeItem)
{
    if (!Queue(profile, kBuyItem, storeItem, false))
        return false;
    const MultiplayerGameSettings* settings = CurrentGameSettings();
    m_savedPreset = settings ? settings->GetCurrentPreset() : -1;
    return true;
}

bool ProfileOperations::Loto(PlayerProfileOnline* profile, std::int32_t lottery)
{
    return Queue(profile, kLoto, lottery, false);
}

bool ProfileOperations::GetServerTime(PlayerProfileOnline* profile)
{
    return Queue(profile, kGetServerTime, -1, false);
}

bool ProfileOperations::GiveAllCCGift(PlayerProfileOnline* profile)
{
    return Queue(profile, kGiveAllCCGift, -1, false);
}

bool ProfileOperations::GiveFreeItems(PlayerProfileOnline* profile)
{
    return Queue(profile, kGiveFreeItems, -1, false);
}

bool ProfileOperations::AcceptVeteran(PlayerProfileOnline* profile)
{
    return Queue(profile, kAcceptVeteran, -1, false);
}

bool ProfileOperations::LinkAccount(const char* credential1, const char* password1, const char* credential2,
                                    const char* password2)
{
    if (!Queue(nullptr, kLinkAccount, -1, false))
        return false;
    // Queue has just appended the entry, so back() is this request. AddTypeParameters refuses a
    // link request that has no credentials attached.
    m_queue.back().link = std::make_unique<LinkAccountCredentials>(credential1, password1, credential2, password2);
    return true;
}

void ProfileOperations::Update()
{
    switch (m_state) {
    case kWaitingForToken:
        if (IsTokenStarted() && !m_token.IsAuthorizing())
            m_state = kReady;
        break;
    case kReady:
        if (m_queue.empty())
            break;
        // Unsaved presets must reach the portal before a request that reloads the profile. The
        // saves take over the front, so SendRequest sends one of them now, and the original
        // request comes up again once their dirty bits are cleared.
        if (m_queue.front().reload)
            QueueDirtyPresets();
        SendRequest();
        break;
    case kInFlight: {
        if (m_connection.IsRunning())
            break;
        // The started flag is tested first because a request that never started leaves nothing on
        // the connection that tells about it.
        const bool transferred =
            m_transferStarted && !m_connection.HasFailed() && m_connection.GetLastError() == webmoor::kSuccess;
        std::int32_t status = 0;
        std::string body;
        if (transferred) {
            // Status and body are copied out here, before ReleaseTransfer lets go of the request.
            // An unreadable body becomes empty, which ReadAnswerCode reports as not numeric.
            webmoor::UrlResponse response = m_connection.GetUrlResponse();
            status = response.GetResponseCode();
            if (response.GetDataAsString(body) != webmoor::kSuccess)
                body.clear();
        }
        ReleaseTransfer();
        HandleAnswer(transferred, status, body);
        break;
    }
    case kWaitingForProfile:
        if (m_queue.empty()) {
            SetState(kError);
            break;
        }
        // The answer is still stored in the front request, so its success step runs late, against
        // the reloaded profile. A request without a profile has nothing to wait for.
        if (m_queue.front().profile == nullptr ||
            m_queue.front().profile->GetState() == PlayerProfileOnline::PS_LOADED) {
            RunSuccessStep(m_queue.front());
            FinishFront();
            m_state = kReady;
        }
        break;
    default: break;
    }
}

// With mask 5 and at least three presets, slots 0 and 2 are pushed in turn, and the queue becomes
// save 2, save 0, then the request that was in front. The bound of 32 matches the width of the
// mask, since a shift by 32 or more would be undefined.
void ProfileOperations::QueueDirtyPresets()
{
    if (m_owner == nullptr)
        return;
    // Taken before the loop, because each save changes what the front is. The saves carry the
    // profile of the request they precede.
    PlayerProfileOnline* profile = m_queue.front().profile;
    const std::uint32_t dirty = m_owner->GetDirtyPresets();
    const std::int32_t count = ArmoryPresetCount();
    // Each goes to the front, so the highest slot is sent first.
    for (std::int32_t i = 0; i < count && i < 32; ++i)
        if ((dirty & (1u << static_cast<std::uint32_t>(i))) != 0)
            SavePreset(profile, i);
}

// Leaves the request in the queue and does not run its failure step; only the state changes and
// the reason is logged.
void ProfileOperations::Fail(const char* reason)
{
    LogError(kSendFailed, reason);
    SetState(kError);
}

void ProfileOperations::SendRequest()
{
    ProfileRequest& request = m_queue.front();
    if (m_owner == nullptr) {
        Fail("OnlineServicesMgr is not initialized");
        return;
    }
    const std::string base = PortalBase(m_owner->GetGamePortalUrl());
    if (base.empty()) {
        Fail("Invalid game portal URL");
        return;
    }
    std::string token;
    // The waiting state also ends when authorisation fails, so being ready does not prove there is
    // a token. An empty token is refused like a missing one.
    if (!IsTokenStarted() || m_token.IsAuthorizing() || m_token.GetAccessToken(token) != kolvane::kSuccess ||
        token.empty()) {
        Wipe(token);
        Fail("Invalid access token");
        return;
    }
    const char* script = GetScriptName(request.type);
    if (script == nullptr) {
        Wipe(token);
        Fail("Invalid request type");
        return;
    }
    // A request sent again after a retry must not carry the answer of an earlier try.
    request.answer.clear();

    std::string data;
    AddParameter(data, "access_token", token);
    // The encoded token is now part of the data, which is wiped on both ways out below.
    Wipe(token);
    AddParameter(data, "client_id", Application::GetClientId());
    AddParameter(data, "credentials", m_owner->GetCredential());
    if (!AddTypeParameters(request, data)) {
        Wipe(data);
        // Nothing to send for this request: it fails as the portal's refusal
        // would, so that the queue moves on.
        RunFailureStep(request, 1);
        FinishFront();
        return;
    }

    m_request = m_web.CreateUrlRequest();
    const std::string url = base + script;
    const std::uint32_t method = request.type == kSavePreset ? webmoor::UrlRequest::kPost : webmoor::UrlRequest::kGet;
    // The chain stops at the first failure, so no setter is called on an invalid request, and
    // StartRequest is not called unless all of them succeeded.
    const bool made = m_request.IsValid() && m_request.SetUrl(url) == webmoor::kSuccess &&
                      m_request.SetMethod(method) == webmoor::kSuccess &&
                      m_request.SetData(data.data(), static_cast<std::uint32_t>(data.size())) == webmoor::kSuccess;
    Wipe(data);
    // A request that cannot start counts as a failed transfer at the next
    // update.
    m_transferStarted = made && m_connection.StartRequest(m_request) == webmoor::kSuccess;
    if (!m_transferStarted)
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR : ProfileOperations::SendRequest could not start %s", script);
    m_state = kInFlight;
}

// Adds what the type needs beyond the three common pairs. False means the request cannot be
// described at all, and SendRequest then runs its failure step at once, without a retry.
bool ProfileOperations::AddTypeParameters(ProfileRequest& request, std::string& data)
{
    switch (request.type) {
    case kSavePreset: {
        MultiplayerGameSettings* settings = request.profile ? request.profile->GetMultiplayerGameSettings() : nullptr;
        // The slot is checked against the preset count of the request's own profile. A non-null
        // preset therefore also proves that settings is not null, which the kill signature lines
        // below depend on.
        const ArmoryPreset* preset =
            settings && request.argument >= 0 && request.argument < settings->GetPresetCount()
                ? settings->GetPreset(request.argument)
                : nullptr;
        if (preset == nullptr) {
            AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR : ProfileOperations::SendRequest has no preset %d to save",
                          request.argument);
            return false;
        }
        webmoor::Json::Value json;
        preset->Serialize(json);
        AddParameter(data, "preset", webmoor::WriteJson(json));
        AddParameter(data, "slot", std::to_string(request.argument));
        // Each choice's entry by its title; outside its table, the table's
        // default entry.
        const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
        // A missing entry or title is sent as an empty value, since a std::string cannot be built
        // from null.
        const auto title = [](const Structs::MPKillSignatureItem* item) {
            return std::string(item != nullptr && item->profileTitle != nullptr ? item->profileTitle : "");
        };
        AddParameter(data, "KillSignatureBackground",
                     title(signatures.GetBackground(settings->GetKillSignatureBackground())));
        AddParameter(data, "KillSignatureString", title(signatures.GetText(settings->GetKillSignatureText())));
        AddParameter(data, "KillSignaturePicture",
                     title(signatures.GetPicture(settings->GetKillSignaturePicture())));
        AddParameter(data, "KillSignatureSound",
                     title(signatures.GetSoundDescription(settings->GetKillSignatureSound())));
        return true;
    }
    case kBuyItem:
    case kLoto: AddParameter(data, "store_id", std::to_string(request.argument)); return true;
    case kLinkAccount:
        if (!request.link)
            return false;
        AddParameter(data, "Credential1", request.link->credential1);
        AddParameter(data, "Password1", request.link->password1);
        AddParameter(data, "Credential2", request.link->credential2);
        AddParameter(data, "Password2", request.link->password2);
        return true;
    // The remaining types send only the common pairs.
    default: return true;
    }
}

// Reads the number at the start of the answer and ignores what follows it: "0|1700000000" gives 0,
// "21|text" gives 21 and "-5" gives -5. An empty answer, or one that starts with other text such
// as an error page, leaves numeric unset.
ProfileOperations::AnswerCode ProfileOperations::ReadAnswerCode(const std::string& answer)
{
    AnswerCode read;
    std::size_t at = 0;
    const bool negative = !answer.empty() && answer[0] == '-';
    if (negative)
        at = 1;
    std::size_t digits = 0;
    std::int64_t value = 0;
    // Stopping at ten digits keeps value far from overflowing, while the tenth digit still shows
    // that the number is too long. Up to nine digits always fit in 32 bits, with either sign.
    while (at + digits < answer.size() && IsDigit(answer[at + digits]) && digits < 10) {
        value = value * 10 + (answer[at + digits] - '0');
        ++digits;
    }
    // Ten digits or more is no code of the portal's.
    if (digits == 0 || digits > 9)
        return read;
    read.code = static_cast<std::int32_t>(negative ? -value : value);
    read.numeric = true;
    return read;
}

// Takes the text behind the first '|', or the whole answer when there is none, so "0|1700000000"
// gives 1700000000 seconds. On failure seconds is left as it was.
bool ProfileOperations::ReadServerTime(const std::string& answer, double& seconds)
{
    const std::size_t bar = answer.find('|');
    const std::string text = bar == std::string::npos ? answer : answer.substr(bar + 1);
    if (text.empty() || text.size() > 20)
        return false;
    // strtoll would accept leading blanks and a sign, so anything but digits is turned away first.
    for (const char c : text)
        if (!IsDigit(c))
            return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // A 20-digit text can still exceed the range of long long, which errno reports. The upper
    // bound limits the time to 32 unsigned bits, 4294967295 seconds.
    if (errno != 0 || end == nullptr || *end != '\0' || value < 0 || value > 0xFFFFFFFFLL)
        return false;
    seconds = static_cast<double>(value);
    return true;
}

void ProfileOperations::HandleAnswer(bool transferred, std::int32_t status, const std::string& body)
{
    // CancelRequests may have emptied the queue during the transfer, and then there is no request
    // left for the answer to belong to.
    if (m_queue.empty()) {
        SetState(kError);
        return;
    }
    ProfileRequest& request = m_queue.front();
    // Kept in the request because the success step may run only after a profile reload, when the
    // body passed in here is gone.
    request.answer = body;
    const AnswerCode read = ReadAnswerCode(body);
    const bool answered = transferred && status == 200 && read.numeric;
    // Code 21 counts as success as well, but it skips the reload below and finishes the request at
    // once.
    if (answered && (read.code == 0 || read.code == 21)) {
        if (read.code == 0 && request.reload && request.profile != nullptr) {
            request.profile->LoadOnlineProfile(false);
            m_state = kWaitingForProfile;
        } else {
            RunSuccessStep(request);
            FinishFront();
            m_state = kReady;
        }
        return;
    }
    // Every other outcome is tried again, a refusal by the portal included. The request stays at
    // the front, and Update sends it again once the new token's authorisation has ended. A body of
    // "8" thus reaches the failure step as code 8 only on the third try.
    if (m_retries < kMaxRetries) {
        request.answer.clear();
        ++m_retries;
        if (m_token.Reset() == kolvane::kSuccess && InitToken())
            m_state = kWaitingForToken;
        else
            SetState(kError);
        return;
    }
    // The code reaches the failure step as the portal gave it; a transfer
    // that failed or an answer that is not the portal's counts as code 1.
    RunFailureStep(request, answered ? read.code : 1);
    FinishFront();
    m_state = kReady;
}

// Clears the retry count so that the next request starts with its own allowance, and wipes the
// stored answer before the entry goes.
void ProfileOperations::FinishFront()
{
    m_retries = 0;
    if (m_queue.empty())
        return;
    ProfileRequest& request = m_queue.front();
    Wipe(request.answer);
    m_queue.pop_front();
}

// Acts on the profile that is current when the purchase ends, and so after the reload if there was
// one.
void ProfileOperations::RestoreSavedPreset()
{
    MultiplayerGameSettings* settings = CurrentGameSettings();
    if (m_savedPreset != -1 && settings != nullptr)
        settings->SetCurrentPreset(m_savedPreset);
}

// Uses the answer stored in the request and leaves removing it to the caller. Types without a case
// here need no more than the reload, or nothing at all.
void ProfileOperations::RunSuccessStep(ProfileRequest& request)
{
    switch (request.type) {
    case kSavePreset:
        if (m_owner != nullptr)
            m_owner->ClearDirtyPreset(request.argument);
        break;
    case kBuyItem:
        RestoreSavedPreset();
        DispatchOnCurrentMovie("ON_BUY_ITEM_CONFIRMED", {{"data", "true"}, {"success", "true"}});
        break;
    case kGetServerTime: {
        double seconds = 0.0;
        if (request.profile == nullptr)
            break;
        if (ReadServerTime(request.answer, seconds)) {
            request.profile->SetServerTime(seconds);
            request.profile->SetServerTimeValid(true);
        } else {
            AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR : ProfileOperations: unreadable server time (%lu bytes)",
                          request.answer.size());
            // The portal reported success but its time could not be read. Calling the failure step
            // directly marks the time invalid without a retry.
            RunFailureStep(request, 1);
        }
        break;
    }
    case kGiveAllCCGift: {
        if (request.profile == nullptr)
            break;
        // Each part behind a '|' becomes one message: "0|A|B" pushes "A" and then "B". The code
        // before the first bar is skipped, and an answer without a bar pushes nothing.
        std::size_t bar = request.answer.find('|');
        while (bar != std::string::npos) {
            const std::size_t next = request.answer.find('|', bar + 1);
            request.profile->PushMessage(
                request.answer.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1));
            bar = next;
        }
        break;
    }
    case kAcceptVeteran:
        AKLogger::LogGeneral("Veteran rank accepted successfully");
        sendPlayerStats(ProfileOperationsCurrentProfile(), std::string());
        PushVeteranRankAccepted();
        PushPartyForceRefresh();
        break;
    default: break;
    }
}

// Runs once the retries are used up, or straight from SendRequest when the parameters cannot be
// built. The code matters only to a purchase, which passes it to the menus.
void ProfileOperations::RunFailureStep(ProfileRequest& request, std::int32_t code)
{
    switch (request.type) {
    case kCreateProfile:
        if (m_owner != nullptr)
            m_owner->OnLoginFailed(kCreateProfileLoginError);
        break;
    // The dirty bit is cleared after a failed save too. If it stayed set, QueueDirtyPresets would
    // queue the same save again ahead of the waiting request, which would then never be sent.
    case kSavePreset:
        if (m_owner != nullptr)
            m_owner->ClearDirtyPreset(request.argument);
        break;
    case kBuyItem:
        // Code 8 selects the text about missing credits and any other code the general one. A
        // failed transfer arrives as code 1 and so shows the general text.
        DispatchOnCurrentMovie("ON_BUY_ITEM_CONFIRMED",
                               {{"data", "false"},
                                {"success", "false"},
                                {"errorID", std::to_string(code)},
                                {"errorMSG", ProfileOperationsLocalisedText(code == 8 ? kNotEnoughCreditsString
                                                                     : kPurchaseFailedString)}});
        RestoreSavedPreset();
        break;
    case kGetServerTime:
        if (request.profile != nullptr)
            request.profile->SetServerTimeValid(false);
        break;
    case kAcceptVeteran: AKLogger::LogGeneral("Failed to accept veteran rank"); break;
    default: break;
    }
}
