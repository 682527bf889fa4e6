/*
 * Reads a player's profile from the online storage, keeps it current and runs the lottery on it.
 * Reading is a state machine stepped by Update: LoadProfile notes what to read, GetProfile sends
 * the request, and the reply leads to parsing, a retry, a creation or idle. The logged-in player's
 * read takes two rounds, profile and then gold, and the second completes it; another player's
 * needs just the first. A second storage with its own state looks for changes and asks for a
 * merged reload. Lottery prizes are paid into a copy of the profile's JSON, which Deserialize then
 * reads back.
 */
#include "profile/PlayerProfileOnline.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "profile/OnlineProfileHost.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/ProfileStorage.h"
#include "profile/WallClock.h"
#include "progression/LocalStoreMP.h"
#include "progression/LotteryMP.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"

using Value = webmoor::Json::Value;

// The index is the selector number that Deserialize switches on, and the name is also the member
// under which a reply is wrapped, so order and text belong to the reading code.
const char* const PlayerProfileOnline::k_SELECTOR_NAME[kSelectorCount] = {"_AKWProfile", "_inventory.gold"};

// Reads and the creation of a missing profile give up after a minute.
const std::int32_t PlayerProfileOnline::s_StateTimeout[PS_STATE_COUNT] = {-1, -1, 60, -1, -1, -1, 60, 60};

namespace {

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// The head of a remote text for a log line: at most the profile's logged
// byte count, braces doubled (the console reads them as colour markup).
std::string LoggedHead(const std::string& text)
{
    // The limit counts bytes of the input, so doubled braces can make the result longer: "a{b"
    // becomes "a{{b".
    std::string head;
    for (std::size_t i = 0; i < text.size() && i < PlayerProfileBase::kLoggedTextBytes; ++i) {
        head += text[i];
        if (text[i] == '{')
            head += '{';
    }
    return head;
}

std::string Lowered(const std::string& text)
{
    std::string lowered = text;
    // tolower takes no negative values other than EOF, so bytes above 127 have to pass through
    // unsigned char.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// A real cut toward zero into the unsigned 32-bit range (NaN reads 0).
std::uint32_t CutToU32(double value)
{
    // Written as a negated comparison because NaN compares false with everything and so lands
    // here, together with 0 and negative values.
    if (!(value > 0.0))
        return 0;
    // Tested before the cast, since converting a double outside the target's range is undefined.
    // Within it 12.9 gives 12.
    if (value >= 4294967295.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Clamps a 64-bit sum of credits and prize: 2147483000 plus 1000 becomes 2147483647.
std::int32_t PlayerProfileOnlineSaturated(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The leading decimal digits of a text ("%u" reading), saturating.
std::uint32_t LeadingNumber(const std::string& text)
{
    // Leading white space is skipped and reading ends at the first other character: " 1700x" gives
    // 1700, and a text without digits gives 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::uint64_t number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number = number * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Tested after each digit, so the 64-bit number cannot overflow however long the text is.
        if (number > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(number);
}

// The type is tested first, so a path that runs into a plain value simply counts as not found.
bool IsMemberOf(const Value& object, const char* key) { return object.isObject() && object.isMember(key); }

// Appends key to a log text without passing its capacity.
void AppendBounded(std::string& text, const char* key)
{
    // The inner min keeps the unsigned subtraction from wrapping round when the text is already at
    // or over the capacity.
    const std::size_t room = PlayerProfileOnline::kLotteryLogCapacity - std::min(text.size(),
                                                                                  PlayerProfileOnline::kLotteryLogCapacity);
    text.append(key, std::min(room, std::strlen(key)));
}

// A prize's first path names a first key.
bool HasUsablePath(const Structs::MPLotteryItem& prize)
{
    // Each pointer is tested before it is followed. This vouches for the first path alone; the
    // loops over the paths test the keys of the others themselves.
    return prize.profilePathCount > 0 && prize.profilePaths != nullptr && prize.profilePaths[0].count > 0 &&
           prize.profilePaths[0].keys != nullptr && prize.profilePaths[0].keys[0] != nullptr;
}

const Structs::MPLotteryItem* Prize(std::int32_t index)
{
    const LotteryMP* table = LotteryMP::Get();
    return table != nullptr ? table->GetLotteryLot(index) : nullptr;
}

} // namespace

PlayerProfileOnline::PlayerProfileOnline(const kolvane::Client& client, const webmoor::Webmoor& web,
                                         const char* credential)
    : m_credential(credential != nullptr ? credential : "")
{
    OnlineProfileHost& host = OnlineProfileHost::Current();
    const std::string loggedIn = host.GetLoggedInCredential();
    // Decided once, ignoring case. It settles whether the gold is read too, whether the change
    // check runs and whether the local profile gets its copies.
    m_isLocalPlayer = loggedIn.size() == m_credential.size() && Lowered(loggedIn) == Lowered(m_credential);
    m_credits = kDefaultCredits;
    m_web = web;
    m_client = client;
    // A client or storage that is not ready is just logged. The object stays usable, with IsValid
    // and IsLoaded answering false.
    if (!host.IsClientInitialized(m_client))
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR int PlayerProfileOnline: client not initialized");
    // Two storages, so that a change check can be under way while the profile itself is being
    // read.
    m_storage = host.CreateStorage(m_client);
    m_checkStorage = host.CreateStorage(m_client);
    if (m_storage == nullptr || !m_storage->IsInitialized())
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR int PlayerProfileOnline: storage not initialized");
    m_stateTime = WallClock::Now();
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "InvalidateProfile before LoadProfile() ... don't panic");
    // Has to come before the load: it sets PS_IDLE and would cancel the PS_LOAD_PROFILE that
    // LoadOnlineProfile sets. The request itself goes out from a later Update.
    InvalidateProfile();
    LoadOnlineProfile(false);
}

PlayerProfileOnline::~PlayerProfileOnline()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "PlayerProfileOnline::~PlayerProfileOnline");
    // The storages were created from the client, so they go before it is released.
    m_messages.clear();
    m_checkStorage.reset();
    m_storage.reset();
    m_client.Release();
}

// ---- State

void PlayerProfileOnline::SetState(std::int32_t state)
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "PlayerProfileOnline::SetState  %i", state);
    // Every call restarts the clock that Update measures the state's time limit from, also when
    // the state stays the same.
    m_stateTime = WallClock::Now();
    m_state = state;
}

bool PlayerProfileOnline::IsValid() const
{
    // Any state but PS_NONE will do, so a profile that was read once stays valid while it is being
    // reloaded. IsLoaded is the stricter test and fails during a reload.
    return OnlineProfileHost::Current().IsClientInitialized(m_client) && m_storage != nullptr &&
           m_storage->IsInitialized() && m_state != PS_NONE && PlayerProfileBase::IsValid();
}

bool PlayerProfileOnline::IsLoaded() const
{
    return OnlineProfileHost::Current().IsClientInitialized(m_client) && m_storage != nullptr &&
           m_storage->IsInitialized() && m_state == PS_LOADED;
}

void PlayerProfileOnline::InvalidateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "InvalidateProfile profile %s", m_credential.c_str());
    PlayerProfileBase::InvalidateProfile();
    m_valid = false;
    m_credits = kDefaultCredits;
    // Idle has no case in Update, so a reply still on its way is not taken up. The next load waits
    // until that request has ended.
    SetState(PS_IDLE);
}

bool PlayerProfileOnline::IsLoggedInCredential() const
{
    // Asks the host anew and compares exactly, while m_isLocalPlayer was settled at construction
    // without regard to case.
    return m_credential == OnlineProfileHost::Current().GetLoggedInCredential();
}

std::string PlayerProfileOnline::PopMessage()
{
    // An empty string stands for no message. Otherwise the oldest one is taken out.
    if (m_messages.empty())
        return std::string();
    std::string message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
}

std::int32_t PlayerProfileOnline::GetServerSecondsToNextLottery() const
{
    const double next = static_cast<double>(m_nextLotoTime);
    // Measured against the server's time as Update carries it forward, not the device's clock. A
    // time already past gives 0.
    if (m_serverTime > next)
        return 0;
    const double left = next - m_serverTime;
    // The bound is tested before the cast, which cuts the fraction: 10.7 seconds left give 10.
    return left >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(left);
}

// ---- Reading

void PlayerProfileOnline::LoadProfile(std::int32_t selector, bool merge)
{
    // Nothing is sent here. Selector and merge flag are kept because the reply is read with them
    // and a retry repeats them.
    m_merge = merge;
    m_selector = selector;
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "INFO LoadProfile for %s", m_credential.c_str());
    SetState(PS_LOAD_PROFILE);
}

void PlayerProfileOnline::LoadOnlineProfile(bool merge)
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "LoadOnlineProfile %s", m_credential.c_str());
    LoadProfile(0, merge);
}

// The merge flag makes no difference for the gold, which Deserialize simply replaces.
void PlayerProfileOnline::LoadNextSelector() { LoadProfile(m_selector + 1, false); }

void PlayerProfileOnline::CreateProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "INFO Create Profile for %s", m_credential.c_str());
    OnlineProfileHost::Current().CreateProfile(*this);
    // Update itself ends this state only through its time limit.
    SetState(PS_CREATING);
}

void PlayerProfileOnline::Update(std::int32_t dtMs)
{
    bool timedOut = false;
    // The range test protects the table index, and -1 means that the state has no limit. Limits
    // are in seconds, as is the wall clock.
    const std::int32_t limit = m_state >= 0 && m_state < PS_STATE_COUNT ? s_StateTimeout[m_state] : -1;
    if (limit != -1 && WallClock::Now() - m_stateTime > limit) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "PlayerProfileOnline::Update state timeout for credential %s",
                      m_credential.c_str());
        timedOut = true;
    }

    const bool storageUp = m_storage != nullptr && m_storage->IsInitialized();
    switch (m_state) {
    // Sends the request once the storage is up and free, so a load asked for during another
    // request follows it. Passing a time limit here is logged and does not end the waiting.
    case PS_LOAD_PROFILE: {
        const bool running = m_storage != nullptr && m_storage->IsRequestRunning();
        if (storageUp && !running)
            GetProfile();
        else if (timedOut)
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "PlayerProfileOnline::Update %s timeout for credential %s. m_storage.IsInitialized() = "
                          "%s && m_storage.IsRunning() = PS_LOAD_PROFILE",
                          m_credential.c_str(), TrueFalse(storageUp), TrueFalse(running));
        break;
    }
    case PS_LOADING: {
        const bool running = m_storage != nullptr && m_storage->IsRequestRunning();
        if (!running && m_storage != nullptr && m_storage->IsResponseReady()) {
            // A missing response code is taken as -1 and so ends up among the failures.
            std::int32_t status = -1;
            if (!m_storage->GetResponseCode(status))
                status = -1;
            if (status == 200) {
                OnLoadProfileSuccess();
            } else if (status == 404) {
                // 404 means that there is no profile yet. The logged-in player gets one created;
                // for another player it is a failed read like any other.
                SetState(PS_IDLE);
                if (IsLoggedInCredential()) {
                    SetState(PS_CREATE_PROFILE);
                    return;
                }
                OnLoadProfileFailed();
            } else {
                OnLoadProfileFailed();
            }
        } else if (timedOut) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "PlayerProfileOnline::Update PS_LOADING timeout for credential %s. m_storage.IsRunning() = %s",
                          m_credential.c_str(), TrueFalse(running));
            // A read that takes too long uses up a retry, just as an error reply does.
            OnLoadProfileFailed();
        }
        break;
    }
    case PS_CREATE_PROFILE:
        // Waits until the host has no other profile operation running.
        if (OnlineProfileHost::Current().IsProfileOperationsIdle())
            CreateProfile();
        break;
    case PS_CREATING:
        // A creation that never answers must not hold the login for ever.
        if (timedOut) {
            AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR PlayerProfileOnline: creating the profile of %s timed out",
                          m_credential.c_str());
            SetState(PS_IDLE);
        }
        break;
    default: break;
    }

    // Between server replies the time is carried on by the frame time: 16 ms add 0.016 seconds.
    // Without a known start there is nothing to carry on.
    if (m_serverTimeKnown)
        m_serverTime += static_cast<double>(dtMs) * 0.001;
    UpdateChangeCheck(dtMs);
}

void PlayerProfileOnline::GetProfile()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "INFO GetProfile for %s", m_credential.c_str());
    // A selector outside the table ends the load in idle, before it could index past the names.
    if (m_selector < 0 || m_selector >= kSelectorCount) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR PlayerProfileOnline::GetProfile for %s: no selector %d",
                      m_credential.c_str(), m_selector);
        SetState(PS_IDLE);
        return;
    }
    kolvane::storage::GetProfileOptions request;
    // A request without a credential is for the logged-in player, so one is set for other players
    // only.
    if (!IsLoggedInCredential())
        request.credential.Set(m_credential);
    request.selector.Set(k_SELECTOR_NAME[m_selector]);
    // A request the storage does not accept ends in idle and is not retried.
    SetState(m_storage->GetProfile(request) ? PS_LOADING : PS_IDLE);
}

void PlayerProfileOnline::OnLoadProfileFailed()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "INFO OnLoadProfileFailed for %s", m_credential.c_str());
    // Asks for the same selector again, so a read is sent at most kMaxRetries + 1 times before it
    // goes idle. The counter goes back to 0 only when a reply with status 200 arrives.
    if (m_retryCount < kMaxRetries) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 0, "INFO Retry...");
        ++m_retryCount;
        LoadProfile(m_selector, m_merge);
        return;
    }
    AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "PlayerProfileOnline::OnLoadProfileFailed - Kick credential %s after %i retry",
                  m_credential.c_str(), kMaxRetries);
    SetState(PS_IDLE);
}

void PlayerProfileOnline::OnLoadProfileSuccess()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "INFO OnLoadProfileSuccess for %s", m_credential.c_str());
    PlayerProfileLocal* local = m_isLocalPlayer ? OnlineProfileHost::Current().GetLocalProfile() : nullptr;
    // The local profile shows what was known before this reply.
    if (local != nullptr) {
        // Copied at each reply, so for the logged-in player the copy made at the gold reply
        // already has what the profile reply changed.
        local->SetOnlineCurrentXp(m_currentXp);
        local->SetOnlineVeteranRank(m_veteranRank);
        local->SetOnlineCredits(m_credits);
    }
    m_retryCount = 0;

    // A reply that arrived but cannot be used ends in idle. It does not go through
    // OnLoadProfileFailed, so it is not asked for again.
    const auto fail = [this] {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "OnLoadProfileSuccess... fail to deserialize profile. you can panic now");
        SetState(PS_IDLE);
    };
    std::string body;
    if (!m_storage->GetResponse(body)) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3,
                      "ERROR PlayerProfileOnline::OnLoadProfileSuccess for %s. Unable to parse profile string '%s'",
                      m_credential.c_str(), LoggedHead(body).c_str());
        fail();
        return;
    }
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "InvalidateProfile before Deserializing profile ... don't panic");
    Value parsed;
    if (webmoor::ParseJson(body, parsed) != webmoor::kSuccess) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "Unable to parse profile string : %s", LoggedHead(body).c_str());
        AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "PlayerProfileOnline::OnLoadProfileSuccess - %u bytes",
                      static_cast<unsigned>(body.size()));
        fail();
        return;
    }
    // The reply is the bare value of its selector. Wrapping it gives Deserialize the member it
    // looks for: a gold reply of 250 becomes an object with "_inventory.gold" set to 250.
    Value document(webmoor::Json::objectValue);
    document[k_SELECTOR_NAME[m_selector]] = parsed;
    Deserialize(document, m_merge);

    // The logged-in player's profile is followed by the gold, so the steps below wait for that
    // second reply. Another player's read is complete here.
    if (m_selector <= 0 && m_isLocalPlayer) {
        LoadNextSelector();
        return;
    }
    if (local != nullptr)
        local->SetOnlineXpAtLoad(m_currentXp);
    // Checked before PS_LOADED is set, so that state is reached only with a profile that counts as
    // valid.
    if (!IsValid()) {
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR PlayerProfileOnline::OnLoadProfileSuccess for %s, profile is invalid",
                      m_credential.c_str());
        fail();
        return;
    }
    SetState(PS_LOADED);
    // A check whose request is still running keeps its state, so that its reply is still
    // collected.
    if (m_checkState != PS_LOADING) {
        // The change check's schedule starts again from this read.
        m_checkState = PS_LOADED;
        m_checkElapsedMs = 0;
        m_lastCheckMs = 0;
    }
}

// ---- JSON

bool PlayerProfileOnline::Deserialize(const Value& json, bool merge)
{
    // The selector decides which part of the profile the JSON fills, so a caller that hands in a
    // whole profile has to set m_selector to 0 first, as the lottery methods do.
    switch (m_selector) {
    case 0: {
        if (!PlayerProfileBase::Deserialize(json, merge)) {
            AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR DeSerialize for %s failed", m_credential.c_str());
            return false;
        }
        const Value& wrapped = Member(json, "_AKWProfile");
        // Takes both a storage reply, which is wrapped under the selector's name, and a bare
        // profile object.
        const Value& p = wrapped.isNull() ? json : wrapped;
        double stored = 0.0;
        const Value& crate = Member(p, "nextSupplyCrateTime");
        if (!crate.isNull() && webmoor::ReadJsonValue(crate, stored) != webmoor::kSuccess)
            stored = 0.0;
        const std::uint32_t next = CutToU32(stored);
        // A merge keeps the later time: with 2000 held, a read 1500 changes nothing. Without a
        // merge 1500 replaces it.
        if (!merge || next > m_nextSupplyCrateTime)
            m_nextSupplyCrateTime = next;
        // The logged-in player's flag is set with the gold in the next case, so the profile does
        // not become valid here with credits that were not read yet.
        if (!m_isLocalPlayer)
            m_valid = true;
        return true;
    }
    case 1:
        m_credits = JsonInt(Member(json, k_SELECTOR_NAME[1]));
        m_valid = true;
        return true;
    default: return true;
    }
}

bool PlayerProfileOnline::DeserializeString(const char* text, bool merge)
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 1, "DeSerialize online profile %s ", m_credential.c_str());
    const bool read = PlayerProfileBase::DeserializeString(text, merge);
    // Valid at once, also for the logged-in player: a profile from a text does not wait for a gold
    // reply.
    if (read)
        m_valid = true;
    else
        AKLogger::Log(AKLP_ONLINE_PROFILE, 3, "ERROR DeSerialize for %s failed", m_credential.c_str());
    return read;
}

Value& PlayerProfileOnline::Serialize()
{
    AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "Serialize online profile %s", m_credential.c_str());
    Value& document = PlayerProfileBase::Serialize();
    // A double holds every unsigned 32-bit number exactly, so the time survives the trip through
    // JSON.
    document["nextSupplyCrateTime"] = static_cast<double>(m_nextSupplyCrateTime);
    return document;
}

// ---- Change check

void PlayerProfileOnline::UpdateChangeCheck(std::int32_t dtMs)
{
    // The check reads the logged-in player's own date: other players'
    // profiles are read again on demand instead.
    if (!m_isLocalPlayer || m_checkStorage == nullptr)
        return;
    const auto elapse = [this, dtMs] { m_checkElapsedMs += static_cast<std::uint32_t>(dtMs); };
    // Uses the names of the main states with meanings of its own: PS_LOADED waits for the next
    // check, PS_LOADING has asked, and PS_LOAD_PROFILE has seen a change and waits to reload.
    switch (m_checkState) {
    case PS_LOADED: {
        elapse();
        // The checks thin out: every 5 seconds in the first minute, every minute up to five
        // minutes, then every five minutes.
        const std::uint32_t period = m_checkElapsedMs < 60000 ? 5000 : m_checkElapsedMs < 300000 ? 60000 : 300000;
        // A check is due when the time crosses a multiple of the period. With 0 as the last check
        // and a period of 5000, 4990 gives 0 and 0, while 5006 gives 1 and 0 and sends one.
        if (m_checkElapsedMs / period == m_lastCheckMs / period)
            break;
        // Noted before the request is sent, so one that cannot start waits for the next period
        // instead of being tried again on each frame.
        m_lastCheckMs = m_checkElapsedMs;
        kolvane::storage::GetProfileOptions request;
        request.selector.Set(kLastOnlineDateSelector);
        if (!m_checkStorage->GetProfile(request)) {
            AKLogger::Log(AKLP_ONLINE_PROFILE, 2, "PlayerProfileOnline: change check of %s not started",
                          m_credential.c_str());
            break;
        }
        m_checkState = PS_LOADING;
        break;
    }
    case PS_LOADING:
        if (!m_checkStorage->IsRequestRunning() && m_checkStorage->IsResponseReady()) {
            std::int32_t status = -1;
            std::string body;
            Value parsed;
            // Each step runs only if the one before it succeeded, so a failure at any of them
            // leads to the same log line with what is known by then.
            if (m_checkStorage->GetResponseCode(status) && status == 200 && m_checkStorage->GetResponse(body) &&
                webmoor::ParseJson(body, parsed) == webmoor::kSuccess) {
                std::string date;
                if (webmoor::ReadJsonValue(parsed, date) != webmoor::kSuccess)
                    date.clear();
                // An unreadable date counts as 0, so it too leads to a reload unless the held date
                // is 0.
                m_checkState = LeadingNumber(date) == m_lastOnlineDate ? PS_LOADED : PS_LOAD_PROFILE;
            } else {
                // A failed check is over: the next one follows the schedule.
                AKLogger::Log(AKLP_ONLINE_PROFILE, 2,
                              "PlayerProfileOnline: change check of %s failed (status %d, %u bytes)",
                              m_credential.c_str(), status, static_cast<unsigned>(body.size()));
                m_checkState = PS_LOADED;
            }
        }
        elapse();
        break;
    case PS_LOAD_PROFILE:
        // Waits for the main state to be loaded, so a read in progress is not broken off. The
        // reload merges, which keeps a later supply crate time held here.
        if (m_state == PS_LOADED) {
            LoadOnlineProfile(true);
            m_checkState = PS_LOADED;
        }
        elapse();
        break;
    default: break;
    }
}

// ---- Lottery

const Value* PlayerProfileOnline::FindLotteryPath(const Value& profile, char* const* keys, std::int32_t count,
                                                  bool& found, bool& credits, std::string& logText) const
{
    // The outputs are reset first, so the caller can use the same variables for several paths.
    found = false;
    credits = false;
    logText.clear();
    const Value* present = &profile;
    for (std::int32_t k = 0; k < count; ++k) {
        const char* key = keys[k] != nullptr ? keys[k] : "";
        // The profile passed in is already the object under this name, so a leading "_AKWProfile"
        // is stepped over.
        if (k == 0 && std::strcmp(key, "_AKWProfile") == 0)
            continue;
        // The gold is kept in m_credits and not in the profile's JSON. The path therefore counts
        // as found without a value, and a caller has to look at credits before the pointer.
        if (k == 0 && std::strcmp(key, "_inventory") == 0) {
            logText = "gold";
            found = true;
            credits = true;
            return nullptr;
        }
        AppendBounded(logText, key);
        // The log text then ends with the key that was missing. Keys are joined without a
        // separator: "a" and "b" give "ab".
        if (!IsMemberOf(*present, key))
            return nullptr;
        present = &(*present)[key];
    }
    found = true;
    // Points into the profile passed in, so it holds no longer than that value does.
    return present;
}

bool PlayerProfileOnline::CanWinLotoLot(std::int32_t lotIndex)
{
    const Structs::MPLotteryItem* prize = Prize(lotIndex);
    if (prize == nullptr)
        return false;
    // A prize with store items can be won while the player lacks at least one of them. Its profile
    // paths are then not looked at.
    if (prize->storeItems.count > 0 && prize->storeItems.data != nullptr) {
        for (std::int32_t i = 0; i < prize->storeItems.count; ++i) {
            const std::int32_t item = prize->storeItems.data[i];
            if (!HasItem(static_cast<std::uint32_t>(item))) {
                AKLogger::Log(AKLP_MULTIPLAYER, 2,
                              "PlayerProfileOnline::CanWinLotoLot (true) for item storeId:%d in lotId:%d", item,
                              lotIndex);
                return true;
            }
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "PlayerProfileOnline::CanWinLotoLot (false) for lotId:%d", lotIndex);
        return false;
    }
    if (!HasUsablePath(*prize)) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "PlayerProfileOnline::CanWinLotoLot invalid Structs::MPLotteryItem for lotId:%d",
                      lotIndex);
        return false;
    }
    // The pointers from FindLotteryPath lead into this copy, so it has to live as long as the
    // loop.
    const Value profile = m_json;
    for (std::int32_t p = 0; p < prize->profilePathCount; ++p) {
        const Structs::MPLotteryItem::ProfilePath& path = prize->profilePaths[p];
        bool found = false;
        bool credits = false;
        std::string logText;
        const Value* value =
            path.keys != nullptr ? FindLotteryPath(profile, path.keys, path.count, found, credits, logText) : nullptr;
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "PlayerProfileOnline::CanWinLotoLot (found=%s) for %s", TrueFalse(found),
                      logText.c_str());
        if (!found)
            continue;
        // The first path that is found decides alone. Gold and whole numbers can still grow, a
        // flag can be won only while it is false, and a value of another type cannot be won.
        bool canWin = credits;
        if (!credits && value != nullptr) {
            if (value->type() == webmoor::Json::intValue)
                canWin = true;
            else if (value->isBool())
                canWin = !value->asBool();
        }
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "PlayerProfileOnline::CanWinLotoLot (valid=%s) for %s", TrueFalse(canWin),
                      logText.c_str());
        return canWin;
    }
    return false;
}

std::int32_t PlayerProfileOnline::ApplyLotteryLot(Value& document, std::uint16_t code)
{
    // The upper 6 bits name the prize and the lower 10 the item: 5125 is 5 * 1024 + 5, so prize 5
    // and item 5.
    const std::int32_t prizeIndex = code >> 10;
    const std::int32_t itemIndex = code & 1023;
    const LotteryMP* table = LotteryMP::Get();
    // A code arrives from a match message: it must name a prize and an item.
    if (table == nullptr || prizeIndex >= table->GetLotteryLotCount()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "ERROR PlayerProfileOnline::ApplyLotteryLot refused code %u: no prize %d",
                      static_cast<unsigned>(code), prizeIndex);
        return -1;
    }
    const Structs::MPLotteryItem* prize = table->GetLotteryLot(prizeIndex);
    if (prize == nullptr)
        return -1;
    if (prize->storeItems.count > 0) {
        if (prize->storeItems.data == nullptr || itemIndex >= prize->storeItems.count) {
            AKLogger::Log(AKLP_MULTIPLAYER, 3,
                          "ERROR PlayerProfileOnline::ApplyLotteryLot refused code %u: prize %d has no item %d",
                          static_cast<unsigned>(code), prizeIndex, itemIndex);
            return -1;
        }
        // Gives the one item the code names; the profile paths do not count for such a prize.
        m_ownedItems[static_cast<std::uint32_t>(prize->storeItems.data[itemIndex])] = true;
        return prizeIndex;
    }
    if (!HasUsablePath(*prize))
        return -1;

    bool anyPaid = false;
    // Pays every path that leads to a value, where CanWinLotoLot stops at the first one found.
    for (std::int32_t p = 0; p < prize->profilePathCount; ++p) {
        const Structs::MPLotteryItem::ProfilePath& path = prize->profilePaths[p];
        if (path.keys == nullptr || path.count <= 0)
            continue;
        Value* present = &document;
        bool done = false;
        bool ledInto = false;
        for (std::int32_t k = 0; k < path.count && !done; ++k) {
            const char* key = path.keys[k] != nullptr ? path.keys[k] : "";
            if (k == 0 && std::strcmp(key, "_inventory") == 0) {
                if (path.count > 1 && path.keys[1] != nullptr && std::strcmp(path.keys[1], "gold") == 0) {
                    // Paid into m_credits, since the gold is not part of the document. The 64-bit
                    // sum is clamped, so a large prize cannot turn the credits negative by
                    // overflow.
                    m_credits = PlayerProfileOnlineSaturated(static_cast<std::int64_t>(m_credits) + prize->amount);
                    done = true;
                    anyPaid = true;
                }
                ledInto = false;
                continue;
            }
            // A missing key is stepped over and does not end the path, which lets a leading
            // "_AKWProfile" pass when the document is the bare profile. ledInto remembers whether
            // the latest key led anywhere, so a path whose last key is missing pays nothing.
            if (!IsMemberOf(*present, key)) {
                ledInto = false;
                continue;
            }
            present = &(*present)[key];
            ledInto = true;
            if (std::strcmp(key, "gold") == 0) {
                m_credits = PlayerProfileOnlineSaturated(static_cast<std::int64_t>(m_credits) + prize->amount);
                done = true;
                anyPaid = true;
            }
        }
        if (done || !ledInto)
            continue;
        // present points into the document, so this changes it in place. A number grows by the
        // amount, 3 and 5 giving 8, and any other value becomes true unless it reads as true
        // already.
        if (present->type() == webmoor::Json::intValue) {
            const std::int64_t sum = static_cast<std::int64_t>(present->asLargestInt()) + prize->amount;
            *present = Value(static_cast<webmoor::Json::Int64>(sum));
        } else if (!JsonBool(*present)) {
            *present = Value(true);
        }
        anyPaid = true;
    }
    return anyPaid ? prizeIndex : -1;
}

bool PlayerProfileOnline::GrantLotteryLot(std::int32_t lotIndex, Value& document, std::uint16_t& code)
{
    const Structs::MPLotteryItem* prize = Prize(lotIndex);
    // 63 is the highest index that fits the code's upper six bits; 64 * 1024 would no longer fit
    // 16 bits.
    if (prize == nullptr || lotIndex < 0 || lotIndex > 63)
        return false;
    if (prize->storeItems.count <= 0 && !HasUsablePath(*prize))
        return false;
    // Prize 5 gives 5120, which ApplyLotteryLot splits back into prize 5 and item 0.
    code = static_cast<std::uint16_t>(lotIndex * 1024);
    return ApplyLotteryLot(document, code) >= 0;
}

std::int32_t PlayerProfileOnline::PlayLottery(std::int32_t lotteryStoreId, std::uint16_t& code)
{
    // The refusals are told apart by number: -2 for a daily lottery that is not due yet, -4 for
    // too few credits, -3 for the other reasons. None of them charges the player.
    if (!IsValid())
        return -3;
    const LotteryMP* table = LotteryMP::Get();
    const std::int32_t lotteryCount = table != nullptr ? table->GetLotteryCount() : 0;
    std::int32_t lotteryIndex = -1;
    const Structs::MPLottery* lottery = nullptr;
    // The position is kept along with the lottery, because a prize's chance is looked up by
    // lottery index.
    for (std::int32_t i = 0; i < lotteryCount && lottery == nullptr; ++i) {
        const Structs::MPLottery* candidate = table->GetLottery(i);
        if (candidate != nullptr && candidate->storeId == lotteryStoreId) {
            lottery = candidate;
            lotteryIndex = i;
        }
    }
    if (lottery == nullptr)
        return -3;
    const bool daily = lottery->kind != nullptr && std::strcmp(lottery->kind, "DailyLottery") == 0;
    const auto now = static_cast<std::uint32_t>(WallClock::Now());
    if (daily && m_nextLotoTime > now)
        return -2;

    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const std::int32_t price = store != nullptr ? store->GetDiscountedPrice(lotteryStoreId, 0) : -1;
    // A ticket that is not for sale is not drawn (a negative charge would pay).
    if (price < 0) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "PlayerProfileOnline::PlayLottery lottery %d has no price", lotteryStoreId);
        return -3;
    }
    if (price > m_credits)
        return -4;

    const std::int32_t prizeCount = table->GetLotteryLotCount();
    // The chances are added up until the sum passes r. With chances of 50, 30 and 20 and r = 65
    // the sums are 50 and 80, so the second prize is drawn. If they add up to less than 100, a
    // high r draws nothing.
    const std::int32_t r = GameRandom::Next() % 100;
    std::int32_t drawn = -1;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < prizeCount && drawn < 0; ++i) {
        const Structs::MPLotteryItem* prize = table->GetLotteryLot(i);
        sum += prize != nullptr ? prize->GetChance(lotteryIndex) : 0;
        if (r < sum)
            drawn = i;
    }
    if (drawn < 0)
        return -3;
    if (!CanWinLotoLot(drawn)) {
        // A replacement needs a chance above 0 in this lottery as well, so a prize that belongs to
        // other lotteries does not slip in.
        const auto takes = [&](std::int32_t i) {
            const Structs::MPLotteryItem* prize = table->GetLotteryLot(i);
            return prize != nullptr && prize->GetChance(lotteryIndex) > 0 && CanWinLotoLot(i);
        };
        std::int32_t replacement = -1;
        // Looks outward from the drawn prize, the lower index first: from 5 it tries 4, 6, 3 and
        // 7. It ends when both sides are used up.
        for (std::int32_t d = 1; replacement < 0; ++d) {
            const bool lowerLeft = drawn - d > 0;
            const bool upperLeft = drawn + d < prizeCount;
            if (!lowerLeft && !upperLeft)
                break;
            if (lowerLeft && takes(drawn - d))
                replacement = drawn - d;
            else if (upperLeft && takes(drawn + d))
                replacement = drawn + d;
        }
        if (replacement < 0)
            return -3;
        drawn = replacement;
    }

    // Serialize returns a reference to the profile's own object, so this copy keeps the grant away
    // from it until the read-back.
    Value document = Serialize();
    // A grant that pays nothing ends here, before the read-back and the charge.
    if (!GrantLotteryLot(drawn, document, code))
        return 0;
    // Held across the read-back, so that a gold prize just added to m_credits stands whatever
    // Deserialize does to them.
    const std::int32_t credits = m_credits;
    // The paid document is the profile object itself.
    m_selector = 0;
    Deserialize(document, false);
    m_credits = credits;
    // Set after the read-back, which would take the document's older time.
    if (daily)
        m_nextLotoTime = now + kDailyLotteryPeriod;
    // Charged last, once the prize is in the profile. The price was checked against the credits
    // from before the prize, so a gold prize cannot help to pay for its own ticket.
    RemoveCredits(price);
    return 0;
}

std::int32_t PlayerProfileOnline::ReceiveLotteryLot(std::uint16_t code)
{
    // Deserialize below has to read the document as a profile, whichever selector was loaded last.
    m_selector = 0;
    Value document = Serialize();
    const std::int32_t prize = ApplyLotteryLot(document, code);
    // A refused code leaves before the read-back, so the profile is not replaced for nothing.
    if (prize < 0)
        return prize;
    // Kept for the same reason as in PlayLottery: a gold prize is in m_credits and not in the
    // document. No ticket is charged here.
    const std::int32_t credits = m_credits;
    Deserialize(document, false);
    m_credits = credits;
    return prize;
}
