// Arbitrary bytes as the messaging service's inbox: the first byte chooses
// between a whole poll answer (an array of received messages) and the body
// of one message from "google:9", handled with a menu movie listening.
// Nothing throws; a poll answer shows at most one invitation per element and
// leaves the service idle; a body shows exactly one invitation when, and
// only when, it is a JSON object whose "MessageType" is "FRIEND_INVITE",
// named and placed as the body says (texts up to their first zero byte, as
// the menus receive them).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/MessagingRecords.h"
#include "online/FriendManager.h"
#include "online/MessagingOwner.h"
#include "online/MessagingService.h"
#include "shell/Application.h"
#include "support/MenuStage.h"
#include "webmoor/Json.h"

namespace {

constexpr const char* kSender = "google:9";

class FuzzOwner : public MessagingOwner
{
public:
    const std::string& GetCredential() const override { return credential; }
    kolvane::Room GetLobbyRoom() const override { return kolvane::Room(); }
    FriendManager& GetFriendManager() override { return Application::s_instance->m_onlineServices.GetFriendManager(); }

    std::string credential = "orbnet:ann";
};

// The text as a zero-terminated copy reads.
std::string UpToZero(const std::string& text) { return std::string(text.c_str()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    static gametest::MenuStage stage({"ON_FRIEND_INVITE"}, {}, true);
    if (!stage.IsReady())
        std::abort();
    stage.Clear();
    static FuzzOwner owner;
    MessagingService messaging(owner);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (data[0] % 2 == 0) {
        messaging.ProcessMessages(text);
        const webmoor::Json::Value answer = webmoor::ParseJson(text);
        const std::size_t elements = answer.isArray() ? answer.size() : 0;
        if (stage.Answers().size() > elements || messaging.GetState() != MessagingService::kIdle)
            std::abort();
        return 0;
    }

    kolvane::messaging::Message message;
    message.from.Set(kSender);
    message.body = text;
    messaging.HandleMessage(message);
    webmoor::Json::Value body;
    const bool invite = webmoor::ParseJson(text, body) == webmoor::kSuccess &&
                        webmoor::JsonText(webmoor::GetJsonMember(body, "MessageType")) == "FRIEND_INVITE";
    if (stage.Answers().size() != (invite ? 1u : 0u))
        std::abort();
    if (!invite)
        return 0;
    std::string name = UpToZero(webmoor::JsonText(webmoor::GetJsonMember(body, "displayName")));
    if (webmoor::JsonText(webmoor::GetJsonMember(body, "displayName")).empty())
        name = kSender;
    const std::string room = UpToZero(webmoor::JsonText(webmoor::GetJsonMember(body, "RoomID")));
    const webmoor::Json::Value& shown = stage.Answers()[0].data;
    if (webmoor::JsonText(webmoor::GetJsonMember(shown, "id")) != (room.empty() ? name + "|:" : room) ||
        webmoor::JsonText(webmoor::GetJsonMember(shown, "friendName")) != name)
        std::abort();
    return 0;
}
