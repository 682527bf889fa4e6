/*
 * Makes the engine's services through one replaceable factory. Callers fetch it with getInstance
 * and use its virtual creators, so a derived factory changes a service by overriding its creator.
 * A game's factory has to be in place before a device is built, because the device constructor
 * already asks for its services.
 */
#include "zanith/CZanithFactory.h"

#include "zanith/IOSOperator.h"
#include "zanith/collada/animation/CTimelineController.h"
#include "zanith/collada/animation/CHardwareMatrixSkinTechnique.h"
#include "zanith/collada/animation/CSoftwareSkinTechnique.h"
#include "zanith/gui/CGUIEnvironment.h"
#include "zanith/io/CBrumFileSystem.h"
#include "zanith/scene/CSceneGraphCuller.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/video/IVideoDriver.h"

namespace zanith {

CZanithFactory* CZanithFactory::Instance = nullptr;

// Overwrites without a check: the factory constructed last wins, even over one given to
// setInstance.
CZanithFactory::CZanithFactory() { Instance = this; }

// getInstance goes on returning a factory that Instance points to, so it must outlive its last
// use.
CZanithFactory::~CZanithFactory() = default;

CZanithFactory* CZanithFactory::getInstance()
{
    if (Instance)
        return Instance;
    // Its constructor sets Instance, so later calls return above and a later setInstance answers
    // false.
    static CZanithFactory defaultFactory;
    return &defaultFactory;
}

// Stores the bare pointer and takes no ownership. A null factory given while Instance is null also
// answers true.
bool CZanithFactory::setInstance(CZanithFactory* factory)
{
    if (Instance)
        return false;
    Instance = factory;
    return true;
}

boost::intrusive_ptr<io::IFileSystem> CZanithFactory::createFileSystem(brum::Fs* fs)
{
    return new io::CBrumFileSystem(fs);
}

boost::intrusive_ptr<scene::CSceneManager>
CZanithFactory::createSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                   const boost::intrusive_ptr<io::IFileSystem>& fileSystem)
{
    // The local pointer holds a reference to the culler while the scene manager is constructed.
    boost::intrusive_ptr<scene::ICullerBase> culler(new scene::CSceneGraphCuller());
    return new scene::CSceneManager(driver, fileSystem, culler);
}

// Neither overload calls the other, and CBrumDevice uses the shorter one; a factory that
// substitutes the scene manager may need to override both.
boost::intrusive_ptr<scene::CSceneManager>
CZanithFactory::createSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                   const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                                   const boost::intrusive_ptr<IReferenceCounted>& first,
                                   const boost::intrusive_ptr<IReferenceCounted>& second)
{
    boost::intrusive_ptr<scene::ICullerBase> culler(new scene::CSceneGraphCuller());
    return new scene::CSceneManager(driver, fileSystem, culler, first, second);
}

boost::intrusive_ptr<gui::CGUIEnvironment>
CZanithFactory::createGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                                     const boost::intrusive_ptr<video::IVideoDriver>& driver,
                                     const boost::intrusive_ptr<IOSOperator>& osOperator)
{
    return new gui::CGUIEnvironment(fileSystem, driver, osOperator);
}

collada::detail::CSoftwareSkinTechnique*
CZanithFactory::createSoftwareSkinTechnique(const collada::SSkinRecord* skin, collada::detail::SSkinState* state)
{
    return new collada::detail::CSoftwareSkinTechnique(skin, state);
}

collada::detail::CHardwareMatrixSkinTechnique*
CZanithFactory::createHardwareMatrixSkinTechnique(const collada::SSkinRecord* skin, collada::detail::SSkinState* state)
{
    return new collada::detail::CHardwareMatrixSkinTechnique(skin, state);
}

boost::intrusive_ptr<collada::CTimelineController> CZanithFactory::createTimelineController()
{
    return new collada::CTimelineController();
}

} // namespace zanith
