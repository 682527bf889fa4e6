// A friend's invitation from the network with any sender credential and
// invite id bytes (or none), told to a component movie of the menu host
// while the friends list holds one friend: the movie hears one
// "ON_FRIEND_INVITE" whose "id" and "friendName" are exact copies of the
// texts the rules give (up to the first zero byte, as the texts arrive), and
// nothing reads past them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "menus/ASEvents.h"
#include "menus/MenuManager.h"
#include "online/FriendManager.h"
#include "online/OnlineServicesManager.h"
#include "shell/Application.h"
#include "support/ComponentTestMovie.h"
#include "support/MenuTestMovie.h"
#include "vantle/render/CharacterHandle.h"
#include "webmoor/Json.h"

namespace {

constexpr std::int32_t kMovie = 3;
constexpr std::size_t kMaxInput = 4096;

struct Heard
{
    int count = 0;
    std::string id;
    std::string friendName;
};

Heard g_heard;

std::string Member(const vantle::ASValue& data, const char* name)
{
    vantle::ASValue value;
    vantle::ASObject* object = data.toObject();
    if (object == nullptr || !object->getMember(vantle::String(name), &value) || !value.isString())
        std::abort();
    return value.toCStr();
}

void OnInvite(const vantle::ASNativeEventState& state)
{
    vantle::ASValue data;
    state.event.getMember(vantle::String("data"), &data);
    ++g_heard.count;
    g_heard.id = Member(data, "id");
    g_heard.friendName = Member(data, "friendName");
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > kMaxInput)
        return 0;
    static gametest::MenuTestFiles files{{{kMovie, gametest::BuildComponentMovie({})}}};
    static MenuManager menus{nullptr, true};
    static const bool ready = [] {
        if (!files.Loaded() || menus.LoadMovie(kMovie, false, true, true, true) < 0)
            return false;
        menus.m_currentMovie = kMovie;
        vantle::RenderFX* movie = menus.GetMovie(kMovie)->Player();
        movie->getStageHandle().addEventListener(vantle::String("ON_FRIEND_INVITE"), &OnInvite, nullptr, false, 0);
        files.Files().App().m_onlineServices.GetFriendManager().CompleteFriends(
            webmoor::ParseJson(R"([{"name":"Zo\u00eb","credential":"orbnet:zoe"}])"));
        return true;
    }();
    if (!ready)
        std::abort();

    // A flag byte (bit 0: no sender text, bit 1: no invite id), the sender's
    // length, then the sender's bytes and the invite id's.
    const std::uint8_t flags = data[0];
    const std::size_t senderSize = data[1] < size - 2 ? data[1] : size - 2;
    const std::string senderBytes(reinterpret_cast<const char*>(data) + 2, senderSize);
    const std::string inviteBytes(reinterpret_cast<const char*>(data) + 2 + senderSize, size - 2 - senderSize);
    const char* sender = (flags & 1) != 0 ? nullptr : senderBytes.c_str();
    const char* invite = (flags & 2) != 0 ? nullptr : inviteBytes.c_str();

    g_heard = Heard();
    PushFriendInvite(sender, invite);

    // What arrives is the text up to its first zero byte.
    const std::string from = sender != nullptr ? std::string(sender) : std::string();
    const std::string room = invite != nullptr ? std::string(invite) : std::string();
    const std::string id = room.empty() ? from + "|:" : room;
    const std::string name = SameIgnoringCase(from, "orbnet:zoe") ? "Zo\xC3\xAB" : from;
    if (g_heard.count != 1 || g_heard.id != id || g_heard.friendName != name)
        std::abort();
    return 0;
}
