#pragma once

#include <boost/intrusive_ptr.hpp>

namespace brum {
class Fs;
}

namespace zanith {

class IOSOperator;
class IReferenceCounted;
namespace io {
class IFileSystem;
}
namespace video {
class IVideoDriver;
}
namespace scene {
class CSceneManager;
}
namespace gui {
class CGUIEnvironment;
}
namespace collada {
class SSkinRecord;
class CTimelineController;
namespace detail {
class CSoftwareSkinTechnique;
struct SSkinState;
class CHardwareMatrixSkinTechnique;
} // namespace detail
} // namespace collada

// Creates the engine's main services. The game derives its own factory to
// substitute its classes; constructing any factory makes it the one in use.
class CZanithFactory
{
public:
    CZanithFactory();
    virtual ~CZanithFactory(); // leaves Instance as it is
    CZanithFactory(const CZanithFactory&) = delete;
    CZanithFactory& operator=(const CZanithFactory&) = delete;

    virtual boost::intrusive_ptr<io::IFileSystem> createFileSystem(brum::Fs* fs);
    virtual boost::intrusive_ptr<scene::CSceneManager>
    createSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                       const boost::intrusive_ptr<io::IFileSystem>& fileSystem);
    virtual boost::intrusive_ptr<scene::CSceneManager>
    createSceneManager(const boost::intrusive_ptr<video::IVideoDriver>& driver,
                       const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                       const boost::intrusive_ptr<IReferenceCounted>& first,
                       const boost::intrusive_ptr<IReferenceCounted>& second);
    virtual boost::intrusive_ptr<gui::CGUIEnvironment>
    createGUIEnvironment(const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                         const boost::intrusive_ptr<video::IVideoDriver>& driver,
                         const boost::intrusive_ptr<IOSOperator>& osOperator);
    // Owned by the caller.
    // The two skin techniques of a skinned mesh, over its skin record and
    // the state it shares with them.
    virtual collada::detail::CSoftwareSkinTechnique*
    createSoftwareSkinTechnique(const collada::SSkinRecord* skin, collada::detail::SSkinState* state);
    virtual collada::detail::CHardwareMatrixSkinTechnique*
    createHardwareMatrixSkinTechnique(const collada::SSkinRecord* skin, collada::detail::SSkinState* state);
    virtual boost::intrusive_ptr<collada::CTimelineController> createTimelineController();

    // The factory in use; a default one is made on first use when none was set.
    static CZanithFactory* getInstance();
    // Sets Instance only when it is null; answers whether it did.
    static bool setInstance(CZanithFactory* factory);

    static CZanithFactory* Instance;
};

} // namespace zanith
