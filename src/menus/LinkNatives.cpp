/*
 * Turns the menus' link and update calls into opened addresses or short answers. The social
 * natives share OpenLink, which asks the application's links for an address at the moment of the
 * call. The social network and cross-promotion natives test for a network first and show an error
 * without one, while the feed native opens an address given by the movie after FeedAddress has
 * completed it. The version natives only read the updater, and answer 0 or an empty text when
 * there is none.
 */
#include "menus/LinkNatives.h"

#include "menus/AnswerValues.h"
#include "menus/NativeCall.h"
#include "online/PlatformServices.h"
#include "online/SocialLinks.h"
#include "online/UrlOpener.h"
#include "online/VersionUpdater.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "resources/StringTable.h"

namespace {

// The privacy page's language codes by the settings' language index.
const char* const kPrivacyLanguages[] = {"en", "fr", "de", "it", "es", "ja", "ko", "zh", "pt", "ru"};

// Does nothing when there is no application, when it has no links, or when the address for this
// kind is empty.
void OpenLink(std::int32_t kind)
{
    const Application* app = Application::s_instance;
    const SocialLinks* links = app != nullptr ? app->GetSocialLinks() : nullptr;
    if (links == nullptr)
        return;
    const std::string address = links->GetLink(kind);
    if (!address.empty())
        OpenUrl(address);
}

} // namespace

namespace link_natives {

// With language 3, an address containing "privacy-notice" ends in "?lang=it"; with 10, one past
// the table, it ends in "?lang=en".
std::string FeedAddress(const std::string& address, std::uint32_t language)
{
    if (address.find("privacy-notice") == std::string::npos)
        return address;
    // The bound is taken from the table itself, so a code added there is accepted here without
    // another change.
    const std::size_t codes = sizeof kPrivacyLanguages / sizeof kPrivacyLanguages[0];
    return address + "?lang=" + kPrivacyLanguages[language < codes ? language : 0];
}

} // namespace link_natives

void NativeOpenTwitter(const vantle::FunctionCall&)
{
    OpenLink(SocialLinks::kTwitter);
}

void NativeOpenFacebook(const vantle::FunctionCall&)
{
    OpenLink(SocialLinks::kFacebookPage);
}

void NativeCommunitySite(const vantle::FunctionCall&)
{
    OpenLink(SocialLinks::kCommunity);
}

void NativeOpenLeaderboards(const vantle::FunctionCall&)
{
    OpenLink(SocialLinks::kLeaderboard);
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
    // The menu section is marked and entered before the page is opened. The offline path has
    // returned by now, so a failed attempt leaves the section as it was.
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
    OpenCrossPromotionLink();
}

void NativeCustumerCare(const vantle::FunctionCall&)
{
    OpenSupportLink();
}

void NativeOpenURLFeed(const vantle::FunctionCall& fn)
{
    const GameSettings* settings = GameSettings::GetInstance();
    const std::uint32_t language = settings != nullptr ? settings->language : 0;
    OpenUrl(link_natives::FeedAddress(NativeCall(fn).Text(0), language));
}

void NativeAppStoreUpdate(const vantle::FunctionCall&)
{
    if (Application* app = Application::s_instance)
        app->OpenStoreUpdateLink();
}

void NativeUpdateAvailable(const vantle::FunctionCall& fn)
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    NativeCall(fn).ReturnNumber(updater != nullptr ? updater->GetUpdateType() : 0);
}

void NativeMessageForUpdate(const vantle::FunctionCall& fn)
{
    const VersionUpdater* updater = VersionUpdater::GetInstance();
    // The local string keeps the characters alive while the answer is set from its pointer.
    const std::string text = updater != nullptr ? updater->GetUpdateText() : std::string();
    NativeCall(fn).ReturnText(text.c_str());
}
