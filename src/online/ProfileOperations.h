#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "kolvane/Client.h"
#include "kolvane/Token.h"
#include "online/ProfileRequest.h"
#include "profile/OnlineProfileHost.h"
#include "webmoor/UrlConnection.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/Webmoor.h"

class PlayerProfileOnline;
class PortalOwner;

// Changes the player's online profile through the game portal's scripts:
// profile creation, preset saves, purchases, lottery draws, the veteran rank,
// free and gift items, account links and the server's clock. Requests wait in
// a queue and go out one at a time over one connection, each with an access
// token of the online client ("auth message" scope); the answer's leading
// number says whether the portal accepted it. After most accepted operations
// the online profile is reloaded before the answer is applied. A refused
// request is sent again twice with a fresh token before its failure is
// applied. Every parameter value is percent-encoded, and an answer counts
// only when the transfer succeeded with status 200 and its text starts with
// the code 0 or 21. Main thread only; the transfers run on the web library's
// workers and are polled by Update.
class ProfileOperations : public OnlineProfileHost::Operations
{
public:
    enum State : std::int32_t
    {
        kError = -1,
        kUninitialized = 0,
        kWaitingForToken = 1,
        kReady = 3,
        kInFlight = 4,
        kWaitingForProfile = 5,
    };

    enum Type : std::int32_t
    {
        kCreateProfile = 1,
        kSavePreset = 2,
        kBuyItem = 3,
        kLoto = 4,
        kGetServerTime = 5,
        kGiveAllCCGift = 6,
        kGiveFreeItems = 7,
        kAcceptVeteran = 8,
        kLinkAccount = 9,
    };

    // The token's scope at the authentication service.
    static constexpr const char* kTokenScope = "auth message";
    // The login error the owner hears when the profile cannot be created.
    static constexpr std::int32_t kCreateProfileLoginError = 38;
    // The localised texts of a refused purchase: code 8, and every other code.
    static constexpr std::int32_t kNotEnoughCreditsString = 132311;
    static constexpr std::int32_t kPurchaseFailedString = 132309;

    ProfileOperations(const webmoor::Webmoor& web, PortalOwner* owner);
    ~ProfileOperations();
    ProfileOperations(const ProfileOperations&) = delete;
    ProfileOperations& operator=(const ProfileOperations&) = delete;

    // Adopts the logged-in client, obtains a token and makes the connection:
    // waiting for the token when the client, its session and the token are
    // up, else the error state.
    void Init(const kolvane::Client& client);
    void Update();
    // Back to uninitialised: the handles released, the transfer cancelled,
    // the queue emptied.
    void Reset();
    // Cancels the transfer and empties the queue; the state stays.
    void CancelRequests();

    bool IsReady() const { return m_state == kReady; }
    // Ready with no request in flight.
    bool IsIdle() const override { return m_state == kReady; }
    bool IsError() const { return m_state == kError; }
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state);

    // Each queues its request and answers true only in the ready state;
    // otherwise nothing is queued and the answer is false. SavePreset goes to
    // the front of the queue, the others to the back.
    bool CreateProfile(PlayerProfileOnline* profile) override;
    bool SavePreset(PlayerProfileOnline* profile, std::int32_t preset);
    bool BuyItem(PlayerProfileOnline* profile, std::int32_t storeItem);
    bool Loto(PlayerProfileOnline* profile, std::int32_t lottery);
    bool GetServerTime(PlayerProfileOnline* profile);
    bool GiveAllCCGift(PlayerProfileOnline* profile);
    bool GiveFreeItems(PlayerProfileOnline* profile);
    bool AcceptVeteran(PlayerProfileOnline* profile);
    bool LinkAccount(const char* credential1, const char* password1, const char* credential2, const char* password2);

    // The waiting requests, the front one first; null past the end.
    std::size_t GetQueuedRequests() const { return m_queue.size(); }
    const ProfileRequest* GetRequest(std::size_t index) const
    {
        return index < m_queue.size() ? &m_queue[index] : nullptr;
    }

    // The portal script of a request type; null outside 1 to 9.
    static const char* GetScriptName(std::int32_t type);

    // What the portal's answer says: the code it starts with (an optional
    // '-' and at most nine digits; 1 when it starts with no number, as an
    // empty answer does) and whether it starts with a number at all.
    struct AnswerCode
    {
        std::int32_t code = 1;
        bool numeric = false;
    };
    static AnswerCode ReadAnswerCode(const std::string& answer);
    // The server time of a "GetServerTime.php" answer: the text after the
    // first '|' (the whole answer without one), digits only, at most 20 and
    // within 0 to 2^32 - 1; false for anything else.
    static bool ReadServerTime(const std::string& answer, double& seconds);

protected:
    // The answer of the front request: the transfer's outcome, its HTTP
    // status and its body.
    void HandleAnswer(bool transferred, std::int32_t status, const std::string& body);
    // A request of any type queued as the operations queue theirs.
    bool Queue(PlayerProfileOnline* profile, std::int32_t type, std::int32_t argument, bool atFront);

private:
    bool InitToken();
    bool IsTokenStarted() const;
    void SendRequest();
    void QueueDirtyPresets();
    void Fail(const char* reason);
    // The type's own parameters; false when the request cannot be sent.
    bool AddTypeParameters(ProfileRequest& request, std::string& data);
    void RunSuccessStep(ProfileRequest& request);
    void RunFailureStep(ProfileRequest& request, std::int32_t code);
    // The front request done: retries cleared, the request (and any account
    // texts it holds) dropped.
    void FinishFront();
    void RestoreSavedPreset();
    void ReleaseTransfer();

    std::int32_t m_state = kUninitialized;
    kolvane::Client m_client;
    kolvane::Token m_token;
    webmoor::Webmoor m_web;
    webmoor::UrlConnection m_connection;
    webmoor::UrlRequest m_request;
    std::deque<ProfileRequest> m_queue;
    std::uint32_t m_retries = 0;
    std::int32_t m_savedPreset = -1;
    PortalOwner* m_owner = nullptr;
    // Whether the front request's transfer was started on the connection.
    bool m_transferStarted = false;
};
