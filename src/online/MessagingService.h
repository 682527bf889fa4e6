#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/Client.h"
#include "kolvane/MessagingRecords.h"
#include "kolvane/Services.h"
#include "webmoor/Json.h"

class FriendManager;
class MessagingOwner;

// The game's player-to-player messages over the messaging service: friend
// invitations. An invitation to an online friend goes to the friend's inbox
// as a small JSON body naming the sender's lobby room; one to an offline
// friend goes out as an alert pushed to the friend's device. Outgoing
// messages queue and are sent one at a time, each only once the player is in
// a team room or a match; the player's own inbox is read (and emptied) after
// every minute of updates without a running request, and each invitation
// found there is shown to the menus ("ON_FRIEND_INVITE"). Main thread only;
// the service's requests run on the web library's workers and are polled.
class MessagingService
{
public:
    enum State : std::int32_t
    {
        kRetrieving = 0,
        kSending = 1,
        kIdle = 2,
    };

    // Indices into k_MessageType.
    enum Type : std::uint32_t
    {
        kFriendInvite = 0,
        kTypeCount = 1,
    };
    static const char* const k_MessageType[kTypeCount];

    // Updates without a running request between two inbox polls.
    static constexpr std::int32_t kPollMs = 60000;
    // Texts of the string packs: the invitation alert (one %s, the sender's
    // player name), the buy-the-game alert (one %s, the recipient's name),
    // the payload's two button labels and the popups after a send.
    static constexpr std::int32_t kInviteAlertText = 132281;
    static constexpr std::int32_t kBuyAlertText = 262728;
    static constexpr std::int32_t kIgnoreButtonText = 132292;
    static constexpr std::int32_t kPlayButtonText = 132253;
    static constexpr std::int32_t kInviteSentText = 132288;
    static constexpr std::int32_t kInviteFailedText = 132289;
    // A formatted text holds at most this many bytes (cut back to the start
    // of a character).
    static constexpr std::size_t kMaxTextBytes = 1023;

    // What a message is written with: the sender's player name, the id of
    // the sender's current lobby room ("" when it cannot be read) and the
    // friend lists (none: no friend is known).
    struct Context
    {
        std::string playerName;
        std::string roomId;
        const FriendManager* friends = nullptr;
    };

    class Message
    {
    public:
        explicit Message(std::uint32_t type) : m_type(type) {}
        virtual ~Message() = default;
        Message(const Message&) = delete;
        Message& operator=(const Message&) = delete;

        // Fills body's "MessageType" with the type's name.
        virtual void Serialize(webmoor::Json::Value& body, const Context& context);
        std::uint32_t GetType() const { return m_type; }

    private:
        std::uint32_t m_type;
    };

    class MessageToUser : public Message
    {
    public:
        MessageToUser(std::uint32_t type, const char* recipient)
            : Message(type), m_recipient(recipient != nullptr ? recipient : "")
        {
        }
        // The recipient's credential: type, a colon, user name.
        const std::string& GetRecipient() const { return m_recipient; }

    private:
        std::string m_recipient;
    };

    class MessageFriendInvite : public MessageToUser
    {
    public:
        MessageFriendInvite(const char* recipient, bool online)
            : MessageToUser(kFriendInvite, recipient), m_online(online)
        {
        }
        // The base's member; for an offline recipient also the push payload
        // (replacing an earlier one): a "play" invitation when the recipient
        // has the game, else a "buy_invite".
        void Serialize(webmoor::Json::Value& body, const Context& context) override;
        bool IsOnline() const { return m_online; }
        // The push payload's JSON text; empty until serialised offline.
        const std::string& GetPayload() const { return m_payload; }

    private:
        bool m_online;
        std::string m_payload;
    };

    explicit MessagingService(MessagingOwner& owner) : m_owner(owner) {}
    ~MessagingService();
    MessagingService(const MessagingService&) = delete;
    MessagingService& operator=(const MessagingService&) = delete;

    // Over the logged-in client's messaging service (the previous handle
    // released); the device registered; the next poll a minute away. The
    // state and the queue stay.
    void Init(const kolvane::Client& client);
    // Queued at the back; sent by a later update.
    void SendFriendInvite(const char* recipient, bool online);
    // One step: nothing before Init or while a request runs; else the
    // answer to the send or the poll is handled, or, idle, the front message
    // is sent and a due poll started (a send started in the same step takes
    // the due poll's place).
    void Update(std::int32_t dt);
    // A poll's answer text: every element of its array handled in order;
    // then idle.
    void ProcessMessages(const std::string& answer);
    // A received friend invitation (by its body's "MessageType") shown to
    // the menus, named by its "displayName", else by its sender; a body that
    // is no JSON is logged (bounded) and skipped, other types are ignored.
    void HandleMessage(const kolvane::messaging::Message& message);
    // The answer to a send: a friend invitation's log line and popup; idle.
    void OnMessageSent(const Message& message);
    void OnMessageFailed(const Message& message);

    std::int32_t GetState() const { return m_state; }
    std::int32_t GetPollCountdown() const { return m_pollCountdown; }
    std::size_t GetQueuedMessages() const { return m_queue.size(); }
    // The queued friend invitations, front first, as "<recipient> online"
    // or "<recipient> offline".
    std::vector<std::string> GetQueuedInvitations() const;

    // A localised text with one text value in place of its %s, bounded.
    static std::string FormatText(std::int32_t textId, const std::string& value);

private:
    // The front message sent, or left waiting until the player is in a team
    // room or a match; a recipient without a colon is dropped as failed.
    void SendMessageToUser(Message& message);
    Context MakeContext(const std::string& roomId);
    void PopFront(bool sent);

    MessagingOwner& m_owner;
    std::int32_t m_pollCountdown = kPollMs;
    kolvane::Messaging m_service;
    std::int32_t m_state = kIdle;
    std::deque<std::unique_ptr<Message>> m_queue;
};
