#pragma once

#include "zanith/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zanith {
namespace video {

// The driver's registry of textures by name and 16-bit id. So far it holds the
// textures registered with it, each with the file it came from, and answers
// lookups; loading textures from image files comes with the texture loaders, so
// a texture that is not registered is reported as a file that could not be found.
class CTextureManager
{
public:
    CTextureManager() = default;
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Registers texture under its own name, as loaded from fileName, and gives it
    // the next id; false, with nothing changed, when the name is taken or the ids
    // are used up.
    bool addTexture(const boost::intrusive_ptr<ITexture>& texture, const char* fileName);

    // The texture registered with that name, or from fileName when name is null.
    // Null, after the log line "Could not find texture file", when there is none.
    boost::intrusive_ptr<ITexture> getTexture(const char* fileName, const char* name = nullptr);

    // Lets go of the manager's reference when it holds this texture; the
    // reference is dropped after the registry is unlocked.
    void removeTexture(ITexture* texture);

    // The file name the texture of that id was registered with; null when the id
    // is not in use or the name is empty.
    const char* getTextureName(std::uint16_t id) const;

private:
    struct SEntry
    {
        std::string fileName;
        boost::intrusive_ptr<ITexture> texture;
    };
    std::vector<SEntry> m_entries; // indexed by id
    // Textures are released, and so removed, on any thread.
    mutable std::mutex m_lock;
};

} // namespace video
} // namespace zanith
