// Network play, deep links and web pages, and the small services the
// application gives the rest of the game: identity and version texts,
// language, angle arithmetic and the menus' key navigation.
#include "shell/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Memory/CustomAlloc.h"
#include "brum/Console.h"
#include "online/PlatformServices.h"
#include "online/UrlOpener.h"
#include "platform/Network.h"
#include "records/AssignOwnedString.h"
#include "resources/AKLogger.h"
#include "resources/Angles.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "multiplayer/CWlanIPhone.h"
#include "shell/Gameplay.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "shell/iFPS.h"
#include "vantle/text/EditTextCharacter.h"
#include "zanith/video/IVideoDriver.h"

// Owned text, replaced only through SetRoomName here; AssignOwnedString manages the storage, so
// don't assign a literal to it directly.
char* Application::s_roomName = nullptr;
// Set by AutoStartGame and left set until ClearAutoStart. The host flag beside it has meaning only
// while this one is true.
bool Application::s_autoStartGame = false;
bool Application::s_autoStartGameHost = false;
std::int32_t Application::s_lastLobby = 0;
// Configuration: the social network's web host and this product's id there.
char Application::s_orbnetHost[64] = "https://orbnet.example.invalid";
char Application::s_orbnetProduct[32] = "0";
char Application::s_redirectHost[64] = "https://redirect.example.invalid";
char Application::s_redirectFrom[16] = "AKW";
char Application::s_xpr[16] = "AKW";
char Application::s_redirectOperator[16] = "LNX";
char Application::s_communitySite[96] = "https://community.example.invalid";
char Application::s_facebookPage[96] = "https://facebook.example.invalid/arkwarden";
char Application::s_twitterPage[96] = "https://twitter.example.invalid/arkwarden";
char Application::s_loginPrefillName[64] = "";

namespace {

const char g_version[32] = "1.0.0";
// Appended only by GetFullVersionText. The client id and the plain version text leave it out.
const char g_versionLetter[] = "c";

constexpr float kHalfPi = 1.5707964f;

} // namespace

// Network play.

void Application::CreateComms(std::int32_t mode, bool host, const char* serverName, std::uint16_t port,
                              std::int32_t extra)
{
    // The old transport goes before the arguments are looked at, so a call with an unsupported
    // mode, or with mode 2 and no network, still ends the current session and leaves m_transport
    // null.
    delete m_transport;
    m_transport = nullptr;
    if (mode != 0 && mode != 2)
        return;
    // Only mode 2 needs the network probe; mode 0 goes ahead without asking.
    if (mode == 2 && !IsNetworkAvailable())
        return;
    auto* transport = new CWlanIPhone(mode == 2);
    m_transport = transport;
    // A closed window or a signal ends the process at once (std::exit):
    // a peer of a match still hears this program leave, instead of waiting
    // out the link's time-out. Registered with the first transport, after
    // what the leave message uses was made, so that it is still there.
    static const bool tellsPeersOnExit = std::atexit([] {
        // The handler takes no captures and reads s_instance when the process exits, so it acts on
        // whichever transport is alive then, not on the one that was current at registration. The
        // static initialiser runs once, however many transports are created.
        if (Application* app = s_instance; app != nullptr && app->m_transport != nullptr)
            app->Shutdown(true);
    }) == 0;
    (void)tellsPeersOnExit;
    // Address, port and connection id go in together and before the start calls below. Without a
    // server name, port and extra are ignored.
    if (serverName != nullptr) {
        transport->SetServerAddress(serverName);
        transport->m_port = port;
        transport->m_onlineConnectionId = static_cast<std::uint32_t>(extra);
    }
    transport->GetDeviceName();
    if (host) {
        // A host that cannot open its match (no secret, no socket) has said
        // why in the log; there is no session.
        if (!transport->StartServer(true)) {
            delete m_transport;
            m_transport = nullptr;
            return;
        }
        // Only a host is marked connected here, and only once its server has started. A client
        // leaves this function without that mark.
        transport->m_connected = true;
    } else {
        transport->StartClient();
        transport->DiscoverServers();
    }
    // Both successful paths end here, so a new session begins with an empty queue.
    transport->ClearQueue();
}

void Application::DestroyComms()
{
    if (m_transport == nullptr)
        return;
    // The transport gets one last update before it is deleted. Logout skips this step and drops
    // the transport at once.
    m_transport->update();
    delete m_transport;
    m_transport = nullptr;
}

void Application::Logout()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "Application::Logout");
    delete m_transport;
    m_transport = nullptr;
}

bool Application::IsNetworkAvailable()
{
    // An installed probe replaces the platform's answer entirely; the platform is asked only when
    // the probe is null.
    return s_networkProbe != nullptr ? s_networkProbe() : brum::platform::IsNetworkAvailable();
}

bool Application::IsOnlineMode() const
{
    // A live transport decides by its own mode, so during a local match the answer is false even
    // if the online services are up. The services' flag counts only when there is no transport.
    if (m_transport != nullptr)
        return m_transport->m_mode == Comms::COMMS_MODE_ONLINE;
    return m_onlineServices.online;
}

bool Application::IsRankedOnlineMode() const
{
    const GameSettings* settings = GameSettings::GetInstance();
    // Without a settings object the answer is false, so callers need no null check of their own.
    return IsOnlineMode() && settings != nullptr && !settings->matchSettings.customGame;
}

bool Application::IsInNetworkSession() const
{
    if (m_transport == nullptr)
        return false;
    // A server counts as in session even with no peers. A client needs both a connection id other
    // than -1 and device 0 connected, so one that is still searching for a match answers false.
    if (m_transport->IsServer())
        return true;
    return m_transport->RequestConnectionId() != -1 && m_transport->IsDeviceConnected(0);
}

void Application::SetRoomName(const char* name) { AssignOwnedString(s_roomName, name); }

void Application::AutoStartGame(bool host, const char* roomName)
{
    // The room name is stored before the flag is raised, so the request is complete by the time
    // anything sees s_autoStartGame.
    SetRoomName(roomName);
    s_autoStartGame = true;
    s_autoStartGameHost = host;
    // A running match (state type 2 with a Gameplay instance) is asked to return to the main menu.
    // In any other state the flags simply wait.
    if (GetCurrentStateType() == 2 && Gameplay::s_instance != nullptr)
        Gameplay::s_instance->RequestMainMenu();
}

void Application::ClearAutoStart()
{
    // The room name is kept; only the request to start is withdrawn.
    s_autoStartGame = false;
    s_autoStartGameHost = false;
}

void Application::HandleDeepLink()
{
    // An unknown target leaves menu null, and the function then returns without changing the
    // post-login menu, pushing the login or creating the social links.
    const char* menu = nullptr;
    if (m_deepLinkTarget == "shop_multiplayer")
        menu = "menu_shop";
    else if (m_deepLinkTarget == "profile")
        menu = "menu_playerLobby";
    if (menu == nullptr)
        return;
    // The destination is recorded before the login menu is pushed, so it is already in place for
    // whatever the push runs.
    m_postLoginMenu = menu;
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->PushMenu("menu_login");
    CreateSocialLinks();
}

void Application::CreateSocialLinks()
{
    // Created on first use. Later calls keep the existing object, so this can be called
    // repeatedly.
    if (!m_socialLinks)
        m_socialLinks = std::make_unique<SocialLinks>();
}

std::string Application::GetOrbnetPageAddress()
{
    // The host is used as it stands and must not end in a slash, because the path begins with one.
    // Only the product id is a query value, so only it is encoded.
    return std::string(s_orbnetHost) + "/orbnetweb/index/index?lg=EN&QPI=" + UrlOpener::EncodeValue(s_orbnetProduct);
}

void Application::OpenOrbnetPage()
{
    brum::Println("Entering Application::GoToOrbnet()");
    UrlOpener::Open(GetOrbnetPageAddress());
}

void Application::OpenSupportPage() { OpenSupportLink(); }

void Application::OpenSocialPage() { OpenTwitterLink(); }

// Identity and version.

const char* Application::GetClientId()
{
    // The returned pointer stays valid, but the next call rewrites the same buffer, so copy the
    // text to keep it. Anything past 255 characters is cut off.
    static char clientId[256];
    std::snprintf(clientId, sizeof clientId, "%d:%d:%s:%s:%s", s_pid, s_qpi, g_version, s_platform, s_shop);
    // The console gets an escaped copy, so characters in the id are not read as markup; the
    // returned text stays unescaped.
    brum::Print("\n\n CLIENT ID = %s \n", brum::EscapeMarkup(clientId, sizeof clientId).c_str());
    return clientId;
}

const char* Application::GetVersionText()
{
    static char version[64];
    std::snprintf(version, sizeof version, "%s", g_version);
    return version;
}

const char* Application::GetFullVersionText()
{
    static char version[64];
    // With the values above, "1.0.0" and "c" give "1.0.0c". This buffer is separate from
    // GetVersionText's, so both results can be held at once.
    std::snprintf(version, sizeof version, "%s%s", g_version, g_versionLetter);
    return version;
}

// Language.

void Application::ChangeLanguage(std::int32_t language)
{
    // The table loads first because the style is chosen from the language the table reports
    // afterwards, not from the argument. With no table the argument is ignored and language 0 is
    // styled.
    if (m_stringTable != nullptr)
        m_stringTable->LoadLanguage(language);
    ApplyLanguageTextStyle();
}

void Application::ApplyLanguageTextStyle()
{
    ApplyLanguageTextStyle(m_stringTable != nullptr ? m_stringTable->GetLanguage() : 0);
}

void Application::ApplyLanguageTextStyle(std::int32_t language)
{
    // Japanese, Korean, Chinese and Russian glyphs are drawn smaller and closer.
    const bool compact = language == 5 || language == 6 || language == 7 || language == 9;
    // The other languages write explicit zeros, so switching from language 5 back to 0 undoes the
    // compact style.
    vantle::EditTextCharacter::setFontRescale(compact ? -3 : 0, compact ? -60.0f : 0.0f);
}

// Angles.

float Application::GetAngleDeltaDegrees(float a, float b) { return Angles::DeltaDegrees(a, b); }

float Application::GetAngleDelta(float a, float b) { return Angles::DeltaRadians(a, b); }

zanith::core::vector3df Application::GetAnglesDeltaDegrees(const zanith::core::vector3df& u,
                                                           const zanith::core::vector3df& v)
{
    // Each axis is compared on its own; no combined rotation is worked out.
    return {GetAngleDeltaDegrees(u.X, v.X), GetAngleDeltaDegrees(u.Y, v.Y), GetAngleDeltaDegrees(u.Z, v.Z)};
}

zanith::core::vector3df Application::GetAnglesDelta(const zanith::core::vector3df& u, const zanith::core::vector3df& v)
{
    return {GetAngleDelta(u.X, v.X), GetAngleDelta(u.Y, v.Y), GetAngleDelta(u.Z, v.Z)};
}

zanith::core::vector3df Application::InterpolateAnglesDegrees(const zanith::core::vector3df& u,
                                                              const zanith::core::vector3df& v, float t)
{
    // The delta is added to u, so it has to run from the first argument to the second. Neither t
    // nor the result is limited: t above 1 overshoots, and 350 with a delta of 20 at t = 0.5 gives
    // 360, not 0.
    const zanith::core::vector3df d = GetAnglesDeltaDegrees(u, v);
    return {u.X + t * d.X, u.Y + t * d.Y, u.Z + t * d.Z};
}

zanith::core::vector3df Application::InterpolateAngles(const zanith::core::vector3df& u,
                                                       const zanith::core::vector3df& v, float t)
{
    // Same arithmetic as the degree version, but both inputs must be in radians.
    const zanith::core::vector3df d = GetAnglesDelta(u, v);
    return {u.X + t * d.X, u.Y + t * d.Y, u.Z + t * d.Z};
}

float Application::GetSignedAngle(const zanith::core::vector3df& u, const zanith::core::vector3df& v,
                                  const zanith::core::vector3df& side)
{
    // Both vectors must have unit length for the dot product to be a cosine. The clamp absorbs
    // rounding: a dot of 1.0000001 would make acos return NaN.
    const float dot = std::clamp(u.X * v.X + u.Y * v.Y + u.Z * v.Z, -1.0f, 1.0f);
    const float angle = std::acos(dot);
    // The sign depends on u against side, not on v. With u = (1,0,0), v = (0,0,1) and side =
    // (1,0,0) the angle is pi/2 and u points along side, so the result is -pi/2. A u perpendicular
    // to side gives a positive angle.
    return u.X * side.X + u.Y * side.Y + u.Z * side.Z > 0.0f ? -angle : angle;
}

zanith::core::vector2df Application::DirectionToAngles(const zanith::core::vector3df& direction)
{
    // The height is measured against the horizontal length, so direction need not be normalised
    // and pitch stays within plus or minus pi/2.
    const float pitch = std::atan2(direction.Y, std::sqrt(direction.X * direction.X + direction.Z * direction.Z));
    // The quarter-turn shift puts yaw 0 on +Z; +X gives -pi/2. The result is not wrapped, so it
    // can go down to about -3pi/2.
    const float yaw = std::atan2(direction.Z, direction.X) - kHalfPi;
    return {pitch, yaw};
}

// Menus and key navigation.

std::string Application::MakeRootPath(const char* name) { return std::string("root.") + (name ? name : ""); }

void Application::ResetHudButtonState()
{
    m_hudButtonsShown = false;
    m_hudButtonsHidden = false;
    m_hudCounters[0] = 0;
    m_hudCounters[1] = 0;
}

void Application::OnHudNavigationKey(std::int32_t key)
{
    // Other keys return here and leave m_navigationHold untouched.
    if (key != 55 && key != 108 && key != 23)
        return;
    Gameplay* gameplay = Gameplay::s_instance;
    Hud* hud = gameplay != nullptr ? gameplay->m_hud : nullptr;
    // Command 32 is sent only while its element is active, but the hold below is released for an
    // accepted key either way, even with no match or HUD.
    if (hud != nullptr && hud->IsCommandElementActive(32))
        hud->SendCommand(32);
    m_navigationHold = false;
    brum::Print("om\n");
}

bool Application::IsHighResolutionTablet() const
{
    // The width must be exactly 2048, so the same screen reported with its shorter side as the
    // width answers false. A missing driver also answers false.
    return m_tabletResolution && m_driver != nullptr && m_driver->getScreenWidth() == 2048;
}
