#pragma once

#include "zanith/IReferenceCounted.h"

#include "brum/EventReceiver.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {

class IOSOperator;
namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
}

namespace gui {

// The GUI environment. So far it holds what it was made with and records the
// kinds of the events it receives; the elements come with the GUI code.
class CGUIEnvironment : public IReferenceCounted, public brum::EventReceiver
{
public:
    CGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                    const boost::intrusive_ptr<video::IVideoDriver>& driver,
                    const boost::intrusive_ptr<IOSOperator>& osOperator);
    ~CGUIEnvironment() override;

    bool OnEvent(const brum::CoreEvent& event) override;

    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    IOSOperator* getOSOperator() const { return m_osOperator.get(); }
    const std::vector<int>& getReceivedKinds() const { return m_receivedKinds; }

private:
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
    std::vector<int> m_receivedKinds;
};

} // namespace gui
} // namespace zanith
