#pragma once

#include "zanith/core/SIDedCollection.h"
#include "zanith/core/dimension2d.h"
#include "zanith/core/vector2d.h"
#include "zanith/video/texture/ITexture.h"
#include "zanith/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace io {
class IReadFile;
}
namespace video {

class CImage;
class IImageLoader;
class IImageWriter;
class ITexturePolicySelector;
class IVideoDriver;

enum E_TEXTURE_MANAGER_FLAG : std::uint32_t
{
    // Client data stays in system memory after a texture is bound.
    ETMF_KEEP_CLIENT_DATA = 0x001,
    // A texture is bound (uploaded) as soon as its data is loaded.
    ETMF_BIND_ON_LOAD = 0x002,
    // A texture loaded by file name is registered under its absolute path.
    ETMF_ABSOLUTE_PATH_NAMES = 0x004,
    // A texture loaded by file name is registered under the opened file's name.
    ETMF_OPENED_FILE_NAMES = 0x008,
    ETMF_DYNAMIC_USAGE = 0x010,
    // Takes precedence over ETMF_DYNAMIC_USAGE.
    ETMF_SYSTEM_USAGE = 0x020,
    // Mip levels stored in files and images are used; else only level 0.
    ETMF_FILE_MIPMAPS = 0x040,
    ETMF_SPLIT_ARCHIVES = 0x080,
    // Textures from files are created from the header; data comes at first bind.
    ETMF_DEFERRED_LOADING = 0x100,
    // Mapping a texture without client data reloads it from its source.
    ETMF_RELOAD_ON_MAP = 0x200
};

namespace detail {
namespace texturemanager {

// What the manager keeps beside each registered texture.
struct STextureProperties
{
    std::string SourceFileName;
    std::uint16_t SourcePixelFormat = 52; // E_PIXEL_FORMAT, 52 when never set
    std::uint16_t SourceLayout = 255;     // E_TEXTURE_LAYOUT, 255 when never set
};

// The registry: entries point at their texture's own name. Removal hands the
// entry's reference back to the caller, so that a texture is never destroyed
// (and never re-enters the registry through its release rule) under the lock.
class CTextureCollection
    : public core::detail::SIDedCollection<boost::intrusive_ptr<ITexture>, std::uint16_t, STextureProperties,
                                           core::detail::sidedcollection::SValueTraits>
{
public:
    explicit CTextureCollection(std::uint32_t buckets) : SIDedCollection(buckets) {}

    // Lets go of every entry; textures held elsewhere keep living with id 0xFFFF.
    void releaseAll();
    // Points the entry at another copy of the same name.
    void repointName(std::uint16_t id, const char* name);

    // remove, with the entry's reference moved into taken.
    bool take(std::uint16_t id, bool force, boost::intrusive_ptr<ITexture>& taken);
    // The texture of a live id without taking a reference; null when none.
    ITexture* peek(std::uint16_t id) const;
    // Reads or writes an entry's properties under the lock; false when id is not live.
    bool readProperties(std::uint16_t id, STextureProperties& out) const;
    template <class F>
    bool updateProperties(std::uint16_t id, F&& change)
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        SEntry* entry = entryOf(id);
        if (!entry)
            return false;
        change(entry->properties);
        return true;
    }

protected:
    void onRemove(boost::intrusive_ptr<ITexture>& value, STextureProperties& properties) override;
};

} // namespace texturemanager
} // namespace detail

// The driver's registry of textures: unique names and 16-bit ids, creation
// from descriptions and windows, fallback textures for missing or failed
// textures, the texture policies, and the texture's removal when the manager
// holds its last reference. Registration and removal may run on any thread;
// creation, fallback textures and colour keys run on the graphics thread.
class CTextureManager
{
public:
    using TextureCollection = detail::texturemanager::CTextureCollection;
    // A texture and whether it was made and registered by the call.
    using SAddResult = std::pair<boost::intrusive_ptr<ITexture>, bool>;

    static constexpr std::uint32_t FallbackKindCount = 2;
    static constexpr std::uint32_t UniqueNameBufferSize = 1016;

    explicit CTextureManager(IVideoDriver* driver = nullptr);
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    IVideoDriver* getDriver() const { return m_driver; }
    std::uint32_t getOptions() const { return m_options; }
    void setOptions(std::uint32_t options) { m_options = options; }
    ITexturePolicySelector* getTexturePolicySelector() const { return m_policySelector.get(); }
    // Installs the game's selector; null is refused.
    void setTexturePolicySelector(const boost::intrusive_ptr<ITexturePolicySelector>& selector);

    // Registry.
    boost::intrusive_ptr<ITexture> getTexture(std::uint16_t id) const;
    std::uint16_t getTextureId(const char* name) const;
    std::uint16_t getTextureCount() const { return m_textures.getSize(); }
    std::uint16_t getLastTextureId() const { return m_textures.getLastId(); }
    // The name the texture of that id is registered under; null when none.
    const char* getTextureName(std::uint16_t id) const { return m_textures.getName(id); }
    const TextureCollection& getTextures() const { return m_textures; }
    bool getTextureSourceFormat(std::uint16_t id, std::uint32_t& pixelFormat, std::uint32_t& layout) const;
    // The file the texture came from; null when the id is not live or none was recorded.
    const char* getTextureFileName(std::uint16_t id) const;
    void setTextureFileName(std::uint16_t id, const char* name);

    // Loading from files (names are confined to the data folders and archives).
    // The texture registered under name, or under the key of fileName when name
    // is null; loaded from the file (and registered) when there is none.
    boost::intrusive_ptr<ITexture> getTexture(const char* fileName, const char* name = nullptr);
    // The same for an open file; the key of a null name is that of the file's name.
    boost::intrusive_ptr<ITexture> getTexture(const boost::intrusive_ptr<io::IReadFile>& file,
                                              const char* name = nullptr);
    // The registry key of a file name, as the options ask.
    std::string normalizeTextureName(const char* fileName);
    // The first loader that recognises the content, else the first that takes
    // the name's extension; the file's position is kept.
    boost::intrusive_ptr<IImageLoader> getImageLoader(const boost::intrusive_ptr<io::IReadFile>& file) const;
    // Loads and registers the texture of an open file, split and multi-texture
    // containers included; existing and existingAlpha, when not null, are
    // re-initialised instead of new textures made.
    boost::intrusive_ptr<ITexture> loadTexture(io::IReadFile* file, const std::string& name,
                                               boost::intrusive_ptr<ITexture>& existing,
                                               boost::intrusive_ptr<ITexture>& existingAlpha);
    // One texture from one file through its loader (not registered). A texture
    // read from a container member records the member's name as well, so that
    // its data can be read again whether the member is stored or deflated.
    boost::intrusive_ptr<ITexture> createTextureFromFile(io::IReadFile* file, const char* sourceFileName,
                                                         std::uint32_t sourceOffset, const char* name,
                                                         std::uint32_t& sourcePixelFormat,
                                                         std::uint32_t& sourceLayout,
                                                         boost::intrusive_ptr<ITexture>& existing,
                                                         const char* sourceMember = nullptr);
    // Reloads a registered texture (and its split alpha texture) from fileName
    // into the same objects; a pointer to the alpha part moves to the colour texture.
    bool reloadTexture(boost::intrusive_ptr<ITexture>& texture, const char* fileName);
    // The texture's recorded source, opened again; null when it does not open.
    boost::intrusive_ptr<io::IReadFile> openTextureSource(const boost::intrusive_ptr<ITexture>& texture);
    // Reads the texture's data from its recorded source at once.
    bool loadTextureDataNow(const boost::intrusive_ptr<ITexture>& texture);
    boost::intrusive_ptr<CImage> createImageFromFile(const boost::intrusive_ptr<io::IReadFile>& file);
    boost::intrusive_ptr<CImage> createImageFromFile(const char* fileName);

    // Progressive loading. How a texture created from a header gets its data:
    // at once, through a reduced companion and a background task, or at its
    // first bind. Background loads run on the CPU_TASK workers and are pushed
    // only from the main thread (elsewhere they run at once).
    //
    // Blocking: a background load whose texture is bound without client data
    // maps it through the graphics task queue and waits for the main thread,
    // and so does a bind with option 2 from a worker. The main thread must
    // therefore keep pumping CPU_GRAPHICS_TASK while loads run, and must never
    // wait on a worker (join it, wait for its task) without pumping.
    bool loadTextureData(boost::intrusive_ptr<ITexture>& texture, boost::intrusive_ptr<io::IReadFile>& file,
                         const char* sourceFileName, std::uint32_t sourceOffset, const char* sourceMember = nullptr);
    // loadTextureData from the recorded source (bind calls it under the reload mark).
    bool reloadTextureData(boost::intrusive_ptr<ITexture>& texture);
    // The texture the driver binds in texture's place: itself once resident (or
    // without policy), else its companion; the first such bind starts the
    // background load. Runs on the graphics thread.
    ITexture* getTextureForBinding(ITexture* texture);
    // Binds a texture whose data was just loaded, as the options ask.
    void commitLoadedTexture(ITexture* texture);

    // Creation. A taken name gives the existing texture with keepExisting, else
    // a generated unique name (rock, rockA ... rockZ, rockAA ...).
    SAddResult addTexture(const char* name, const STextureDesc& desc, bool keepExisting);
    SAddResult addTexture(const std::uint32_t size[2], const char* name, std::uint32_t pixelFormat,
                          bool keepExisting);
    SAddResult addVirtualTexture(const char* name, const boost::intrusive_ptr<ITexture>& parent,
                                 const std::int32_t window[3], std::uint32_t width, std::uint32_t height,
                                 std::uint32_t depth, bool keepExisting);
    // Registers texture (or reuses the entry of reused) with its source data's
    // format, layout and file; the new id, or 0xFFFF.
    std::uint16_t registerTexture(const boost::intrusive_ptr<ITexture>& texture, std::uint32_t sourcePixelFormat,
                                  std::uint32_t sourceLayout, const char* sourceFileName,
                                  const boost::intrusive_ptr<ITexture>& reused = nullptr);

    // A texture made from image (not registered): its description follows the
    // image and the options, the layout override only where images allow it;
    // existing, when not null, is re-initialised instead of a new texture made.
    boost::intrusive_ptr<ITexture> createTextureFromImage(const char* name, const boost::intrusive_ptr<CImage>& image,
                                                          std::uint32_t layoutOverride,
                                                          boost::intrusive_ptr<ITexture>& existing);
    SAddResult addTexture(const char* name, const boost::intrusive_ptr<CImage>& image, bool keepExisting,
                          std::uint32_t layoutOverride);
    boost::intrusive_ptr<CImage> createImage(std::uint32_t pixelFormat, const core::dimension2d<std::uint32_t>& size,
                                             void* data, bool useForeignMemory, bool deleteMemory);
    boost::intrusive_ptr<CImage> createImage(std::uint32_t pixelFormat, const core::dimension2d<std::uint32_t>& size);
    boost::intrusive_ptr<CImage> createImage(std::uint32_t pixelFormat, const boost::intrusive_ptr<CImage>& image);
    boost::intrusive_ptr<CImage> createImage(const boost::intrusive_ptr<CImage>& image,
                                             const core::vector2d<std::int32_t>& position,
                                             const core::dimension2d<std::uint32_t>& size);

    // Loaders (in the order they are tried) and writers; null ones are ignored.
    void addImageLoader(const boost::intrusive_ptr<IImageLoader>& loader);
    void addImageWriter(const boost::intrusive_ptr<IImageWriter>& writer);
    const std::vector<boost::intrusive_ptr<IImageLoader>>& getImageLoaders() const { return m_loaders; }
    const std::vector<boost::intrusive_ptr<IImageWriter>>& getImageWriters() const { return m_writers; }
    // Writes through the first writer of the file's extension that succeeds;
    // the parameter goes to the writer (the JPEG writer's quality).
    bool writeImageToFile(const boost::intrusive_ptr<CImage>& image, const char* fileName, std::uint32_t parameter);
    bool writeTextureToFile(const boost::intrusive_ptr<ITexture>& texture, const char* fileName,
                            std::uint32_t parameter);

    // Renames texture and its entry; on failure the texture keeps its old name.
    bool renameTexture(const boost::intrusive_ptr<ITexture>& texture, const char* newName);

    // Removal. releaseTexture clears the caller's pointer and answers whether
    // that was the last reference besides the manager's.
    bool releaseTexture(boost::intrusive_ptr<ITexture>& texture);
    // Refused while anything besides the registry holds the texture.
    bool removeTexture(ITexture* texture);
    std::uint16_t removeAllTextures();

    // The texture the driver binds for a missing texture (kind 0) or one whose
    // binding failed (kind 1), per texture type; made on first use.
    ITexture* getFallbackTexture(std::uint32_t kind, std::uint32_t textureType);
    // textureType 255 takes the texture's own type; a null texture clears the slot.
    void setFallbackTexture(std::uint32_t kind, const boost::intrusive_ptr<ITexture>& texture,
                            std::uint32_t textureType);

    // Video memory.
    void unbindAllTextures();
    void unbindFlaggedTextures();
    // Drops the texture's client data and releases its video memory. With a
    // task, from a thread other than the main thread, the release goes to the
    // graphics task queue; the caller must then hold a reference.
    static void unbindTexture(ITexture* texture, bool useTask);
    static void unbindTexture(const boost::intrusive_ptr<ITexture>& texture, bool useTask)
    {
        unbindTexture(texture.get(), useTask);
    }

    // Colour keys on EPF_A8R8G8B8 and EPF_A1R5G5B5 textures: pixels of the key
    // colour become transparent black, all others opaque.
    void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, SColor key);
    // The key is the texture's own pixel at position (x, y).
    void makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, const std::int32_t position[2]);

private:
    // Opens a name through the driver's file system; names that leave the
    // data folders are refused with a log line.
    boost::intrusive_ptr<io::IReadFile> openFile(const char* fileName) const;
    IImageLoader* findImageLoader(io::IReadFile* file) const;
    // The companion of texture, made from the smallest levels of file.
    boost::intrusive_ptr<ITexture> buildCompanion(ITexture* texture, io::IReadFile* file, IImageLoader* loader,
                                                  const STextureDesc& header, const char* name);
    void pushLoadTask(ITexture* texture, const boost::intrusive_ptr<io::IReadFile>& file,
                      const boost::intrusive_ptr<IImageLoader>& loader);

    struct SPreparedName
    {
        boost::intrusive_ptr<ITexture> existing;
        const char* name = nullptr;
    };
    SPreparedName prepareTextureName(const char* name, bool keepExisting, char*& generated);
    // A free name built from name in generated (from the process buffer); null on failure.
    const char* generateUniqueName(const char* name, char*& generated);
    std::uint32_t describedUsage() const;
    template <class Write>
    bool writeToFile(const char* fileName, Write&& write);
    void colorKey(const boost::intrusive_ptr<ITexture>& texture, bool byPosition, SColor key,
                  const std::int32_t* position);

    TextureCollection m_textures;
    IVideoDriver* m_driver;
    boost::intrusive_ptr<ITexture> m_fallbackTextures[FallbackKindCount][ETT_COUNT];
    // Textures whose description asked to be kept in this list; removal may
    // run on any thread, so the list has its own lock.
    std::vector<ITexture*> m_flaggedTextures;
    std::mutex m_flaggedLock;
    std::vector<boost::intrusive_ptr<IImageLoader>> m_loaders;
    std::vector<boost::intrusive_ptr<IImageWriter>> m_writers;
    std::uint32_t m_options = ETMF_BIND_ON_LOAD | ETMF_FILE_MIPMAPS;
    boost::intrusive_ptr<ITexturePolicySelector> m_policySelector;
};

// Shrinks desc so that its mip chain keeps keptLevels levels (never below the
// format's block size); the number of levels of the shrunk chain.
std::uint32_t reduceTextureDescLevels(STextureDesc& desc, std::uint32_t keptLevels);

// Attached as alpha texture (channel 0) to every texture loaded from a file
// that is not a split container, when the game sets it.
extern boost::intrusive_ptr<ITexture> genericAlphaTexture;

} // namespace video
} // namespace zanith
