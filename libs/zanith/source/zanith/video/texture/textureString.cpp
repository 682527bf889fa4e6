#include "zanith/video/texture/textureString.h"

#include "brum/Fs.h"
#include "zanith/os/Printer.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace video {

boost::intrusive_ptr<ITexture> getTextureFromString(const std::string& text,
                                                    const boost::intrusive_ptr<IVideoDriver>& driver)
{
    if (!driver || text.empty())
        return nullptr;
    CTextureManager* manager = driver->getTextureManager();
    if (!manager)
        return nullptr;
    const std::size_t separator = text.find(';');
    const std::string fileName = separator == std::string::npos ? text : text.substr(0, separator);
    const std::string name = separator == std::string::npos ? text : text.substr(separator + 1);
    // Texture text comes from content files: its file part may only name a
    // file inside the data folders and archives, and has no reason to hold "..".
    // An empty file part is no path: the texture is then found by its name.
    if (!fileName.empty() && !brum::fs::StaysInsideFolder(fileName.c_str(), false)) {
        os::Printer::log("Texture file name outside the data folders refused", fileName.c_str(), 3);
        return nullptr;
    }
    return manager->getTexture(fileName.c_str(), name.c_str());
}

std::string getTextureString(const boost::intrusive_ptr<ITexture>& texture,
                             const boost::intrusive_ptr<IVideoDriver>& driver)
{
    if (!texture || !driver)
        return std::string();
    const CTextureManager* manager = driver->getTextureManager();
    const char* fileName = manager ? manager->getTextureFileName(texture->getID()) : nullptr;
    std::string text = fileName ? fileName : "<null>";
    text += ';';
    text += texture->getName();
    return text;
}

} // namespace video
} // namespace zanith
