// Discovered servers as other devices announce them, shown on the older
// movies' server list: up to 32 devices with names of any bytes and any
// length (the name field need not be terminated), match settings of any
// values and player counts, a list page, then the list's paging, page and
// join commands with arguments of any bytes. No index outside the device
// table or the row family, no read or write past a name, the page within
// the table, and no name ever markup in a row's text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/SaveGameManager.h"
#include "shell/Application.h"
#include "support/FuzzInput.h"
#include "support/GameplayFixture.h"
#include "support/LocalMultiplayerMovie.h"
#include "support/MenuCommandStack.h"
#include "support/ProgramFolder.h"

namespace {

constexpr std::int32_t kMovie = 45;
constexpr int kMaxCommands = 32;

using gametest::FuzzInput;

struct Fixture
{
    Fixture()
    {
        const std::string folder = gametest::MakeProgramFolder("arkwarden-fuzz-server-rows");
        if (folder.empty())
            std::abort();
        savemanager::SaveGameManager::s_saveFolder = folder;
        kit.Start();
        WorldSynchronizer::s_mapWorldIds = {900, 901, 902, 903, 904, 905, 906, 907, 908};
        stack = new gametest::MenuCommandStack(gametest::LocalMultiplayerSpec());
        stack->HandTo(*MenuManager::GetInstance(), kMovie);
        for (const std::string& name : gametest::LocalMultiplayerSpec().states)
            MenuManager::GetInstance()->AddState(new MenuBase(name.c_str()), kMovie);
    }
    gametest::GameplayKit kit;
    gametest::MenuCommandStack* stack = nullptr;
};

// The rows' texts hold no markup a name could have brought.
void CheckRows(vantle::MenuFX& fx)
{
    for (int row = 0; row < MenuBase::kServerRows; ++row) {
        const std::string text = fx.find((gametest::ServerRowPath(row) + ".lbl").c_str()).getHtmlText().c_str();
        if (text.find('<') != std::string::npos || text.find('>') != std::string::npos)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture* fixture = new Fixture();
    Application& app = *Application::s_instance;
    vantle::MenuFX& fx = fixture->stack->fx;
    fx.clearStack();
    fx.pushMenu(gametest::kServerSearchScreen);
    auto* state = static_cast<MenuBase*>(fx.getTopState());
    if (state == nullptr)
        std::abort();

    FuzzInput in(data, size);
    delete app.m_transport;
    auto* transport = new CWlanIPhone(false);
    app.m_transport = transport;
    const int servers = in.Byte() % (Comms::DEVICE_MAX + 1);
    for (int i = 0; i < servers; ++i) {
        auto* device = new CommsDevice();
        const std::string name = in.Bytes(in.Byte() % 2 == 0 ? in.Byte() : sizeof(device->m_name));
        std::memcpy(device->m_name, name.data(), name.size());
        MultiplayerMatchSettings& match = device->m_matchSettings;
        match.worldId = in.Byte() < 200 ? 900 + in.Byte() % 12 : in.Word();
        match.rank = in.Word();
        match.playerCount = in.Word();
        match.maxPlayers = in.Word();
        match.ruleFlag3 = (in.Byte() & 1) != 0;
        const std::int32_t slot = in.Byte() < 64 ? in.Byte() % Comms::DEVICE_MAX : -1;
        if (!transport->AddDevice(device, slot, false, false))
            delete device;
    }
    state->m_listPage = in.Word();

    for (int step = 0; step < kMaxCommands && !in.Empty(); ++step) {
        const std::uint8_t pick = in.Byte();
        std::string argument = pick & 0x80 ? in.Bytes(in.Byte() % 24) : std::string(gametest::kServerList);
        argument.erase(std::find(argument.begin(), argument.end(), '\0'), argument.end());
        static const char* const kCommands[] = {"MPWFUpdateCurrentPage", "MPBTUpdateCurrentPage", "MPWFGetMoreRooms",
                                                "MPBTGetMoreRooms",      "MPWFJoin",              "MPWFClientWaiting"};
        const int command = (pick & 0x7F) % 6;
        fx.onFSCommand(kCommands[command], argument.c_str());
        // A page shown or paged lies within the table.
        const std::int32_t pages = static_cast<std::int32_t>(Comms::DEVICE_MAX) / MenuBase::kServerRows;
        if (command < 4 && (state->m_listPage < 0 || state->m_listPage > pages))
            std::abort();
        if (fx.getTopState() != state) {
            fx.clearStack();
            fx.pushMenu(gametest::kServerSearchScreen);
        }
        CheckRows(fx);
    }
    return 0;
}
