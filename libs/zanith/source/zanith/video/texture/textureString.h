#pragma once

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace zanith {
namespace video {

class ITexture;
class IVideoDriver;

// Texture text is "file;name": the file the driver's texture manager recorded
// as the texture's source (reading the text back loads that file), a ';', and
// the texture's own name.

// The texture of such a text through the driver's texture manager; without ';'
// the whole text is both file and name. Null for the empty text, without a
// driver, when the file part is absolute or a drive name or holds "..", or
// when there is no such texture.
boost::intrusive_ptr<ITexture> getTextureFromString(const std::string& text,
                                                    const boost::intrusive_ptr<IVideoDriver>& driver);

// The text of a texture; "<null>" stands for the file when the manager has no
// name for it. Empty without a texture or a driver.
std::string getTextureString(const boost::intrusive_ptr<ITexture>& texture,
                             const boost::intrusive_ptr<IVideoDriver>& driver);

} // namespace video
} // namespace zanith
