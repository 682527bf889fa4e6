/*
 * Holds a texture reference and converts it to and from text. Both directions hand m_driver to the
 * video helpers, so the driver given at construction decides how a text is made or resolved. The
 * wide and the bounded forms are both derived from getString, so a change to the text format
 * belongs there.
 */
#include "zanith/io/CTextureAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/texture/textureString.h"

namespace zanith {
namespace io {

CTextureAttribute::CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
                                     const boost::intrusive_ptr<video::IVideoDriver>& driver, bool readOnly)
    : IAttribute(name, readOnly), m_texture(texture), m_driver(driver)
{
}

CTextureAttribute::~CTextureAttribute()
{
    // The driver goes first, then the texture.
    m_driver.reset();
    m_texture.reset();
}

bool CTextureAttribute::getBool() const
{
    return m_texture != nullptr;
}

boost::intrusive_ptr<video::ITexture> CTextureAttribute::getTexture() const
{
    return m_texture;
}

void CTextureAttribute::setTexture(const boost::intrusive_ptr<video::ITexture>& texture)
{
    // The intrusive pointer releases its reference to the old texture and takes one on the new.
    m_texture = texture;
}

std::string CTextureAttribute::getString() const
{
    return video::getTextureString(m_texture, m_driver);
}

std::wstring CTextureAttribute::getStringW() const
{
    return widenString(getString());
}

void CTextureAttribute::setString(const char* text)
{
    // Null and empty text clear the texture here, without a lookup.
    if (!text || !*text) {
        setTexture(nullptr);
        return;
    }
    setTexture(video::getTextureFromString(text, m_driver));
}

void CTextureAttribute::copyString(char* target, std::size_t capacity) const
{
    copyStringBounded(getString(), target, capacity);
}

} // namespace io
} // namespace zanith
