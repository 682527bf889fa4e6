#pragma once

#include "zanith/io/IAttribute.h"

#include <cstddef>

namespace zanith {
namespace video {
class IVideoDriver;
}

namespace io {

// A light. Its text is only a marker: "light" is written, and nothing is read back.
class CLightAttribute : public IAttribute
{
public:
    CLightAttribute(const char* name, const boost::intrusive_ptr<video::CLight>& light,
                    const boost::intrusive_ptr<video::IVideoDriver>& driver, bool readOnly);
    ~CLightAttribute() override;

    bool getBool() const override;
    boost::intrusive_ptr<video::CLight> getLight() const override;
    void setLight(const boost::intrusive_ptr<video::CLight>& light) override;
    // Always "light".
    std::string getString() const override { return "light"; }
    // "light" with a light, else empty.
    std::wstring getStringW() const override;
    // A light cannot be set from text.
    void setString(const char* text) override {}

    // "light" with a light, else the empty text, cut to fit capacity bytes.
    virtual void copyString(char* target, std::size_t capacity) const;
    virtual void setLightAgain(const boost::intrusive_ptr<video::CLight>& light);

    E_ATTRIBUTE_KIND getType() const override { return EAK_LIGHT; }
    const wchar_t* getTypeString() const override { return L"light"; }

private:
    boost::intrusive_ptr<video::CLight> m_light;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

} // namespace io
} // namespace zanith
