#pragma once

#include "zanith/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zanith {
namespace video {

// Bits of the manager's option word.
enum E_TEXTURE_MANAGER_FLAG : std::uint32_t
{
    ETMF_KEEP_CLIENT_DATA = 0x001,
    ETMF_BIND_ON_LOAD = 0x002,
    ETMF_ABSOLUTE_PATH_NAMES = 0x004,
    ETMF_OPENED_FILE_NAMES = 0x008,
    ETMF_DYNAMIC_USAGE = 0x010,
    ETMF_SYSTEM_USAGE = 0x020,
    ETMF_FILE_MIPMAPS = 0x040,
    ETMF_SPLIT_ARCHIVES = 0x080,
    ETMF_DEFERRED_LOADING = 0x100,
    ETMF_RELOAD_ON_MAP = 0x200
};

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

    // The option word (E_TEXTURE_MANAGER_FLAG bits). Loaders clear
    // ETMF_RELOAD_ON_MAP while they fill a texture and restore it afterwards.
    std::uint32_t getOptions() const { return m_options; }
    void setOptions(std::uint32_t options) { m_options = options; }

private:
    struct SEntry
    {
        std::string fileName;
        boost::intrusive_ptr<ITexture> texture;
    };
    std::vector<SEntry> m_entries; // indexed by id
    // Textures are released, and so removed, on any thread.
    mutable std::mutex m_lock;
    std::uint32_t m_options = ETMF_BIND_ON_LOAD | ETMF_FILE_MIPMAPS;
};

} // namespace video
} // namespace zanith
