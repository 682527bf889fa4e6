#pragma once

#include "zanith/core/SIDedCollection.h"
#include "zanith/video/IBatchBaker.h"
#include "zanith/video/shader/IShader.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace video {

class IVideoDriver;

namespace detail {
namespace shadermanager {

struct SShaderProperties
{
    // Made on first request.
    boost::intrusive_ptr<IBatchBaker> BatchBaker;
};

} // namespace shadermanager
} // namespace detail

using SShaderCollection = core::detail::SIDedCollection<boost::intrusive_ptr<IShader>, std::uint16_t,
                                                        detail::shadermanager::SShaderProperties,
                                                        core::detail::sidedcollection::SValueTraits>;

// The registry of a driver's shaders, with the shader folder, the search
// folders and one batch baker per shader.
class IShaderManager : public SShaderCollection
{
public:
    IShaderManager();
    ~IShaderManager() override;

    // Keeps the driver; the shader folder becomes the working directory of the
    // driver's file system ("." without one), added to the search folders when asked.
    virtual void init(IVideoDriver* driver, bool addFolder);
    // Removes the shaders that only the manager holds; answers how many.
    virtual std::uint16_t removeUnusedShaders();
    // Releases every shader's device objects; the shaders stay registered.
    virtual void unloadShaders();
    virtual boost::intrusive_ptr<IBatchBaker> createBatchBaker(IShader* shader);

    // Registers the shader under its own name, which the entry borrows.
    bool addShader(const boost::intrusive_ptr<IShader>& shader);
    // Registers the shader under a private copy of name.
    bool addShader(const char* name, const boost::intrusive_ptr<IShader>& shader);

    // Adds a folder that is not in the list yet, at the end or at the front.
    void addSearchPath(const char* folder, bool atFront = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    const std::string& getShaderFolder() const { return m_shaderFolder; }

    // The shader's baker, made on first request; null for an id without shader.
    boost::intrusive_ptr<IBatchBaker> getBatchBaker(std::uint16_t id);
    // Releases the baker of id, if any.
    void resetBatchBaker(std::uint16_t id);
    // Clears the driver's batching state first, then releases the bakers only
    // the manager holds; answers how many.
    std::uint16_t releaseUnusedBatchBakers();

    // Writes the shader's description as attribute XML to "<folder>/<name>.shd"
    // (".shd" not doubled). The name comes from content: absolute names and
    // ".." are refused, like a file that cannot be written.
    bool writeShader(IShader* shader, const char* name);

    IVideoDriver* getVideoDriver() const { return m_driver; }

protected:
    IVideoDriver* m_driver = nullptr;
    std::vector<std::string> m_searchPaths;
    std::string m_shaderFolder = ".";
};

// The shader registered under name, whatever its kind, or a new null shader
// with the next free id registered under it; null when the ids are used up.
boost::intrusive_ptr<IShader> getOrCreateNullShader(IShaderManager* manager, const char* name);

} // namespace video
} // namespace zanith
