/*
 * Sends queued friend invitations and polls the player's inbox through one service handle that
 * carries a single request at a time. Update drives the state machine: from kIdle it starts a send
 * or a poll, and a later call, made once the request has ended, settles the outcome and returns to
 * kIdle. A send passes through SendMessageToUser and Serialize and ends in PopFront; a poll's
 * answer goes through ProcessMessages to HandleMessage. Until Init has supplied the service,
 * invitations only collect in the queue.
 */
#include "online/MessagingService.h"

#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "online/FriendInfo.h"
#include "online/FriendManager.h"
#include "online/MessagingOwner.h"
#include "online/RemoteText.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"

namespace {

constexpr std::uint32_t kMessagingServiceHttpOk = 200;

using kolvane::messaging::Transport;

const char* MessagingServicePlayerName()
{
    const GameSettings* settings = GameSettings::GetInstance();
    const char* name = settings != nullptr ? settings->GetPlayerName() : nullptr;
    return name != nullptr ? name : "";
}

// The room's id, "" when it cannot be read.
std::string RoomId(const kolvane::Room& room)
{
    std::string id;
    if (room.GetRoomId(id) != kolvane::kSuccess)
        id.clear();
    return id;
}

} // namespace

// Written into outgoing bodies by Message::Serialize and compared with incoming ones in
// HandleMessage, so changing a text stops clients with the old one from recognising the
// invitation. The order must follow Type.
const char* const MessagingService::k_MessageType[kTypeCount] = {"FRIEND_INVITE"};

void MessagingService::Message::Serialize(webmoor::Json::Value& body, const Context& /*context*/)
{
    body["MessageType"] = m_type < kTypeCount ? k_MessageType[m_type] : "";
}

// For an offline recipient the useful result is m_payload rather than body, so this must run
// before GetPayload is read.
void MessagingService::MessageFriendInvite::Serialize(webmoor::Json::Value& body, const Context& context)
{
    Message::Serialize(body, context);
    if (m_online)
        return;
    // A recipient missing from the friend lists gives an empty name, which then stands in the
    // payload's "username" or in the buy alert.
    const FriendInfo* entry = context.friends != nullptr ? context.friends->FindFriend(GetRecipient().c_str()) : nullptr;
    const std::string friendName = entry != nullptr ? entry->name : "";
    webmoor::Json::Value payload(webmoor::Json::objectValue);
    webmoor::Json::Value aps(webmoor::Json::objectValue);
    if (context.friends != nullptr && context.friends->HasGameInstalled(GetRecipient())) {
        aps["alert"] = FormatText(kInviteAlertText, context.playerName);
        payload["aps"] = aps;
        payload["type"] = "play";
        payload["fromQPI"] = Application::GetQpi();
        payload["username"] = friendName;
        payload["roomID"] = context.roomId;
        payload["button_ignore"] = menuanswer::Localised(kIgnoreButtonText);
        payload["button_play"] = menuanswer::Localised(kPlayButtonText);
    } else {
        aps["alert"] = FormatText(kBuyAlertText, friendName);
        payload["aps"] = aps;
        payload["type"] = "buy_invite";
    }
    m_payload = webmoor::WriteJson(payload);
}

MessagingService::~MessagingService()
{
    m_queue.clear();
    m_service.Release();
}

std::string MessagingService::FormatText(std::int32_t textId, const std::string& value)
{
    // The value is inserted before the cut, so the byte limit covers the finished text and a long
    // name cannot exceed it.
    std::string text = StringTable::FormatLocalised(textId, menuanswer::Localised(textId), {value.c_str()});
    StringTable::CutAtCharacter(text, kMaxTextBytes);
    return text;
}

void MessagingService::Init(const kolvane::Client& client)
{
    m_service.Release();
    m_service = client.GetMessaging();
    // Pushes to this device need no answer here: sending and polling do
    // not depend on the registration.
    m_service.RegisterDevice(Transport::Gcm, "");
    m_pollCountdown = kPollMs;
}

std::vector<std::string> MessagingService::GetQueuedInvitations() const
{
    std::vector<std::string> invitations;
    for (const std::unique_ptr<Message>& message : m_queue)
        if (const auto* invite = dynamic_cast<const MessageFriendInvite*>(message.get()))
            invitations.push_back(invite->GetRecipient() + (invite->IsOnline() ? " online" : " offline"));
    return invitations;
}

void MessagingService::SendFriendInvite(const char* recipient, bool online)
{
    m_queue.push_back(std::make_unique<MessageFriendInvite>(recipient, online));
}

void MessagingService::Update(std::int32_t dt)
{
    // The countdown stands still while a request runs, so a slow request pushes the next poll back
    // by its own duration.
    if (!m_service.IsInitialized() || m_service.IsRequestRunning())
        return;
    // May drop below zero, which still counts as due. With 16 left and a dt of 33 it reaches -17;
    // the idle step then restarts it at the full 60000, without carrying the overshoot.
    m_pollCountdown -= dt;
    std::uint32_t status = 0;
    // An unreadable status becomes 0, which is not 200, so a send that ended this way is reported
    // as failed.
    if (m_service.GetResponseCode(status) != kolvane::kSuccess)
        status = 0;
    switch (m_state) {
    case kSending:
        PopFront(status == kMessagingServiceHttpOk);
        break;
    case kIdle: {
        const bool pollDue = m_pollCountdown <= 0;
        if (pollDue)
            m_pollCountdown = kPollMs;
        // Moves m_state to kSending only when a request was handed to the service. An invitation
        // that has to wait, or one dropped for its recipient, leaves kIdle, and a due poll can
        // still start below.
        if (!m_queue.empty() && m_queue.front()->GetType() == kFriendInvite)
            SendMessageToUser(*m_queue.front());
        // The service holds one request: a send started here takes the
        // place of a due poll, which waits for the next countdown. The poll
        // is not started at all, as one cut short could already have had
        // the service delete the messages it would never hand over.
        if (pollDue && m_state == kIdle) {
            m_service.RetrieveMessages(Transport::Inbox, true);
            m_state = kRetrieving;
        }
        break;
    }
    case kRetrieving: {
        std::string answer;
        if (m_service.GetResponse(answer) != kolvane::kSuccess)
            answer.clear();
        // Called even when the answer could not be read, because this call is what returns the
        // state to kIdle.
        ProcessMessages(answer);
        break;
    }
    }
}

MessagingService::Context MessagingService::MakeContext(const std::string& roomId)
{
    Context context;
    context.playerName = MessagingServicePlayerName();
    context.roomId = roomId;
    context.friends = &m_owner.GetFriendManager();
    return context;
}

// The message stays at the front of the queue, which owns it, until PopFront removes it after the
// answer. One that must wait for a room or match therefore also holds back everything queued
// behind it.
void MessagingService::SendMessageToUser(Message& message)
{
    kolvane::Room room = m_owner.GetLobbyRoom();
    room.Refresh();
    // Invitations name the room the friend is to join: outside a team room
    // they wait for the match.
    if (!room.IsTeamRoom() && Gameplay::s_instance == nullptr)
        return;
    const std::string& sender = m_owner.GetCredential();
    auto* toUser = dynamic_cast<MessageToUser*>(&message);
    const std::string recipient = toUser != nullptr ? toUser->GetRecipient() : std::string();
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "SendMessageToUser from: %s, to %s", sender.c_str(), recipient.c_str());
    const Context context = MakeContext(RoomId(room));
    webmoor::Json::Value body(webmoor::Json::objectValue);
    // Comes before the branches below because it also fills the payload that the offline branch
    // reads.
    message.Serialize(body, context);
    // The receiving client's HandleMessage shows this as the inviter's name.
    body["displayName"] = context.playerName;

    const std::size_t colon = recipient.find(':');
    if (colon == std::string::npos) {
        // Nobody can be addressed: dropped as failed, as it would otherwise
        // hold back the queue for ever.
        PopFront(false);
        // PopFront has destroyed the message by now, so neither it nor the pointers cast from it
        // may be used again.
        return;
    }
    // Only the first colon separates: "orbnet:ann" gives "orbnet" and "ann", and any further colon
    // stays in the user name.
    const std::string credentialType = recipient.substr(0, colon);
    const std::string userName = recipient.substr(colon + 1);
    const auto* invite = dynamic_cast<const MessageFriendInvite*>(&message);
    if (invite == nullptr || invite->IsOnline()) {
        // Only the inbox route sends body. The push route carries its room id inside the payload
        // that Serialize built.
        body["RoomID"] = context.roomId;
        m_service.SendMessageToUser(Transport::Inbox, userName, credentialType, sender, webmoor::WriteJson(body));
    } else {
        kolvane::messaging::MessageOptions options;
        options.payload.Set(invite->GetPayload());
        options.replyTo.Set(context.playerName);
        m_service.SendMessageToUser(Transport::Gcm, userName, credentialType, sender,
                                    FormatText(kInviteAlertText, context.playerName), options);
    }
    // A start the service refused leaves a request that never answers 200:
    // the next step reports it as failed.
    m_state = kSending;
}

void MessagingService::PopFront(bool sent)
{
    if (m_queue.empty()) {
        m_state = kIdle;
        return;
    }
    // Taken out of the queue before the callbacks run, so they see the queue without it, while
    // this local keeps it alive until they return.
    std::unique_ptr<Message> message = std::move(m_queue.front());
    m_queue.pop_front();
    if (sent)
        OnMessageSent(*message);
    else
        OnMessageFailed(*message);
}

void MessagingService::OnMessageSent(const Message& message)
{
    if (message.GetType() == kFriendInvite) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Friend Invitation succeded");
        if (Application* app = Application::s_instance)
            app->ShowError(menuanswer::Localised(kInviteSentText));
    }
    m_state = kIdle;
}

// A failed invitation is not queued again; the popup is all the player gets. Like OnMessageSent,
// this has to set kIdle, or Update would treat the next step as another finished send.
void MessagingService::OnMessageFailed(const Message& message)
{
    if (message.GetType() == kFriendInvite) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Friend Invitation failed");
        if (Application* app = Application::s_instance)
            app->ShowError(menuanswer::Localised(kInviteFailedText));
    }
    m_state = kIdle;
}

void MessagingService::ProcessMessages(const std::string& answer)
{
    const webmoor::Json::Value messages = webmoor::ParseJson(answer);
    if (messages.isArray()) {
        for (webmoor::Json::ArrayIndex i = 0; i < messages.size(); ++i) {
            // A record keeps what it read before a member it could not.
            kolvane::messaging::Message received;
            kolvane::messaging::ReadMessage(webmoor::GetJsonElement(messages, i), received);
            // A body that cannot be parsed or has another type ends only its own call, so the
            // remaining messages are still handled.
            HandleMessage(received);
        }
    }
    m_state = kIdle;
}

void MessagingService::HandleMessage(const kolvane::messaging::Message& message)
{
    webmoor::Json::Value body;
    // This form of ParseJson returns a code, which lets a broken body be logged instead of being
    // passed over as an unknown type.
    if (webmoor::ParseJson(message.body, body) != webmoor::kSuccess) {
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "unable to parse message body : %s",
                      QuoteRemoteText(message.body).c_str());
        return;
    }
    if (webmoor::JsonText(webmoor::GetJsonMember(body, "MessageType")) != k_MessageType[kFriendInvite])
        return;
    std::string name = webmoor::JsonText(webmoor::GetJsonMember(body, "displayName"));
    if (name.empty())
        name = message.from.value;
    // The room text is not checked here: even an empty one is passed on with the invitation.
    const std::string room = webmoor::JsonText(webmoor::GetJsonMember(body, "RoomID"));
    PushFriendInvite(name.c_str(), room.c_str());
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Received Friend Invitation ");
}
