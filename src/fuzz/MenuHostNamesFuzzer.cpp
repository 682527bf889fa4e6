// Puts arbitrary names (cut at the first zero), as movies ask for them,
// through the menu host's file and font callbacks over a small resource
// index: a file opens only inside the data folder, a font's file is always
// one of the data folder's fonts, an image's variant name stays the name's
// own, and nothing reads or writes past a name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "brum/Stream.h"
#include "contentkit/ResourceFiles.h"
#include "menus/MenuManager.h"
#include "resources/FileManager.h"
#include "vantle/core/String.h"
#include "vantle/player/loadIntoTarget.h"

namespace {

FileManager& Index()
{
    static FileManager index;
    static const bool loaded = [] {
        const contentkit::Bytes bytes = contentkit::BuildResArray({{"data/menus/menu.swf", "menu_swf"},
                                                                   {"data/menus/menu_hd.swf", "menu_hd_swf"},
                                                                   {"data/2d/fonts/agency_fb.ttf", "agency_fb_ttf"}});
        return index.Load(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    }();
    (void)loaded;
    return index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FileManager::s_mgr = &Index();
    static MenuManager host;
    const std::string name(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

    std::unique_ptr<brum::IOStream> file(host.openFile(name.c_str()));
    if (file != nullptr && !vantle::isContainedPath(name.c_str()))
        std::abort();

    // An image's variant is the name's own letters with the screen's suffix.
    const std::string image = MenuManager::ImageVariantName(name.c_str(), size);
    if (!image.empty() && image.size() > name.size() + 4)
        std::abort();
    if (host.getImage(name.c_str(), nullptr) != nullptr)
        std::abort();

    MenuManager::FontFile font;
    if (!host.getFontFile(vantle::String(name.c_str()), &font))
        std::abort();
    const std::string chosen = font.fileName.c_str();
    if (chosen.rfind("data/2d/fonts/", 0) != 0 || chosen.find("..") != std::string::npos ||
        chosen.find('/', std::strlen("data/2d/fonts/")) != std::string::npos)
        std::abort();
    return 0;
}
