#include "menus/MenuManager.h"

#include <cctype>
#include <cstring>
#include <string>

#include "brum/Console.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "resources/YoxFileStream.h"
#include "shell/Application.h"
#include "resources/StringTable.h"
#include "menus/AvatarsManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/CTextureManager.h"
#include "vantle/player/loadIntoTarget.h"

// The movie player's host callbacks: a movie's font is a TrueType file of
// the resource index chosen by the language, a movie file is the resource
// of its base name, and the player's lines go to the game's log.

namespace {

// The string table's languages that have fonts of their own.
constexpr std::int32_t kMenuManagerHostJapanese = 5;
constexpr std::int32_t kKorean = 6;
constexpr std::int32_t kMenuManagerHostChinese = 7;
constexpr std::int32_t kRussian = 9;

// The index's lookup form of a file name: its ASCII capitals in lower case,
// '.' and ' ' as '_'.
std::string MenuManagerHostLookupName(std::string name)
{
    FileManager::NormalizeName(name.data());
    return name;
}

std::int32_t FindResource(const std::string& name)
{
    return FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
}

std::int32_t Language()
{
    const StringTable* strings = StringTable::GetInstance();
    return strings ? strings->GetLanguage() : 0;
}

// The font of a language with fonts of its own (the console, when it is
// on, names it); false for the others.
bool LanguageFont(std::string& name, std::int32_t& id)
{
    struct Choice
    {
        std::int32_t language;
        const char* font;
        std::int32_t id;
        const char* line;
    };
    static const Choice kChoices[] = {
        {kMenuManagerHostJapanese, "cezanneprodb_ttf", 4, "\n\n JAPANESE \n\n"},
        {kMenuManagerHostChinese, "wqyzenhei_ttf", 8, "\n\n CHINESE \n\n"},
        {kKorean, "nanumgothic_ttf", 7, "\n\n KOREAN \n\n"},
        {kRussian, "komatunap_ttf", 6, "\n\n RUSSIAN \n\n"},
    };
    // The language is asked anew for each choice.
    for (const Choice& choice : kChoices)
        if (Language() == choice.language) {
            brum::Print("%s", choice.line);
            name = choice.font;
            id = choice.id;
            return true;
        }
    return false;
}

} // namespace

bool MenuManager::getFontFile(const vantle::String& fontName, FontFile* file)
{
    std::string name = MenuManagerHostLookupName(std::string(fontName.c_str()) + ".ttf");
    std::int32_t id = FindResource(name);
    // The index's places of the default font and of the fallback font,
    // which serves every script.
    constexpr std::int32_t kDefaultFontId = 5;
    constexpr std::int32_t kFallbackFontId = 8;
    if (id == kDefaultFontId) {
        name = "agency_fb_ttf";
        id = 1;
        LanguageFont(name, id);
    } else if (id == kFallbackFontId || id == -1) {
        name = "wqyzenhei_ttf";
        id = kFallbackFontId;
    } else {
        LanguageFont(name, id);
    }
    // Marks the resource as used; the path itself is not needed.
    Application::GetResourcePath(id);
    const std::size_t suffix = name.find("_ttf");
    if (suffix != std::string::npos)
        name.replace(suffix, 4, ".ttf");
    // Inside the data folder, where the player's providers look for it.
    if (file)
        file->fileName = vantle::String(("data/2d/fonts/" + name).c_str());
    return true;
}

brum::IOStream* MenuManager::openFile(const char* fileName)
{
    // Names come from movies too: nothing outside the data folder.
    if (!fileName || !vantle::isContainedPath(fileName)) {
        AKLogger::Log(AKLP_MENU, 0, "error: refused file name '%s'\n", fileName ? fileName : "");
        return nullptr;
    }
    const std::string name = fileName;
    // A stored name of the archives is opened as it is.
    if (name.find(".sobfs") != std::string::npos)
        return new YoxFileStream(fileName);
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    for (char& c : base)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A base name and its "_HD" form fit in 63 characters; a longer name
    // is refused rather than cut to another file's name.
    constexpr std::size_t kLongestName = 63;
    if (base.size() > kLongestName) {
        AKLogger::Log(AKLP_MENU, 0, "error: file name '%s' is too long\n", fileName);
        return nullptr;
    }
    // The high-definition menus open a movie's "_HD" variant when the index
    // has one.
    std::int32_t id = -1;
    const std::size_t dot = base.find('.');
    if (Application::s_flashHD && dot != std::string::npos) {
        const std::string hd = base.substr(0, dot) + "_HD." + base.substr(dot + 1);
        if (hd.size() <= kLongestName)
            id = FindResource(MenuManagerHostLookupName(hd));
    }
    if (id < 0)
        id = FindResource(MenuManagerHostLookupName(base));
    // The resource's stored name ("data/%u.sobfs") for the kinds the
    // archives hold plain; a file the content keeps compressed opens by its
    // path, which the stream turns into its compressed stored name.
    const char* path = id >= 0 ? Application::GetResourcePath(id) : nullptr;
    if (!path || !*path)
        return nullptr;
    return new YoxFileStream(path);
}

std::string MenuManager::ImageVariantName(const char* imageName, std::uint32_t screenWidth)
{
    if (imageName == nullptr)
        return {};
    const std::string path = imageName;
    const std::size_t slash = path.find_last_of('/');
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // "icon.tga" is "icon_hd_tga" on a screen of 512 pixels or more, else
    // "icon_ld_tga"; the images of the weapons, grenades, supports and perks
    // have only their HD variant.
    std::string name = base;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const std::size_t dot = name.find('.'); dot != std::string::npos)
        name[dot] = '_';
    const std::size_t kind = name.find("_tga");
    if (kind == std::string::npos)
        return {};
    const bool onlyHd = base.rfind("support_", 0) == 0 || base.rfind("grenade_", 0) == 0 ||
                        base.rfind("weapon_", 0) == 0 || base.rfind("perk_", 0) == 0;
    name.replace(kind, std::string::npos, onlyHd || screenWidth >= 512 ? "_hd_tga" : "_ld_tga");
    return name;
}

boost::intrusive_ptr<zanith::video::ITexture> MenuManager::getImage(const char* imageName, ImageRequest*)
{
    if (imageName == nullptr)
        return nullptr;
    // Player pictures come from the avatar manager, by the name without its
    // folders.
    const char* slash = std::strrchr(imageName, '/');
    const char* baseName = slash != nullptr ? slash + 1 : imageName;
    if (std::strncmp(baseName, "avatar_", 7) == 0) {
        const Application* app = Application::s_instance;
        return app != nullptr && app->m_avatars != nullptr ? app->m_avatars->GetAvatarTexture(baseName) : nullptr;
    }
    zanith::video::CTextureManager* textures = m_driver ? m_driver->getTextureManager() : nullptr;
    const std::string name = ImageVariantName(imageName, m_driver ? m_driver->getScreenWidth() : 0);
    if (textures == nullptr || name.empty())
        return nullptr;

    // The movies' images load without the driver's feature 1, which is
    // restored as it was.
    const bool featureOn = (m_driver->getFeatures() & 1u) != 0;
    m_driver->setFeatureEnabled(1, false);
    boost::intrusive_ptr<zanith::video::ITexture> texture = textures->getTexture(name.c_str());
    if (texture) {
        // A separate alpha image, "<name>_alpha_tga", goes with it when the
        // index has one.
        std::string alpha = texture->getName();
        alpha = alpha.substr(0, alpha.find_last_of('_') == std::string::npos ? alpha.size() : alpha.find_last_of('_')) +
                "_alpha_tga";
        if (FindResource(alpha) >= 0)
            if (boost::intrusive_ptr<zanith::video::ITexture> companion = textures->getTexture(alpha.c_str()))
                texture->setAlphaTexture(companion, 0);
    }
    m_driver->setFeatureEnabled(1, featureOn);
    return texture;
}

void MenuManager::log(int, const char* text)
{
    // The player's text is an argument, never the format.
    AKLogger::Log(AKLP_MENU, 0, "%s", text ? text : "");
}
