// The friend manager's records and answers: the people read from the social
// service's answers, the leaderboard details, the friends-list answer, the
// import of another account's friends and the statistics of other players.

#include "online/FriendManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "menus/AnswerValues.h"
#include "menus/AvatarsManager.h"
#include "menus/EventAnswer.h"
#include "online/FriendOwner.h"
#include "online/LinkAccountCredentials.h"
#include "online/MenuAnswer.h"
#include "profile/PlayerProfileOnline.h"
#include "profile/RanksMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerManager.h"
#include "progression/MultiplayerProfileManager.h"
#include "resources/AKLogger.h"
#include "menus/ASEvents.h"
#include "shell/Application.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"

namespace {

constexpr std::uint32_t kFriendManagerAnswersHttpOk = 200;

// Returns -1, 0 or 1. When one text is the beginning of the other, the shorter goes first: "Ann"
// against "anna" agrees on the 3 common bytes, then 3 < 4 gives -1.
int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An attribute's text as a whole decimal integer within 32 bits; the
// fallback for a missing attribute or any other text.
std::int32_t AttributeNumber(const webmoor::CustomAttributeList& attributes, const char* name,
                             std::int32_t fallback = 0)
{
    const std::string& text = attributes[name].GetText();
    if (text.empty())
        return fallback;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would turn a good number into the fallback.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Refuses an overflow of long long, text after the digits ("12x" stops at the x, before the
    // end) and a value that 32 bits cannot hold, such as 3000000000.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return static_cast<std::int32_t>(value);
}

std::int32_t FriendManagerAnswersRankCount()
{
    const MultiplayerManager* manager = MultiplayerManager::s_instance;
    return manager != nullptr && manager->m_ranks != nullptr ? manager->m_ranks->GetRankCount() : 0;
}

// Appends one row for the menus. The id is passed apart from the person because it differs by
// kind: a friend goes by the credential, a request by its own id.
void AddPerson(EventAnswer& answer, vantle::ASArray& list, const std::string& id, const FriendInfo& person,
               bool isFriend)
{
    vantle::ASObject* element = answer.NewObject();
    if (element == nullptr)
        return;
    vantle::ASValue value;
    value.setObject(element);
    list.pushBack(value);
    menuanswer::Set(*element, "id", menuanswer::Text(id));
    menuanswer::Set(*element, "name", menuanswer::Text(person.name));
    menuanswer::Set(*element, "isOnline", menuanswer::Flag(person.online));
    menuanswer::Set(*element, "rankIcon", menuanswer::Number(person.rankIcon));
    menuanswer::Set(*element, "rank", menuanswer::Number(person.rank));
    menuanswer::Set(*element, "icon", menuanswer::Text(KillSignaturesMP::GetIconName(person.avatar)));
    menuanswer::Set(*element, "isFriend", menuanswer::Flag(isFriend));
}

} // namespace

bool FriendManager::SameIgnoringCase(const std::string& a, const std::string& b)
{
    return CompareIgnoringCase(a, b) == 0;
}

// A strict order, as std::stable_sort requires: equal records give false both ways. The last
// comparison separates credentials that differ only in case, so "x:Bob" goes before "x:bob"
// because 'B' has the smaller byte value.
bool CompareFriendRequests(const FriendInfo& a, const FriendInfo& b)
{
    const int names = CompareIgnoringCase(a.name, b.name);
    if (names != 0)
        return names < 0;
    const int credentials = CompareIgnoringCase(a.credential, b.credential);
    if (credentials != 0)
        return credentials < 0;
    return a.credential < b.credential;
}

bool CompareFriends(const FriendInfo& a, const FriendInfo& b)
{
    if (a.online != b.online)
        return a.online;
    return CompareFriendRequests(a, b);
}

// Records.

FriendInfo FriendManager::ReadFriend(const webmoor::Json::Value& person)
{
    FriendInfo record;
    if (!person.isObject())
        return record;
    record.name = FriendInfo::Cut(webmoor::JsonText(person["name"]), FriendInfo::kNameBytes);
    record.online = webmoor::JsonTruth(person["online"]);
    record.credential = webmoor::JsonText(person["credential"]);
    return record;
}

FriendRequest FriendManager::ReadFriendRequest(const webmoor::Json::Value& request)
{
    FriendRequest record;
    if (!request.isObject())
        return record;
    record.id = FriendInfo::Cut(webmoor::JsonText(request["id"]), FriendRequest::kIdBytes);
    record.requester = ReadFriend(request["requester"]);
    return record;
}

std::string FriendManager::GetTestAccountName(const std::string& /*id*/)
{
    // The game knows no test accounts of the social networks by name.
    return "USER NAME";
}

// Copies the details of an entry to the friend with the same credential, matched exactly, case
// included. Entries of nobody in m_friends are skipped, and friends without an entry keep what
// they had.
void FriendManager::ApplyLeaderboardEntries(const kolvane::leaderboard::EntryPage& page)
{
    // The friends' pictures need the avatar groups from here on.
    if (AvatarsManager* avatars = Application::s_instance != nullptr ? Application::s_instance->m_avatars : nullptr)
        if (!avatars->IsInitialized())
            avatars->Init();
    const std::int32_t ranks = FriendManagerAnswersRankCount();
    for (const kolvane::leaderboard::Entry& entry : page.entries) {
        const auto found = std::find_if(m_friends.begin(), m_friends.end(),
                                        [&](const FriendInfo& person) { return person.credential == entry.credential; });
        if (found == m_friends.end())
            continue;
        found->name = FriendInfo::Cut(entry.display_name.isSet ? entry.display_name.value : std::string(),
                                      FriendInfo::kNameBytes);
        found->rank = AttributeNumber(entry.attributes, "Rank");
        found->veteranRank = AttributeNumber(entry.attributes, "VeteranRank");
        // Veteran icons follow the ordinary ones in a single numbering. With 50 ranks, rank 12 and
        // veteran rank 0 give icon 12; veteran rank 3 gives 50 + 3 = 53 whatever the rank.
        found->rankIcon = found->veteranRank == 0 ? found->rank : ranks + found->veteranRank;
        // An entry without a readable picture shows none.
        found->avatar = AttributeNumber(entry.attributes, "Avatar", -1);
    }
}

void FriendManager::SendFriendsList()
{
    vantle::RenderFX* movie = TopMenuMovie();
    if (movie == nullptr)
        return;
    EventAnswer answer(movie);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    // Sorting moves the records themselves, so an index into GetFriends() or GetFriendRequests()
    // taken before this call may name another person after it.
    std::stable_sort(m_friendRequests.begin(), m_friendRequests.end(),
                     [](const FriendRequest& a, const FriendRequest& b) {
                         return CompareFriendRequests(a.requester, b.requester);
                     });
    std::stable_sort(m_friends.begin(), m_friends.end(), CompareFriends);
    for (const FriendRequest& request : m_friendRequests)
        AddPerson(answer, *list, request.id, request.requester, false);
    for (const FriendInfo& person : m_friends)
        AddPerson(answer, *list, person.credential, person, true);
    answer.Succeed("FRIENDS_LIST_READY");
}

// The import.

void FriendManager::StartImportingFriends(const std::string& credential, const std::string& secret)
{
    // FailedImportTry raises the count to 1 before it starts the import again, so that second try
    // does not ask for the account link once more.
    if (m_retryCount == 0) {
        std::string login;
        std::string password;
        m_owner.GetCredentials(login, password);
        // The type is the part before the colon: "a:bob" gives "a". Without a colon find returns
        // npos and substr keeps the whole text, which is why the condition below looks for the
        // colon again.
        const std::string type = credential.substr(0, credential.find(':'));
        const std::string loginType = login.substr(0, login.find(':'));
        // An imported credential without a type links nothing.
        if (credential.find(':') != std::string::npos && type != loginType)
            m_owner.LinkAccount(login.c_str(), password.c_str(), credential.c_str(), secret.c_str());
        LinkAccountCredentials::Wipe(password);
    }
    m_state = kImporting;
    if (!kolvane::IsOperationSuccess(
            m_social.ImportFriends(kolvane::social::ConnectionType::Friend, credential, secret))) {
        AKLogger::Log(AKLP_MULTIPLAYER, 3, "Failed to start importing friends");
        m_state = kError;
        // HeadFailed may drop the queued request, and on a retry both parameters are references
        // into that request, so neither may be read after this call.
        HeadFailed();
    }
}

bool FriendManager::StepImport()
{
    std::uint32_t status = 0;
    std::string body;
    // While the transfer runs the cancel flag is not looked at, so a cancelled import keeps its
    // place in the queue until the service has finished with it.
    if (!m_social.IsResponseReady() && m_social.IsRequestRunning())
        return false;
    if (m_cancelImport) {
        // The answer (or the failure) of a cancelled import is dropped.
        PopHead();
        m_state = kIdle;
        m_retryCount = 0;
        m_cancelImport = false;
        return false;
    }
    switch (WaitForAnswer(status, body)) {
    case Wait::kRunning:
        return false;
    case Wait::kFailedTry:
        FailedImportTry();
        return false;
    case Wait::kUnreadable:
        Unreadable();
        return true;
    case Wait::kAnswered:
        break;
    }
    if (status != kFriendManagerAnswersHttpOk) {
        FailedImportTry();
        return false;
    }
    if (!ReadBodyAgain(body)) {
        Unreadable();
        return true;
    }
    CompleteImport(webmoor::ParseJson(body));
    return false;
}

// Reports the number of elements, then frees the queue for the next request. The elements
// themselves are not read, so m_friends does not change here and SendFriendsList sends the lists
// as they were held.
void FriendManager::CompleteImport(const webmoor::Json::Value& answer)
{
    if (vantle::RenderFX* movie = TopMenuMovie()) {
        EventAnswer reply(movie);
        vantle::ASArray* data = reply.List();
        if (data != nullptr) {
            const double count = answer.isArray() || answer.isObject() ? static_cast<double>(answer.size()) : 0.0;
            menuanswer::Set(*data, "numFriends", menuanswer::Number(count));
            reply.Succeed("ON_RECEIVE_NUM_FRIENDS_IMPORTED");
        }
    }
    // Done whether or not a menu movie took the count, or the finished import would stay at the
    // head of the queue.
    PopHead();
    m_state = kIdle;
    m_retryCount = 0;
    SendFriendsList();
}

// Allows two tries in all. The first failure raises the count to 1 and starts the queued import
// again; the second raises it to 2, drops the request and tells the menus.
void FriendManager::FailedImportTry()
{
    ++m_retryCount;
    if (m_retryCount < 2) {
        if (!m_queue.empty()) {
            const Request& head = *m_queue.front();
            StartImportingFriends(head.first, head.second);
        }
        // The new start was refused. From 0 the request, if it is still queued, gets both tries
        // again when it is next served.
        if (m_state == kError)
            m_retryCount = 0;
        return;
    }
    PopHead();
    m_state = kError;
    SendImportFailure();
    m_retryCount = 0;
}

void FriendManager::SendImportFailure()
{
    vantle::RenderFX* movie = TopMenuMovie();
    if (movie == nullptr)
        return;
    EventAnswer answer(movie);
    answer.SetData(menuanswer::Flag(false));
    answer.Fail("ON_RECEIVE_NUM_FRIENDS_IMPORTED", -1.0, menuanswer::Localised(kImportFailedString));
}

// Statistics of other players.

void FriendManager::RequestStrangerStats(const char* credential)
{
    PlayerProfileOnline* profile = credential != nullptr && credential[0] != '\0'
                                       ? m_owner.GetMultiplayerProfileManager().GetProfile(credential)
                                       : nullptr;
    // One stranger is awaited at a time: a new call replaces the former one, and a call that finds
    // no profile also ends an earlier wait. The profile's own credential is kept, as
    // StepStrangerStats looks it up by that.
    m_strangerCredential = profile != nullptr ? profile->GetCredential() : std::string();
    m_strangerStatsPending = profile != nullptr;
    if (profile == nullptr)
        SendStrangerStatsFailure();
}

void FriendManager::StepStrangerStats()
{
    if (!m_strangerStatsPending || m_strangerCredential.empty())
        return;
    // Looked up again each time: the profile manager may have dropped it,
    // which ends the wait as a failure.
    PlayerProfileOnline* profile = m_owner.GetMultiplayerProfileManager().FindProfile(m_strangerCredential.c_str());
    if (profile != nullptr && !profile->IsLoaded())
        return;
    // A profile that has finished loading can still be invalid; it is answered as a failure, like
    // a dropped one.
    if (profile != nullptr && profile->IsValid())
        sendPlayerStats(profile, profile->GetCredential());
    else
        SendStrangerStatsFailure();
    // Cleared on either outcome, so that one request gets one answer and not one per frame.
    m_strangerStatsPending = false;
}

void FriendManager::SendStrangerStatsFailure()
{
    vantle::RenderFX* movie = TopMenuMovie();
    if (movie == nullptr)
        return;
    EventAnswer answer(movie);
    answer.SetData(menuanswer::Flag(false));
    answer.Fail("STRANGER_STATS_READY", -1.0, std::string());
}
