/*
 * Finds out once whether an update is offered and supplies the text and store link for prompting
 * the player. Start drives it: CheckForUpdate settles the type and creates the request and the
 * fetcher, then SendDeviceInfo reports the language. The message getters test the fetcher's state
 * on each call, and GetUpdateText falls back to a built-in text for types 2 and 3 until a message
 * can be read. The parsing and the language mapping are static and keep no state.
 */
#include "online/VersionUpdater.h"

#include "menus/AnswerValues.h"
#include "online/FriendInfo.h"
#include "online/HttpPostRequest.h"
#include "online/PlatformServices.h"
#include "online/UrlOpener.h"
#include "orrel/Orrel.h"
#include "orrel/Vardis.h"
#include "settings/GameSettings.h"
#include "shell/Application.h"
#include "shell/AssetFetcher.h"
#include "resources/StringTable.h"
#include "webmoor/Json.h"

namespace {

// The game's language index by the portal's language number.
const std::int32_t kGameLanguages[] = {0, 1, 2, 4, 3, 5, 9, 6, 7, 8};

constexpr std::int32_t kLanguageNotChosen = 10;

} // namespace

VersionUpdater::VersionUpdater() = default;

// The owned types are only declared in the header, so their deletion has to be compiled here.
VersionUpdater::~VersionUpdater()
{
    m_ping.reset();
    m_messages.reset();
}

bool VersionUpdater::Start()
{
    if (m_started)
        return true;
    // Set before the layer is tested, so a first call without an initialised layer uses up the one
    // check; later calls do nothing.
    m_started = true;
    if (!orrel::Orrel::IsInitialized())
        return true;
    CheckForUpdate();
    SendDeviceInfo();
    return true;
}

void VersionUpdater::CheckForUpdate()
{
    orrel::Orrel* layer = orrel::Orrel::GetInstance();
    std::string status;
    if (IsNetworkAvailable()) {
        if (orrel::Vardis* locator = layer != nullptr ? layer->GetVardis() : nullptr)
            status = locator->GetStatus();
    }
    // Any other status, or the empty one left without network or locator, keeps the type; from
    // kNotChecked the visit and the download below still go ahead.
    if (status == "optional") {
        m_updateType = kOptionalUpdate;
    } else if (status == "required") {
        m_updateType = kRequiredUpdate;
    } else if (status == "none") {
        m_updateType = kNoUpdate;
        return;
    } else if (m_updateType == kNoUpdate) {
        return;
    }

    // Without a redirect host there is nothing to visit.
    const std::string link = GetStoreLink();
    if (!link.empty()) {
        const Application* app = Application::s_instance;
        m_ping = std::make_unique<HttpPostRequest>(
            app != nullptr ? app->m_onlineServices.GetWebmoor() : webmoor::Webmoor(), link);
    }
    m_messages = std::make_unique<AssetFetcher>(kMessagesAsset);
}

void VersionUpdater::SendDeviceInfo()
{
    // Only the language is filled in; the other fields go out as DeviceInfo's defaults.
    orrel::DeviceInfo device;
    if (const StringTable* strings = StringTable::GetInstance())
        device.language = strings->GetLanguageCode();
    if (orrel::Orrel* layer = orrel::Orrel::GetInstance())
        layer->SetDeviceInfo(device.model, device.carrier, device.country, device.language);
}

std::string VersionUpdater::GetUpdateMessage(std::uint32_t type) const
{
    if (!AssetFetcher::IsSucceeded(m_messages.get()))
        return std::string();
    const std::int32_t size = m_messages->GetSize();
    // A negative size would turn into a huge one in the cast below.
    if (size < 0)
        return std::string();
    return ReadUpdateMessage(m_messages->GetData(), static_cast<std::size_t>(size), type, GetMessageLanguage());
}

std::string VersionUpdater::GetUpdateText() const
{
    const std::string message = GetUpdateMessage();
    if (!message.empty())
        return message;
    if (m_updateType == kOptionalUpdate)
        return menuanswer::Localised(kOptionalUpdateText);
    if (m_updateType == kRequiredUpdate)
        return menuanswer::Localised(kRequiredUpdateText);
    return std::string();
}

// The operator setting is percent-encoded so that an '&' or '=' in it cannot start another
// parameter of the link.
std::string VersionUpdater::GetStoreLink()
{
    const std::string base = GetRedirectBase();
    if (base.empty())
        return base;
    // The capital words are placeholders that travel as written, and the
    // empty pair between the two '&' belongs to the link.
    return FormatRedirectLink(base + "/redir/?from=FROMGAME&op=" + UrlOpener::EncodeValue(Application::s_redirectOperator) +
                                  "&&game=FROMGAME&ver=VERSION&lg=LANG&country=COUNTRY&d=DEVICE&f=FIRMWARE&udid=UDIDPHONE",
                              "", "");
}

void VersionUpdater::OpenStore() const { OpenUrl(GetStoreLink()); }

std::string VersionUpdater::ReadUpdateMessage(const void* bytes, std::size_t size, std::uint32_t type,
                                              std::int32_t language)
{
    // Types other than 2 and 3 have no key and end in an empty text.
    const char* key = type == kOptionalUpdate ? "update_optional" : type == kRequiredUpdate ? "update_mandatory" : nullptr;
    if (bytes == nullptr || key == nullptr)
        return std::string();
    webmoor::Json::Value messages;
    if (!webmoor::IsOperationSuccess(webmoor::ParseJson(std::string(static_cast<const char*>(bytes), size), messages)) ||
        !messages.isArray())
        return std::string();
    for (Json::ArrayIndex i = 0; i < messages.size(); ++i) {
        const webmoor::Json::Value element = webmoor::GetJsonElement(messages, i);
        if (!element.isObject())
            continue;
        // Portal numbers are translated before comparing: language 4 matches a "lang_id" of 3. A
        // number outside the table reads as 0, so such an element counts as a message for language
        // 0.
        if (GetGameLanguage(webmoor::JsonInt(webmoor::GetJsonMember(element, "lang_id"))) != language)
            continue;
        // The first element of the language decides, even when its text is empty; GetUpdateText
        // then uses the built-in text.
        return FriendInfo::Cut(webmoor::JsonText(webmoor::GetJsonMember(element, key)), kMaxMessageBytes);
    }
    return std::string();
}

std::int32_t VersionUpdater::GetGameLanguage(std::int32_t portalLanguage)
{
    const std::int32_t count = static_cast<std::int32_t>(sizeof kGameLanguages / sizeof kGameLanguages[0]);
    return portalLanguage >= 0 && portalLanguage < count ? kGameLanguages[portalLanguage] : 0;
}

std::int32_t VersionUpdater::GetMessageLanguage()
{
    const GameSettings* settings = GameSettings::GetInstance();
    if (settings != nullptr && settings->language != static_cast<std::uint32_t>(kLanguageNotChosen))
        return static_cast<std::int32_t>(settings->language);
    // The device can report 10 as well; no table entry gives 10, so no element would match it, and
    // language 0 is used instead.
    const std::int32_t device = Application::GetDeviceLanguage();
    return device == kLanguageNotChosen ? 0 : device;
}
