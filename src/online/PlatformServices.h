#pragma once

#include <cstdint>
#include <string>

// The free functions through which the online and menu code reach the
// platform: its name, the network test, the browser, the alert dialog, the
// maker's redirect links and the hooks that have nothing to do on this
// platform. Every web address goes through the checked opener (UrlOpener):
// anything but an absolute http or https address is not opened and is
// logged. Main thread only.

// The localised texts shown when a link needs the network.
constexpr std::int32_t kLinkNoNetworkText = 262357;
constexpr std::int32_t kLinkNoNetworkAlertText = 262358;

// "linux": the platform name the online client is given.
const char* GetPlatformName();
// Whether a network interface other than loopback is up (the application's
// network test, which tests can replace).
bool IsNetworkAvailable();

// Opens a web address in the browser. "undefined" does nothing; without the
// network the platform alert (empty title, text 262358, button "OK") is shown
// instead. The flag is not used on this platform.
void OpenUrl(const std::string& url, bool inGame = false);

// The framework's alert dialog with a title and a message.
void ShowPlatformAlert(const char* title, const char* message);
// What shows the alert in place of the framework's dialog (tests); null puts
// the dialog back. Answers the one it replaces (null for the dialog).
using PlatformAlertShower = void (*)(const char* title, const char* message);
PlatformAlertShower SetPlatformAlertShower(PlatformAlertShower shower);

// A redirect link for this platform: the template as it is.
std::string FormatRedirectLink(const std::string& link, const std::string& first, const std::string& second);

// The base of the maker's redirect links: the redirect host setting, with
// "http://" in front when it names no scheme; empty when the setting is.
std::string GetRedirectBase();
// The redirect links of the cross-promotion page, the maker's page on the
// short-message network and the customer support, their codes
// percent-encoded; empty without a redirect host.
std::string GetCrossPromotionLink();
std::string GetTwitterLink();
std::string GetSupportLink();

// Opens the cross-promotion page at once: its callers test the network first
// and say so themselves when there is none.
void OpenCrossPromotionLink();
// Open their page while the network is up, else show the alert as OpenUrl
// does.
void OpenTwitterLink();
void OpenSupportLink();

// The achievement service of another platform is never active here.
bool IsGameCircleActive();
// Hooks with nothing to do on this platform: the rate-the-game answer, the
// player leaving the main menu for a section, a login of the game's own
// accounts and a logout.
void OnRateGameRequested();
void OnMainMenuSectionEntered();
void OnCredentialLogin(const std::string& userName, const std::string& password);
void OnLogout();
// Sets the application's flag that a main-menu section is open.
void MarkMenuSectionOpen();
