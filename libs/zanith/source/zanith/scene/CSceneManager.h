#pragma once

#include "zanith/scene/ICullerBase.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {

namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
}

namespace scene {

// The scene manager. So far it holds what it was made with (the driver, the
// file system and two further shared objects) and its list of cullers, whose
// first element is the culler it was made with. Scene nodes tell every culler
// of their scene manager about changes to the graph.
class CSceneManager : public IReferenceCounted
{
public:
    CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                  const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                  const boost::intrusive_ptr<ICuller>& culler,
                  const boost::intrusive_ptr<IReferenceCounted>& first = nullptr,
                  const boost::intrusive_ptr<IReferenceCounted>& second = nullptr);
    ~CSceneManager() override;

    video::IVideoDriver* getVideoDriver() const { return m_driver.get(); }
    io::IFileSystem* getFileSystem() const { return m_fileSystem.get(); }
    // The culler the scene manager was made with.
    ICuller* getCuller() const { return m_cullers.empty() ? nullptr : m_cullers.front().get(); }
    const std::vector<boost::intrusive_ptr<ICuller>>& getCullers() const { return m_cullers; }
    IReferenceCounted* getFirstExtra() const { return m_first.get(); }
    IReferenceCounted* getSecondExtra() const { return m_second.get(); }

private:
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    boost::intrusive_ptr<io::IFileSystem> m_fileSystem;
    boost::intrusive_ptr<IReferenceCounted> m_first;
    boost::intrusive_ptr<IReferenceCounted> m_second;
    std::vector<boost::intrusive_ptr<ICuller>> m_cullers;
};

} // namespace scene
} // namespace zanith
