#pragma once

#include "zanith/io/IAttribute.h"

#include <cstddef>

namespace zanith {
namespace video {
class IVideoDriver;
}

namespace io {

// A texture, named in text as "file;name" and found again through the video
// driver's texture manager. Without a driver no text resolves and the text is empty.
class CTextureAttribute : public IAttribute
{
public:
    CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
                      const boost::intrusive_ptr<video::IVideoDriver>& driver, bool readOnly);
    ~CTextureAttribute() override;

    bool getBool() const override;
    boost::intrusive_ptr<video::ITexture> getTexture() const override;
    void setTexture(const boost::intrusive_ptr<video::ITexture>& texture) override;
    std::string getString() const override;
    std::wstring getStringW() const override;
    // The empty text, no driver or an unknown texture leave the attribute without a texture.
    void setString(const char* text) override;

    // The text of getString into target, cut to fit capacity bytes with its terminator.
    virtual void copyString(char* target, std::size_t capacity) const;

    E_ATTRIBUTE_KIND getType() const override { return EAK_TEXTURE; }
    const wchar_t* getTypeString() const override { return L"texture"; }

private:
    boost::intrusive_ptr<video::ITexture> m_texture;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

} // namespace io
} // namespace zanith
