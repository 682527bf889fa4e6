#include "zanith/gui/CGUIEnvironment.h"

#include "zanith/IOSOperator.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/IVideoDriver.h"

#include "brum/CoreEvent.h"

namespace zanith {
namespace gui {

CGUIEnvironment::CGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                                 const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                 const boost::intrusive_ptr<IOSOperator>& osOperator)
    : m_fileSystem(fileSystem), m_driver(driver), m_osOperator(osOperator)
{
}

CGUIEnvironment::~CGUIEnvironment() = default;

bool CGUIEnvironment::OnEvent(const brum::CoreEvent& event)
{
    m_receivedKinds.push_back(event.type);
    return false;
}

} // namespace gui
} // namespace zanith
