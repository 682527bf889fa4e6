// Arbitrary rooms through the builders of the custom-games list and the
// room browser: device records as discovery answers leave them (address
// bytes, a name with or without its terminator, any match settings and
// answer times) and online rooms with any attribute list (the published
// names or any, every value kind, any text), over the level kit's three
// multiplayer maps. No crash, no undefined behaviour; the host name shown is
// at most twelve bytes of the record's name and never cuts a character; the
// room id reads back as the number the address bytes make.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "menus/CustomGameRoom.h"
#include "menus/LocalRoom.h"
#include "multiplayer/CommsDevice.h"
#include "support/FuzzInput.h"
#include "support/GameplayFixture.h"
#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

namespace {

using gametest::FuzzInput;

constexpr int kMaxAttributes = 16;
const char* const kAttributes[] = {"IsCustomMatch", "Private", "ScoreLimit", "TimeLimit", "WorldId",
                                   "GameMode",      "VoiceChat", "AutoAim",  "MilitarySupport"};

struct RoomWorld
{
    RoomWorld() { kit.Start(); }
    gametest::GameplayKit kit;
    vantle::SmartPtr<vantle::Player> player{new vantle::Player()};
};

void CheckShown(const CommsDevice& device)
{
    const std::string name = LocalRoom::HostName(device);
    if (name.size() > LocalRoom::kHostNameBytes || std::memcmp(name.data(), device.m_name, name.size()) != 0)
        std::abort();
    // A cut inside the name ends before a character's first byte.
    const std::size_t full = strnlen(device.m_name, sizeof(device.m_name));
    if (!name.empty() && name.size() < full && (static_cast<unsigned char>(device.m_name[name.size()]) & 0xC0u) == 0x80u)
        std::abort();
    if (std::strtoll(LocalRoom::Id(device).c_str(), nullptr, 10) != LocalRoom::IdValue(device))
        std::abort();
}

void Device(FuzzInput& in, RoomWorld& world)
{
    CommsDevice device;
    const std::string address = in.Bytes(device.m_address.size());
    std::memcpy(device.m_address.data(), address.data(), address.size());
    const std::uint8_t length = in.Byte();
    const std::string name = in.Bytes(length);
    std::memcpy(device.m_name, name.data(), name.size());
    // 255 asks for a field without a terminator.
    if (length == 255)
        std::memset(device.m_name + name.size(), 'n', sizeof(device.m_name) - name.size());
    MultiplayerMatchSettings& match = device.m_matchSettings;
    match.gameMode = in.Word();
    match.playerCount = in.Word();
    match.maxPlayers = in.Word();
    match.worldId = in.Word();
    match.timeLimit = in.Word();
    match.scoreLimit = in.Word();
    match.ruleFlag3 = (in.Byte() & 1) != 0;
    CheckShown(device);
    const auto now = static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.Word())) << 16;
    const auto last = static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.Word())) << 16;
    if (LocalRoom::IsFresh(now, last) != (now - last <= LocalRoom::kFreshMs))
        std::abort();
    for (const CustomGameRoom::LocalForm form : {CustomGameRoom::LocalForm::Asked, CustomGameRoom::LocalForm::Pushed}) {
        auto* room = new vantle::ASObject(world.player.get());
        vantle::ASValue held;
        held.setObject(room);
        CustomGameRoom::FillLocal(*room, device, form);
    }
}

void Online(FuzzInput& in, RoomWorld& world)
{
    CustomGameRoom::Online online;
    online.players = static_cast<std::uint32_t>(in.Word());
    online.capacity = static_cast<std::uint32_t>(in.Word());
    online.owner = in.Bytes(in.Byte());
    online.id = in.Bytes(in.Byte());
    const int count = in.Byte() % (kMaxAttributes + 1);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t pick = in.Byte();
        const std::string name = pick < 200 ? kAttributes[pick % (sizeof(kAttributes) / sizeof(kAttributes[0]))]
                                            : in.Bytes(in.Byte() % 24);
        const std::uint32_t type = in.Byte() % 8;
        online.attributes.Add(name, webmoor::CustomArgument(in.Bytes(in.Byte() % 32), type));
    }
    auto* room = new vantle::ASObject(world.player.get());
    vantle::ASValue held;
    held.setObject(room);
    CustomGameRoom::FillOnline(*room, online);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RoomWorld* world = new RoomWorld();
    FuzzInput in(data, size);
    for (int rooms = 0; rooms < 8 && !in.Empty(); ++rooms) {
        if ((in.Byte() & 1) == 0)
            Device(in, *world);
        else
            Online(in, *world);
    }
    return 0;
}
