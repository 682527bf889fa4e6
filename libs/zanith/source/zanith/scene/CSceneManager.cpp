#include "zanith/scene/CSceneManager.h"

#include "zanith/io/IFileSystem.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {
namespace scene {

CSceneManager::CSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                             const boost::intrusive_ptr<ICuller>& culler,
                             const boost::intrusive_ptr<IReferenceCounted>& first,
                             const boost::intrusive_ptr<IReferenceCounted>& second)
    : m_driver(driver), m_fileSystem(fileSystem), m_first(first), m_second(second)
{
    if (culler)
        m_cullers.push_back(culler);
}

CSceneManager::~CSceneManager() = default;

} // namespace scene
} // namespace zanith
