/*
 * Turns the command strings of the movies into changes of the application's transport, the match
 * settings and the running match. OnMultiplayerCommand compares a command with one name after
 * another and either acts in place or calls a helper. A join runs through SearchLocalServers,
 * which makes a client transport, FindLocalServers, which looks for hosts on it, JoinLocalServer,
 * which connects to a chosen row, and CheckLocalConnection, which judges the result. Hosting makes
 * a host transport instead, and StartLocalGame then sends the start message through it. These
 * steps share the transport, s_timer, s_counter, s_subMenuState and m_listPage, so each one relies
 * on what the one before it left there.
 */
#include "menus/MenuBase.h"

#include <cstdint>
#include <cstring>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "multiplayer/CWlanIPhone.h"
#include "multiplayer/WorldSynchronizer.h"
#include "profile/PlayerProfileLocal.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/FlashMenu.h"
#include "shell/Gameplay.h"
#include "resources/StringTable.h"
#include "vantle/render/RenderFX.h"
#include "world/World.h"

// The older movies' local multiplayer screens: their buttons send commands
// that begin with "MP". A local match is hosted, searched for on the local
// network (one discovery broadcast at most every kDiscoveryPeriodMs, the
// list pruned every kBroadcastsPerPrune broadcasts) and joined from the
// server list's rows; the list pages through the transport's devices ten
// at a time.

namespace {

// Passed as the movie selector to both FindState and PushState, so the lookup and the push cover
// the same movies.
constexpr std::int32_t kMenuBaseMultiplayerEveryMovie = -2;
constexpr const char* kMenuBaseMultiplayerRowPrefix = "btn_server";
constexpr const char* kWaitingScreen = "menu_multiplayerwaiting";
constexpr const char* kLocalScreen = "menu_multiplayerlocal";
// The local match's start, sent to every peer.
constexpr std::uint8_t kStartMatchMessage = 8;
// The alerts of the Bluetooth entry and of a missing network.
constexpr std::int32_t kNoBluetoothText = 262356;
constexpr std::int32_t kNoNetworkText = 262357;
// s_subMenuState: a join asked for, its failure shown, the Bluetooth host.
constexpr std::int32_t kJoinRequested = 1;
constexpr std::int32_t kJoinFailed = 4;
constexpr std::int32_t kBluetoothHost = 6;

// An exact, case-sensitive match. strcmp needs two real strings, which is why OnMultiplayerCommand
// returns on a null command first.
bool MenuBaseMultiplayerIs(const char* command, const char* name) { return std::strcmp(command, name) == 0; }

Application* App() { return Application::s_instance; }
// Null before the application exists or while it has no transport, so callers test the result.
CWlanIPhone* MenuBaseMultiplayerTransport() { return App() != nullptr ? App()->m_transport : nullptr; }

const char* MenuBaseMultiplayerLocalised(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    return strings != nullptr ? strings->GetString(id) : "";
}

// A fresh local-network transport in place of the old one: a host that
// counts as connected, or a client that has sent one discovery broadcast.
// A closed session lets the old transport send what it still holds first.
void ReplaceTransport(bool host, bool closeFirst)
{
    // The old transport has to be closed before CreateComms puts the new one in its place.
    // Transport pointers fetched before this call must not be used after it.
    if (Application* app = App()) {
        if (closeFirst)
            app->DestroyComms();
        app->CreateComms(Comms::COMMS_MODE_LOCAL, host, nullptr, 0, 0);
    }
}

void ClearMatchNumber()
{
    if (MultiplayerMatchSettings* match = Gameplay::MatchSettings())
        match->leadingValue = 0;
}

// The state pushed on the movie that holds it, as the stack's own rows do.
void PushByName(const char* name)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr)
        menus->PushState(menus->FindState(name, kMenuBaseMultiplayerEveryMovie), kMenuBaseMultiplayerEveryMovie, true);
}

vantle::CharacterHandle FindInMovie(vantle::MenuFX* movie, const char* path)
{
    return movie != nullptr ? movie->find(path, movie->getRootMovieHandle()) : vantle::CharacterHandle();
}

// The row a join names: its last two characters as decimal digits give the
// row from 1, which must be a device of the transport's table. -1 otherwise.
std::int32_t JoinedDevice(const char* argument, const CWlanIPhone* transport)
{
    // For "btn_server07" the digits are '0' and '7', so row is 7 and the result is index 6,
    // provided at least 7 devices are listed. "btn_server00" gives row 0 and is refused, as is a
    // name ending in a single digit, such as "btn_server7".
    const std::size_t length = std::strlen(argument);
    if (length < 2)
        return -1;
    const char tens = argument[length - 2];
    const char units = argument[length - 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return -1;
    const std::int32_t row = 10 * (tens - '0') + (units - '0');
    // A missing transport counts as 0 devices, so no row passes the range test. JoinLocalServer
    // relies on this: an index of 0 or more means its transport is not null.
    const std::int64_t devices = transport != nullptr ? transport->GetDevicesCount() : 0;
    return row >= 1 && row <= devices ? row - 1 : -1;
}

void StopMatch()
{
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer == nullptr)
        return;
    // The match is stopped locally in every case. The stop request is sent only by the host or
    // where there is no local player index (-1).
    synchronizer->StopMatch();
    if (synchronizer->GetLocalPlayerIndex() == -1 || WorldSynchronizer::IsMatchHost())
        synchronizer->SendStopMatchRequest();
}

// With unlessScoreBoard set, the armory stays closed while the in-game score is shown;
// MPOpenWeaponsSelector asks for that and MPShowWeaponSelector does not.
void OpenArmory(bool unlessScoreBoard)
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return;
    const Hud* hud = gameplay->m_hud;
    if (unlessScoreBoard && hud != nullptr && hud->IsInGameScoreShown())
        return;
    gameplay->OpenArmory();
}

void CommitSuicide()
{
    const Gameplay* gameplay = Gameplay::s_instance;
    World* world = gameplay != nullptr ? gameplay->m_world : nullptr;
    // The cast yields null for a main character that is not a Character, and nothing happens then.
    // The player is passed as their own killer.
    auto* player = world != nullptr ? dynamic_cast<Character*>(world->m_mainCharacter) : nullptr;
    if (player != nullptr)
        player->Kill(player, true);
}

} // namespace

void MenuBase::StartLocalGame()
{
    // The size is read again after each pop, so the loop ends only when the stack is empty,
    // whatever its depth was.
    if (owner != nullptr)
        while (owner->getStackSize() > 0)
            owner->popMenu();
    if (GameSettings* settings = GameSettings::GetInstance())
        settings->currentDifficulty = settings->selectedDifficulty;
    ClearMatchNumber();
    // Without a transport there is nobody to tell.
    if (CWlanIPhone* transport = MenuBaseMultiplayerTransport())
        transport->SendMessage(&kStartMatchMessage, 1, Comms::kAllDevices, true);
}

void MenuBase::SearchLocalServers()
{
    m_listPage = 0;
    ReplaceTransport(false, false);
    // A zero time makes the whole clock value count as elapsed, so FindLocalServers need not wait
    // a period from this moment. The full counter gives the new transport a complete round of
    // broadcasts before its list is pruned.
    s_timer = 0;
    s_counter = kBroadcastsPerPrune;
}

void MenuBase::FindLocalServers()
{
    CWlanIPhone* transport = MenuBaseMultiplayerTransport();
    // Discovery pauses while a connection is being made or is up.
    if (transport == nullptr || transport->m_connecting || transport->m_connected)
        return;
    // An elapsed time of exactly kDiscoveryPeriodMs is still too early; it has to be exceeded. The
    // command may therefore arrive as often as the movie likes.
    if (transport->Now() - static_cast<std::uint64_t>(s_timer) <= kDiscoveryPeriodMs)
        return;
    transport->DiscoverServers();
    s_timer = static_cast<std::int64_t>(transport->Now());
    // Counts down from kBroadcastsPerPrune; the broadcast that brings it to 0 prunes the list,
    // refills the counter and refreshes the more-rooms flag, since the number of devices may have
    // changed.
    if (--s_counter <= 0) {
        transport->UpdateServerDiscoveredList();
        s_counter = kBroadcastsPerPrune;
        UpdateMoreRoomsFlag();
    }
}

void MenuBase::JoinLocalServer(const char* argument)
{
    CWlanIPhone* transport = MenuBaseMultiplayerTransport();
    const std::int32_t device = JoinedDevice(argument, transport);
    if (device < 0) {
        // The waiting screen's connection check reports the failure.
        AKLogger::Log(AKLP_MENU, 2, "MenuBase::OnCommand MPWFJoin: no server row \"%.256s\"", argument);
    } else {
        // The chosen server has to be in slot 0, because both Connect here and
        // CheckLocalConnection use device 0. Row "03", for example, is index 2, is moved to the
        // front and is then connected to as 0.
        transport->MoveDeviceToFront(static_cast<std::uint32_t>(device));
        if (transport->GetDevice(0) != nullptr)
            transport->Connect(0);
    }
    PushByName(kWaitingScreen);
    FindInMovie(owner, kWaitingScreen).gotoAndPlay("ClientConnecting");
    // Replaces a kJoinFailed left by an earlier attempt; otherwise CheckLocalConnection would
    // return at once and never judge this join.
    s_subMenuState = kJoinRequested;
}

void MenuBase::CheckLocalConnection()
{
    // The failure is shown once per join: later checks stop here, so "ClientFailed" is not
    // restarted each time.
    if (s_subMenuState == kJoinFailed)
        return;
    const CWlanIPhone* transport = MenuBaseMultiplayerTransport();
    if (transport != nullptr && transport->m_connected && transport->GetDevice(0) != nullptr)
        return;
    FindInMovie(owner, kWaitingScreen).gotoAndPlay("ClientFailed");
    s_subMenuState = kJoinFailed;
}

void MenuBase::OnMultiplayerCommand(const char* command, const char* argument)
{
    if (command == nullptr)
        return;
    // The handlers measure, log and store the argument as a string, so a missing one becomes
    // empty.
    if (argument == nullptr)
        argument = "";
    Application* app = App();
    // Fetched once for the whole chain. The branches that call ReplaceTransport make this pointer
    // stale and must not use it afterwards.
    CWlanIPhone* transport = MenuBaseMultiplayerTransport();

    if (MenuBaseMultiplayerIs(command, "MPUnlockAllRanks") || MenuBaseMultiplayerIs(command, "MPUnlockOneRank") ||
        MenuBaseMultiplayerIs(command, "MPAddKill") || MenuBaseMultiplayerIs(command, "MPAddDeath") ||
        MenuBaseMultiplayerIs(command, "MPAddHeadshot")) {
        // Accepted; these screens' debug rows have no effect.
    } else if (MenuBaseMultiplayerIs(command, "MPOpenWeaponsSelector")) {
        OpenArmory(true);
    } else if (MenuBaseMultiplayerIs(command, "MPStopMatch")) {
        StopMatch();
    } else if (MenuBaseMultiplayerIs(command, "MPSetMultiName")) {
        if (GameSettings* settings = GameSettings::GetInstance())
            settings->SetPlayerName(argument);
    } else if (MenuBaseMultiplayerIs(command, "MPShowWeaponSelector")) {
        OpenArmory(false);
    } else if (MenuBaseMultiplayerIs(command, "MPBluetooth")) {
        // Bluetooth play is not offered.
        if (app != nullptr)
            app->ShowSystemAlert("", MenuBaseMultiplayerLocalised(kNoBluetoothText), "OK");
        if (owner != nullptr)
            owner->clearFocus(0);
    } else if (MenuBaseMultiplayerIs(command, "MPSetHasBluetooth")) {
        if (clip.isValid())
            clip.setMember("_allowBluetooth", vantle::ASValue("false"));
    } else if (MenuBaseMultiplayerIs(command, "MPBTStartGame")) {
        StartLocalGame();
    } else if (MenuBaseMultiplayerIs(command, "MPBTSearch")) {
        m_listPage = 0;
    } else if (MenuBaseMultiplayerIs(command, "MPBTJoin") || MenuBaseMultiplayerIs(command, "MPBTStopJoining") ||
               MenuBaseMultiplayerIs(command, "MPBTHostWaiting")) {
        // Accepted; there is no Bluetooth transport.
    } else if (MenuBaseMultiplayerIs(command, "MPBTHost")) {
        s_subMenuState = kBluetoothHost;
    } else if (MenuBaseMultiplayerIs(command, "MPLocalWiFi")) {
        if (!Application::IsNetworkAvailable()) {
            if (app != nullptr)
                app->ShowSystemAlert("", MenuBaseMultiplayerLocalised(kNoNetworkText), "OK");
            if (owner != nullptr)
                owner->clearFocus(0);
        } else {
            PushByName(kLocalScreen);
            const GameSettings* settings = GameSettings::GetInstance();
            if (PlayerProfileLocal* profile = settings != nullptr ? settings->GetLocalProfile() : nullptr)
                profile->m_hubData = 0;
        }
    } else if (MenuBaseMultiplayerIs(command, "MPWFHost")) {
        ReplaceTransport(true, false);
        ClearMatchNumber();
    } else if (MenuBaseMultiplayerIs(command, "MPWFJoin")) {
        JoinLocalServer(argument);
    } else if (MenuBaseMultiplayerIs(command, "MPWFStopJoining")) {
        // Leaves a client transport behind, so the search can go on. Unlike SearchLocalServers, it
        // keeps the list page, the timer and the prune counter.
        ReplaceTransport(false, true);
    } else if (MenuBaseMultiplayerIs(command, "MPWFClientWaiting")) {
        CheckLocalConnection();
    } else if (MenuBaseMultiplayerIs(command, "MPWFFindServer")) {
        FindLocalServers();
    } else if (MenuBaseMultiplayerIs(command, "MPWFSearch")) {
        SearchLocalServers();
    } else if (MenuBaseMultiplayerIs(command, "MPWFUpdateRooms")) {
        if (transport != nullptr) {
            // An explicit refresh prunes and broadcasts at once, without the period test of
            // FindLocalServers and without touching s_timer or s_counter.
            transport->UpdateServerDiscoveredList();
            transport->DiscoverServers();
        }
    } else if (MenuBaseMultiplayerIs(command, "MPWFUpdateCurrentPage") ||
               MenuBaseMultiplayerIs(command, "MPBTUpdateCurrentPage")) {
        if (transport != nullptr) {
            // The list may have shrunk since the page was chosen. With ten rows a page, page 2
            // starts at device 20: it stays with 21 devices and falls back to page 0 with 20. The
            // product is taken in 64 bits so a large page number cannot overflow.
            if (std::int64_t{m_listPage} * kServerRows >= transport->GetDevicesCount() || m_listPage < 0)
                m_listPage = 0;
            ShowServerPage(argument, m_listPage, kMenuBaseMultiplayerRowPrefix);
        }
    } else if (MenuBaseMultiplayerIs(command, "MPWFGetMoreRooms") ||
               MenuBaseMultiplayerIs(command, "MPBTGetMoreRooms")) {
        if (transport != nullptr) {
            // With 25 devices the pages go 0, 1, 2 and back to 0, since 10 and 20 are within 25
            // but 30 is not. If both counts are 20, page 1 still steps to page 2, and the next
            // page update returns it to 0.
            const bool more = m_listPage >= 0 && (std::int64_t{m_listPage} + 1) * kServerRows <=
                                                     static_cast<std::int64_t>(transport->CountDevices());
            m_listPage = more ? m_listPage + 1 : 0;
        }
    } else if (MenuBaseMultiplayerIs(command, "MPORBNETP2P")) {
        if (FlashMenu* menu = FlashMenu::s_instance)
            menu->RequestThirdMenu();
    } else if (MenuBaseMultiplayerIs(command, "MPLoadSettings")) {
        // Writes the stored settings into the root variables that MPSaveSettings reads back. It
        // has to run before the player edits and saves, because a variable the movie lacks is
        // saved as 0 or false.
        LoadMultiplayerSettings();
    } else if (MenuBaseMultiplayerIs(command, "MPSaveSettings")) {
        // Saving sets the game mode, resets the match values to defaults and only then applies the
        // movie's values; a reset placed later would wipe the player's choices. A map index
        // without a world leaves the stored world as it was, while the rest is still saved.
        SaveMultiplayerSettings();
    } else if (MenuBaseMultiplayerIs(command, "MPEditSettings")) {
        // Acts only in a multiplayer game, where it clears the end-of-match timer; outside one it
        // does nothing.
        EditMultiplayerSettings();
    } else if (MenuBaseMultiplayerIs(command, "MPCommitSuicide")) {
        CommitSuicide();
    }
}
