#include "menus/LinkNatives.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "online/UrlOpener.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/StringTable.h"
#include "standin/LinkTable.h"
#include "standin/OnlineRooms.h"
#include "standin/VersionUpdater.h"

namespace {

// The privacy page's language codes by the settings' language index.
const char* const kPrivacyLanguages[] = {"en", "fr", "de", "it", "es", "ja", "ko", "zh", "pt", "ru"};

constexpr std::int32_t kOptionalUpdate = 2;
constexpr std::int32_t kRequiredUpdate = 3;

void OpenLink(std::int32_t kind)
{
    const Application* app = Application::s_instance;
    const LinkTable* links = app != nullptr ? app->GetLinkTable() : nullptr;
    if (links == nullptr)
        return;
    const std::string address = links->GetLink(kind);
    if (!address.empty())
        OpenUrlInBrowser(address, false);
}

} // namespace

namespace link_natives {

std::string FeedAddress(const std::string& address, std::uint32_t language)
{
    if (address.find("privacy-notice") == std::string::npos)
        return address;
    const std::size_t codes = sizeof kPrivacyLanguages / sizeof kPrivacyLanguages[0];
    return address + "?lang=" + kPrivacyLanguages[language < codes ? language : 0];
}

} // namespace link_natives

void NativeOpenTwitter(const vantle::FunctionCall&)
{
    OpenLink(LinkTable::kTwitter);
}

void NativeOpenFacebook(const vantle::FunctionCall&)
{
    OpenLink(LinkTable::kFacebookPage);
}

void NativeCommunitySite(const vantle::FunctionCall&)
{
    OpenLink(LinkTable::kCommunity);
}

void NativeOpenLeaderboards(const vantle::FunctionCall&)
{
    OpenLink(LinkTable::kLeaderboard);
}

void NativeOpenOrbnet(const vantle::FunctionCall&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    if (!Application::IsNetworkAvailable()) {
        app->ShowError(menuanswer::Localised(link_natives::kNoNetworkText));
        return;
    }
    app->SetInMenuSection(true);
    OnMainMenuSectionEntered();
    app->OpenOrbnetPage();
}

void NativeStartXPR(const vantle::FunctionCall&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    if (!Application::IsNetworkAvailable()) {
        app->ShowError(menuanswer::Localised(link_natives::kNoNetworkText));
        return;
    }
    UrlOpener::Open(Application::GetCrossPromotionAddress());
}

void NativeCustumerCare(const vantle::FunctionCall&)
{
    Application* app = Application::s_instance;
    if (app == nullptr)
        return;
    const std::string address = Application::GetCustomerCareAddress();
    if (Application::IsNetworkAvailable())
        UrlOpener::Open(address);
    else
        app->ShowSystemAlert("", menuanswer::Localised(link_natives::kCustomerCareOfflineText), "OK");
}

void NativeOpenURLFeed(const vantle::FunctionCall& fn)
{
    const GameSettings* settings = GameSettings::GetInstance();
    const std::uint32_t language = settings != nullptr ? settings->language : 0;
    OpenUrlInBrowser(link_natives::FeedAddress(NativeCall(fn).Text(0), language), false);
}

void NativeAppStoreUpdate(const vantle::FunctionCall&)
{
    if (Application* app = Application::s_instance)
        app->OpenStoreUpdateLink();
}

void NativeUpdateAvailable(const vantle::FunctionCall& fn)
{
    NativeCall(fn).ReturnNumber(VersionUpdater::GetInstance()->GetUpdateType());
}

void NativeMessageForUpdate(const vantle::FunctionCall& fn)
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    const char* message = updater->GetUpdateMessage();
    if (message == nullptr || message[0] == '\0') {
        const std::int32_t type = updater->GetUpdateType();
        message = type == kOptionalUpdate   ? menuanswer::Localised(link_natives::kOptionalUpdateText)
                  : type == kRequiredUpdate ? menuanswer::Localised(link_natives::kRequiredUpdateText)
                                            : "";
    }
    NativeCall(fn).ReturnText(message);
}
