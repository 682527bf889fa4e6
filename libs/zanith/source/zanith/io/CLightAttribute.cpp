/*
 * Holds counted references to a light and a driver, and reports whether a light is set as a bool
 * or as marker text. The driver is only kept alive here until destruction.
 */
#include "zanith/io/CLightAttribute.h"

#include "zanith/io/attributeText.h"
#include "zanith/video/material/CLight.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace io {

CLightAttribute::CLightAttribute(const char* name, const boost::intrusive_ptr<video::CLight>& light,
                                 const boost::intrusive_ptr<video::IVideoDriver>& driver, bool readOnly)
    : IAttribute(name, readOnly), m_light(light), m_driver(driver)
{
}

CLightAttribute::~CLightAttribute()
{
    // The driver goes first, then the light.
    m_driver.reset();
    m_light.reset();
}

bool CLightAttribute::getBool() const
{
    return m_light != nullptr;
}

boost::intrusive_ptr<video::CLight> CLightAttribute::getLight() const
{
    return m_light;
}

void CLightAttribute::setLight(const boost::intrusive_ptr<video::CLight>& light)
{
    // A null light is accepted and clears the attribute; getBool is then false.
    m_light = light;
}

std::wstring CLightAttribute::getStringW() const
{
    return m_light ? L"light" : L"";
}

void CLightAttribute::copyString(char* target, std::size_t capacity) const
{
    // Unlike getString, this text depends on the light, as getStringW does.
    copyStringBounded(m_light ? "light" : "", target, capacity);
}

void CLightAttribute::setLightAgain(const boost::intrusive_ptr<video::CLight>& light)
{
    // The call is virtual, so a derived class's setLight is used here too.
    setLight(light);
}

} // namespace io
} // namespace zanith
