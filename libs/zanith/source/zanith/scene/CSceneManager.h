#pragma once

#include "zanith/scene/ICullerBase.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {

namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
}

namespace scene {

// The scene manager. So far it holds what it was made with: the driver, the
// file system, the culler and two further shared objects; the scene graph
// comes with its own code.
class CSceneManager : public IReferenceCounted
{
public:
    CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                  const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                  const boost::intrusive_ptr<ICullerBase>& culler,
                  const boost::intrusive_ptr<IReferenceCounted>& first = nullptr,
                  const boost::intrusive_ptr<IReferenceCounted>& second = nullptr);
    ~CSceneManager() override;

    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    ICullerBase* getCuller() const { return m_culler.get(); }
    IReferenceCounted* getFirstExtra() const { return m_first.get(); }
    IReferenceCounted* getSecondExtra() const { return m_second.get(); }

private:
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<ICullerBase> m_culler;
    boost::intrusive_ptr<IReferenceCounted> m_first;
    boost::intrusive_ptr<IReferenceCounted> m_second;
};

} // namespace scene
} // namespace zanith
