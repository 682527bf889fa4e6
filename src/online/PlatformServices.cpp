/*
 * Routes link opening, alerts and network queries from online and menu code to Application,
 * UrlOpener and the brum dialog. The link getters build a query from Application's static
 * settings, RedirectLink puts the base in front, and OpenUrl tests the network before handing an
 * address to the opener. The alert hook is the one piece of state kept here.
 */
#include "online/PlatformServices.h"

#include "online/UrlOpener.h"
#include "platform/AppImpl.h"
#include "shell/Application.h"
#include "resources/StringTable.h"

#include <cstring>

namespace {

PlatformAlertShower g_alertShower = nullptr;

const char* LocalisedText(std::int32_t id)
{
    StringTable* strings = StringTable::GetInstance();
    const char* text = strings != nullptr ? strings->GetString(id) : nullptr;
    return text != nullptr ? text : "";
}

// The application shows the alert when there is one. Without it the text goes through
// StripAlertText first, and the stripped copy lives only until ShowPlatformAlert returns, so an
// installed shower must not keep the pointer.
void ShowNoNetworkAlert()
{
    const char* text = LocalisedText(kLinkNoNetworkAlertText);
    if (Application* app = Application::s_instance)
        app->ShowSystemAlert("", text, "OK");
    else
        ShowPlatformAlert("", Application::StripAlertText(text).c_str());
}

// A null setting is encoded as an empty value, because building a std::string from a null pointer
// is undefined.
std::string Encoded(const char* value) { return UrlOpener::EncodeValue(value != nullptr ? value : ""); }

// The base, "/redir/?" and the query; empty without a base.
std::string RedirectLink(const std::string& query)
{
    const std::string base = GetRedirectBase();
    return base.empty() ? std::string() : FormatRedirectLink(base + "/redir/?" + query, "", "");
}

} // namespace

const char* GetPlatformName() { return Application::GetServicePlatformName(); }

bool IsNetworkAvailable() { return Application::IsNetworkAvailable(); }

void OpenUrl(const std::string& url, bool /*inGame*/)
{
    if (url == "undefined")
        return;
    if (!IsNetworkAvailable()) {
        ShowNoNetworkAlert();
        return;
    }
    // The address may come from a downloaded file: the opener takes only
    // http and https and logs what it refuses.
    UrlOpener::Open(url);
}

void ShowPlatformAlert(const char* title, const char* message)
{
    if (g_alertShower != nullptr)
        g_alertShower(title, message);
    else
        brum::ShowAlert(title, message);
}

PlatformAlertShower SetPlatformAlertShower(PlatformAlertShower shower)
{
    const PlatformAlertShower previous = g_alertShower;
    g_alertShower = shower;
    return previous;
}

std::string FormatRedirectLink(const std::string& link, const std::string& /*first*/, const std::string& /*second*/)
{
    return link;
}

std::string GetRedirectBase()
{
    const std::string host = Application::s_redirectHost;
    if (host.empty())
        return host;
    // A host that already names a scheme is kept whole, so a second one is not put in front.
    if (host.find("://") != std::string::npos)
        return host;
    return "http://" + host;
}

std::string GetCrossPromotionLink()
{
    return RedirectLink("from=" + Encoded(Application::s_redirectFrom) + "&game=" + Encoded(Application::s_xpr) +
                        "&op=" + Encoded(Application::s_redirectOperator) + "&game_type=DM&lg=EN&emb=1");
}

std::string GetTwitterLink()
{
    return RedirectLink("from=" + Encoded(Application::s_xpr) + "&op=" + Encoded(Application::s_redirectOperator) +
                        "&game=" + Encoded(Application::s_xpr) + "&t=twitter");
}

std::string GetSupportLink()
{
    return RedirectLink("from=" + Encoded(Application::s_xpr) + "&op=" + Encoded(Application::s_redirectOperator) +
                        "&ctg=SUPPORT");
}

// Goes past OpenUrl and its alert. Without a redirect host the link is empty, and the opener
// refuses it.
void OpenCrossPromotionLink() { UrlOpener::Open(GetCrossPromotionLink()); }

void OpenTwitterLink() { OpenUrl(GetTwitterLink()); }

void OpenSupportLink() { OpenUrl(GetSupportLink()); }

bool IsGameCircleActive() { return false; }

void OnRateGameRequested() {}

void OnMainMenuSectionEntered() {}

void OnCredentialLogin(const std::string& /*userName*/, const std::string& /*password*/) {}

void OnLogout() {}

// Does nothing while no application instance exists.
void MarkMenuSectionOpen()
{
    if (Application* app = Application::s_instance)
        app->SetInMenuSection(true);
}
