/*
 * Creates textures, registers them under a unique name and a 16-bit id, and removes them again. An
 * add call first settles the name, then creates the texture, inserts it into the registry and
 * stores the id in it. The registry holds one reference per entry, while the flagged list holds
 * bare pointers that removeTexture has to erase. References are let go outside the locks, because
 * a texture losing its last outside holder asks this manager to remove it. Fallback textures are
 * made on first request and cached by kind and type.
 */
#include "zanith/video/texture/CTextureManager.h"

#include "brum/Task.h"
#include "brum/TaskManager.h"
#include "brum/Thread.h"
#include "zanith/TaskKinds.h"
#include "zanith/core/ProcessBuffer.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "brum/App.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/video/texture/CDefaultTexturePolicySelector.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/image/CImageLoaderBMP.h"
#include "zanith/video/image/CImageLoaderDDS.h"
#include "zanith/video/image/CImageLoaderJPG.h"
#include "zanith/video/image/CImageLoaderKTX.h"
#include "zanith/video/image/CImageLoaderPVR.h"
#include "zanith/video/image/CImageLoaderPng.h"
#include "zanith/video/image/CImageLoaderTGA.h"
#include "zanith/video/image/CImageWriterDDS.h"
#include "zanith/video/image/CImageWriterJPG.h"
#include "zanith/video/image/CImageWriterPNG.h"
#include "zanith/video/image/CImageWriterPVR.h"
#include "zanith/video/image/CImageWriterTGA.h"
#include "zanith/video/image/pixelFormatConvert.h"
#include "zanith/video/texture/CVirtualTexture.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/image/pixelFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace zanith {
namespace video {

namespace detail {
namespace texturemanager {

namespace {
// Where onRemove moves the reference of the entry being removed on this thread.
thread_local boost::intrusive_ptr<ITexture>* RemovalSink = nullptr;
} // namespace

// Values are moved out first and entries removed second, so removeAll finds entries without a
// texture, and the references go last of all, when this function returns.
void CTextureCollection::releaseAll()
{
    // References go outside the lock: a texture that reaches its last outside
    // holder asks to be removed, and finds its id cleared.
    std::vector<boost::intrusive_ptr<ITexture>> references;
    const std::uint16_t last = getLastId();
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        // The counter is wider than the id, so it can step past the highest id without wrapping to
        // 0 and looping for ever.
        for (std::uint32_t id = 0; last != InvalidId && id <= last; ++id) {
            SEntry* entry = entryOf(std::uint16_t(id));
            if (entry && entry->value) {
                entry->value->setID(0xFFFF);
                references.emplace_back(std::move(entry->value));
            }
        }
    }
    removeAll(true);
}

// The entry keeps the pointer and not a copy, so name has to stay valid until the entry goes or is
// pointed elsewhere.
void CTextureCollection::repointName(std::uint16_t id, const char* name)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (SEntry* entry = entryOf(id))
        entry->name = name;
}

// Removes an entry and hands its reference to the caller instead of dropping it inside remove.
// During remove, onRemove swaps the value into taken through RemovalSink. The sink is cleared
// right after, so that a later removal on this thread does not write to a variable that is gone.
bool CTextureCollection::take(std::uint16_t id, bool force, boost::intrusive_ptr<ITexture>& taken)
{
    RemovalSink = &taken;
    const bool removed = remove(id, force);
    RemovalSink = nullptr;
    return removed;
}

// Without a sink, as when releaseAll calls removeAll, the value stays in place.
void CTextureCollection::onRemove(boost::intrusive_ptr<ITexture>& value, STextureProperties&)
{
    if (RemovalSink)
        RemovalSink->swap(value);
}

// Returns a bare pointer without touching the reference count, which suits identity checks. Once
// the lock is released nothing here keeps the texture alive, so a caller that uses the pointer
// further has to know that some reference does.
ITexture* CTextureCollection::peek(std::uint16_t id) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const SEntry* entry = entryOf(id);
    return entry ? entry->value.get() : nullptr;
}

// Copies the whole set under the shared lock, so the caller reads its own copy, file name
// included. For an unknown id out is left untouched.
bool CTextureCollection::readProperties(std::uint16_t id, STextureProperties& out) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const SEntry* entry = entryOf(id);
    if (!entry)
        return false;
    out = entry->properties;
    return true;
}

} // namespace texturemanager
} // namespace detail

namespace {

const char* const FallbackKindNames[CTextureManager::FallbackKindCount] = {"zanith::texture-not-found",
                                                                           "zanith::texture-bind-failed"};
// Indexed by kind, as red, green, blue and alpha: a strong pink for a texture not found, a green
// for a failed bind.
const SColor FallbackColors[CTextureManager::FallbackKindCount] = {SColor(255, 0, 128, 255), SColor(55, 215, 55, 255)};


const char* textureManagerLayoutName(std::uint32_t layout)
{
    return layout <= ETL_PSP2_RAW ? getTextureLayoutNames()[layout] : "unknown";
}

// Gives 0 for 1, 8 for 256 and also 8 for 300. Zero never enters the loop and gives -1.
int floorLog2(std::uint32_t v)
{
    int result = -1;
    while (v)
        v >>= 1, ++result;
    return result;
}

const char* textureManagerTypeName(std::uint32_t type) { return type < ETT_COUNT ? getTextureTypeNames()[type] : "unknown"; }

// Takes a block of the calling thread's process buffer, from the program heap
// when the thread's own heap is missing or full.
void* allocScratch(std::uint32_t size)
{
    // The thread's fallback setting is put back after the allocation, so that other users of the
    // process buffer keep their own choice.
    const bool fallback = core::getProcessBufferFallback();
    core::setProcessBufferFallback(true);
    void* block = core::allocProcessBuffer(size);
    core::setProcessBufferFallback(fallback);
    return block;
}

// Drops a texture's client data and video memory on the graphics thread.
struct STextureUnbindTask
{
    boost::intrusive_ptr<ITexture> Texture;
    void operator()() const { Texture->unbind(4, 0); }
};

} // namespace

CTextureManager::CTextureManager(IVideoDriver* driver) : m_textures(32), m_driver(driver)
{
    m_policySelector = new CDefaultTexturePolicySelector(CDefaultTexturePolicySelector::DefaultBudget, this);
    // The loaders' order is the order in which they are tried.
    for (IImageLoader* loader : {createImageLoaderPVR(), createImageLoaderDDS(), createImageLoaderKTX(),
                                 createImageLoaderBMP(), createImageLoaderJPG(), createImageLoaderTGA(),
                                 createImageLoaderPNG()})
        addImageLoader(loader);
    for (IImageWriter* writer : {createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG(),
                                 createImageWriterDDS(), createImageWriterPVR()})
        addImageWriter(writer);
}

CTextureManager::~CTextureManager()
{
    removeAllTextures();
    // The default selector's budget was given a pointer to this manager, so the manager's
    // reference to the selector is dropped while the registry still exists.
    m_policySelector.reset();
    m_writers.clear();
    m_loaders.clear();
    {
        std::lock_guard<std::mutex> lock(m_flaggedLock);
        m_flaggedTextures.clear();
    }
    for (auto& kind : m_fallbackTextures)
        for (auto& slot : kind)
            slot.reset();
    // Textures still held elsewhere keep living, with id 0xFFFF.
    m_textures.releaseAll();
}

void CTextureManager::setTexturePolicySelector(const boost::intrusive_ptr<ITexturePolicySelector>& selector)
{
    // Null is ignored, so the selector in use stays; the constructor installs the first one.
    if (selector)
        m_policySelector = selector;
}

// Registry.

boost::intrusive_ptr<ITexture> CTextureManager::getTexture(std::uint16_t id) const { return m_textures.get(id); }

std::uint16_t CTextureManager::getTextureId(const char* name) const
{
    return name ? m_textures.getId(name) : TextureCollection::InvalidId;
}

// Reports the format and layout recorded at registration, which can differ from those of the
// texture, for instance when an image had to be converted. Both outputs are left alone when the id
// is unknown.
bool CTextureManager::getTextureSourceFormat(std::uint16_t id, std::uint32_t& pixelFormat,
                                             std::uint32_t& layout) const
{
    detail::texturemanager::STextureProperties properties;
    if (!m_textures.readProperties(id, properties))
        return false;
    pixelFormat = properties.SourcePixelFormat;
    layout = properties.SourceLayout;
    return true;
}

const char* CTextureManager::getTextureFileName(std::uint16_t id) const
{
    // The pointer stays valid while the entry lives and its name is not set again.
    const char* result = nullptr;
    // The cast is there because updateProperties is not const; the lambda itself only reads. An
    // empty stored name is reported as null.
    const_cast<TextureCollection&>(m_textures).updateProperties(id, [&](detail::texturemanager::STextureProperties& p) {
        result = p.SourceFileName.empty() ? nullptr : p.SourceFileName.c_str();
    });
    return result;
}

void CTextureManager::setTextureFileName(std::uint16_t id, const char* name)
{
    m_textures.updateProperties(id, [&](detail::texturemanager::STextureProperties& p) {
        p.SourceFileName = name ? name : "";
    });
}

// Names.

const char* CTextureManager::generateUniqueName(const char* name, char*& generated)
{
    // Appends letters to the name until the registry does not know the result. On success the text
    // lies in a process buffer handed over through generated, so the caller has to finish using
    // the name before releasing it. Null means that the name is too long, that no buffer was
    // available, or that the letters ran out of room.
    const std::size_t length = std::strlen(name);
    // The name, one appended letter and the terminator must fit.
    if (length + 2 > UniqueNameBufferSize)
        return nullptr;
    char* buffer = static_cast<char*>(allocScratch(UniqueNameBufferSize));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, name, length);
    std::size_t p = length;
    buffer[p] = 'A';
    buffer[p + 1] = '\0';
    // The last letter runs from A to Z before the name grows: for "tex" the tries are texA, texB
    // and so on up to texZ.
    while (m_textures.getId(buffer) != TextureCollection::InvalidId) {
        if (buffer[p] < 'Z') {
            ++buffer[p];
            continue;
        }
        // The next letter goes to p + 1 and the terminator to p + 2, and both have to stay inside
        // the buffer.
        if (p + 1 > UniqueNameBufferSize - 2) {
            core::releaseProcessBuffer(buffer);
            return nullptr;
        }
        buffer[p + 1] = 'A';
        buffer[p + 2] = '\0';
        // Carries into the letters before the new A: texZ is followed by texAA, and texAZ by
        // texBAA. The loop stops at length, so the caller's own part of the name never changes.
        std::size_t q = p + 1;
        while (q > length && buffer[q - 1] == 'Z')
            buffer[--q] = 'A';
        if (q > length)
            ++buffer[q - 1];
        ++p;
    }
    core::releaseProcessBuffer(generated);
    generated = buffer;
    return buffer;
}

// Yields one of three outcomes: nothing for a null name, a name alone to create under, or an
// existing texture to return instead. The name is set beside an existing texture too, so callers
// have to test existing first.
CTextureManager::SPreparedName CTextureManager::prepareTextureName(const char* name, bool keepExisting,
                                                                   char*& generated)
{
    SPreparedName result;
    if (!name)
        return result;
    const std::uint16_t id = m_textures.getId(name);
    result.name = name;
    if (id == TextureCollection::InvalidId)
        return result;
    // The existing texture is only referenced when it is the result: taking
    // and dropping a reference could offer it back to this manager.
    if (keepExisting) {
        result.existing = m_textures.get(id);
        os::Printer::logf(1, "adding texture %s: name exists already", name);
        return result;
    }
    if (const char* unique = generateUniqueName(name, generated)) {
        result.name = unique;
        return result;
    }
    os::Printer::logf(3, "adding texture %s: Could not generate a unique name", name);
    // Without a unique name the caller gets the texture already registered, although keepExisting
    // is false.
    result.existing = m_textures.get(id);
    return result;
}

// A texture that was reset in place is passed as reused and keeps its id and its entry; otherwise
// the texture is inserted. When the insertion is refused, the texture is given no id and InvalidId
// is returned.
std::uint16_t CTextureManager::registerTexture(const boost::intrusive_ptr<ITexture>& texture,
                                               std::uint32_t sourcePixelFormat, std::uint32_t sourceLayout,
                                               const char* sourceFileName,
                                               const boost::intrusive_ptr<ITexture>& reused)
{
    if (!texture)
        return TextureCollection::InvalidId;
    // The key is the texture's own name, because the entry keeps the pointer and the name used for
    // creation may sit in a scratch buffer that is released soon after.
    const std::uint16_t id = reused ? reused->getID() : m_textures.insert(texture->getName(), texture, false);
    if (id == TextureCollection::InvalidId)
        return id;
    m_textures.updateProperties(id, [&](detail::texturemanager::STextureProperties& p) {
        p.SourcePixelFormat = std::uint16_t(sourcePixelFormat);
        p.SourceLayout = std::uint16_t(sourceLayout);
        // Without a new file name the stored one stays, which matters for a reused entry.
        if (sourceFileName)
            p.SourceFileName = sourceFileName;
    });
    texture->setID(id);
    return id;
}

std::uint32_t CTextureManager::describedUsage() const
{
    // System usage wins when both options are set.
    return (m_options & ETMF_SYSTEM_USAGE) ? 3 : (m_options & ETMF_DYNAMIC_USAGE) ? 1 : 0;
}

// Creation.

CTextureManager::SAddResult CTextureManager::addTexture(const char* name, const STextureDesc& desc, bool keepExisting)
{
    // Released only at the end, since prepared.name may point into this buffer while the texture
    // is being created.
    char* generated = nullptr;
    SPreparedName prepared = prepareTextureName(name, keepExisting, generated);
    SAddResult result(prepared.existing, false);
    if (!prepared.existing && prepared.name && m_driver) {
        boost::intrusive_ptr<ITexture> texture = m_driver->createTextureChecked(prepared.name, desc);
        if (texture && registerTexture(texture, desc.PixelFormat, desc.Layout, nullptr) != TextureCollection::InvalidId) {
            result = SAddResult(texture, true);
            // The list takes no reference and so keeps no texture alive. The search keeps a
            // texture from being listed twice.
            if (desc.ManagerKeepsList) {
                std::lock_guard<std::mutex> lock(m_flaggedLock);
                if (std::find(m_flaggedTextures.begin(), m_flaggedTextures.end(), texture.get())
                    == m_flaggedTextures.end())
                    m_flaggedTextures.push_back(texture.get());
            }
        }
    }
    core::releaseProcessBuffer(generated);
    return result;
}

CTextureManager::SAddResult CTextureManager::addTexture(const std::uint32_t size[2], const char* name,
                                                        std::uint32_t pixelFormat, bool keepExisting)
{
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = pixelFormat;
    desc.Layout = ETL_LINEAR;
    desc.Usage = describedUsage();
    desc.Width = size[0];
    desc.Height = size[1];
    desc.Depth = 1;
    // Mipmaps are requested only when the driver makes them by itself, as no level data is
    // supplied here. The driver may be null, and the call below then creates nothing.
    desc.HasMipmaps = m_driver && (m_driver->getFeatures() & IVideoDriver::EVDF_AUTOMATIC_MIPMAPS);
    return addTexture(name, desc, keepExisting);
}

// Creates a texture, or resets existing when that is set, and fills it in one of two ways: with
// client data borrowed from the image, or with an owned buffer converted level by level. An image
// without data leaves the client data null. Registration is left to the caller. The result is null
// when the driver refuses the texture or a level cannot be converted.
boost::intrusive_ptr<ITexture> CTextureManager::createTextureFromImage(const char* name,
                                                                      const boost::intrusive_ptr<CImage>& image,
                                                                      std::uint32_t layoutOverride,
                                                                      boost::intrusive_ptr<ITexture>& existing)
{
    if (!image || !m_driver)
        return nullptr;
    const std::uint32_t imageFormat = image->getPixelFormat();
    STextureDesc desc;
    desc.Type = ETT_2D;
    desc.PixelFormat = imageFormat;
    desc.Layout = ETL_LINEAR;
    desc.Usage = describedUsage();
    desc.Width = image->getWidth();
    desc.Height = image->getHeight();
    desc.Depth = 1;
    // Levels from the file are used only if the option asks for them. With automatic mipmaps in
    // the driver, HasMipmaps is true even when the image's own levels are left out.
    const bool fileMips = image->hasMipmaps() && (m_options & ETMF_FILE_MIPMAPS);
    desc.HasMipmaps = (m_driver->getFeatures() & IVideoDriver::EVDF_AUTOMATIC_MIPMAPS) ? true : fileMips;

    const bool pvrtc = imageFormat >= EPF_COMPRESSED_RGB_PVRTC_2BPP && imageFormat <= EPF_COMPRESSED_RGBA_PVRTCII_4BPP;
    const char* shown = name ? name : "";
    // Uniform pitch is accepted for a single level only; an image with mipmaps keeps ETL_LINEAR.
    if (layoutOverride == ETL_LINEAR_UNIFORM_PITCH) {
        if (!image->hasMipmaps())
            desc.Layout = ETL_LINEAR_UNIFORM_PITCH;
        else
            os::Printer::logf(2,
                              "adding texture %s: ignoring layout override %s (not supported when creating textures "
                              "from images with mipmaps)",
                              shown, textureManagerLayoutName(layoutOverride));
    } else if (pvrtc && layoutOverride != ETL_SWIZZLED) {
        os::Printer::logf(2,
                          "adding texture %s: ignore layout override %s (not supported when creating textures from "
                          "images in some PVRTC format)",
                          shown, textureManagerLayoutName(layoutOverride));
        desc.Layout = ETL_SWIZZLED;
    } else if (layoutOverride != 0) {
        os::Printer::logf(2,
                          "adding texture %s: ignoring layout override %s (not supported when creating textures from "
                          "images)",
                          shown, textureManagerLayoutName(layoutOverride));
    }

    boost::intrusive_ptr<ITexture> texture;
    if (existing) {
        if (m_driver->resetTexture(existing.get(), desc))
            texture = existing;
    } else {
        texture = m_driver->createTextureChecked(name, desc);
    }
    if (!texture)
        return nullptr;

    // A 256 x 64 image gives max(8, 6) = 8. If the image reports another level count, or its
    // mipmaps are not wanted, level 0 alone is taken from it.
    const int expectedLevels = std::max(floorLog2(desc.Width), floorLog2(desc.Height));
    const bool levelZeroOnly = int(image->getLevelCount()) != expectedLevels ? true : !fileMips;
    const bool keep = m_options & ETMF_KEEP_CLIENT_DATA;
    // The first value is used when client data need not be kept, the second when
    // ETMF_KEEP_CLIENT_DATA is set.
    std::uint32_t bindOptions[2] = {1, 0};
    if (!image->getData()) {
        texture->setClientData(nullptr, false, levelZeroOnly);
    } else {
        const brum::App* app = brum::App::GetInstance();
        // Borrowing repacks nothing, so format and pitch have to agree, and so does the total size
        // when several levels are taken. The bind must happen within this call, which needs bind
        // on load and a graphics context. Client data that is to be kept rules it out, because the
        // memory belongs to the image.
        const bool zeroCopy = texture->getPixelFormat() == imageFormat && (m_options & ETMF_BIND_ON_LOAD) && !keep
                           && texture->getPitch() == image->getPitch()
                           && (texture->getLevelCount() == 1 || levelZeroOnly
                               || texture->getDataSize() == image->getDataSize())
                           && app && app->HasGraphicsContext();
        if (zeroCopy) {
            // The false leaves ownership with the image, so the texture does not free this memory.
            texture->setClientData(image->getData(), false, levelZeroOnly);
            bindOptions[0] = 3;
            bindOptions[1] = 2;
        } else {
            // Allocated as the texture frees owned client data.
            const std::uint32_t size = levelZeroOnly ? texture->getLevelSize(0) : texture->getDataSize();
            // The trailing parentheses zero the buffer, so bytes the conversion does not write,
            // such as row padding, still have a defined value.
            texture->setClientData(new std::uint8_t[size](), true, levelZeroOnly);
            const std::uint32_t textureFormat = texture->getPixelFormat();
            if (textureFormat != imageFormat)
                os::Printer::logf(2, "adding texture %s: slow path pixel format conversion from %s to %s", shown,
                                  pixel_format::getName(E_PIXEL_FORMAT(imageFormat)),
                                  pixel_format::getName(E_PIXEL_FORMAT(textureFormat)));
            else if (!keep
                     && (texture->getPitch() != image->getPitch()
                         || (texture->getLevelCount() > 1 && texture->getDataSize() != image->getDataSize())))
                os::Printer::logf(2, "adding texture %s: repacking", shown);
            const std::uint32_t levels = levelZeroOnly ? 1 : texture->getLevelCount();
            std::uint32_t width = desc.Width, height = desc.Height;
            // Sizes halve per level and stop at 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
            for (std::uint32_t level = 0; level < levels; ++level) {
                const void* source = level == 0 ? image->getData() : image->getLevelData(level);
                void* target = texture->map(1, 0, level);
                const bool converted = source && target
                                    && pixel_format::convert(E_PIXEL_FORMAT(imageFormat), source, 0,
                                                             E_PIXEL_FORMAT(textureFormat), target,
                                                             texture->getLevelPitch(level), width, height, false);
                // Unmapping comes before the failure test, so that a failed conversion does not
                // leave the level mapped.
                if (target)
                    texture->unmap();
                if (!converted)
                    return nullptr;
                width = std::max(width / 2, 1u);
                height = std::max(height / 2, 1u);
            }
        }
    }
    if (m_options & ETMF_BIND_ON_LOAD)
        texture->bind(bindOptions[keep ? 1 : 0], 0);
    texture->getState().ResidentTime = os::Timer::TickCount;
    texture->getState().Flags |= ITexture::ETF_RESIDENT;
    return texture;
}

// The empty reference passed as existing makes createTextureFromImage create a texture rather than
// reset one. The image's format and the requested override are recorded as source properties, even
// if the texture ended up with others.
CTextureManager::SAddResult CTextureManager::addTexture(const char* name, const boost::intrusive_ptr<CImage>& image,
                                                        bool keepExisting, std::uint32_t layoutOverride)
{
    if (!image)
        return SAddResult(nullptr, false);
    char* generated = nullptr;
    SPreparedName prepared = prepareTextureName(name, keepExisting, generated);
    SAddResult result(prepared.existing, false);
    if (!prepared.existing && prepared.name) {
        boost::intrusive_ptr<ITexture> none;
        boost::intrusive_ptr<ITexture> texture = createTextureFromImage(prepared.name, image, layoutOverride, none);
        if (texture
            && registerTexture(texture, image->getPixelFormat(), layoutOverride, nullptr) != TextureCollection::InvalidId)
            result = SAddResult(texture, true);
    }
    core::releaseProcessBuffer(generated);
    return result;
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(std::uint32_t pixelFormat,
                                                          const core::dimension2d<std::uint32_t>& size, void* data,
                                                          bool useForeignMemory, bool deleteMemory)
{
    return new CImage(E_PIXEL_FORMAT(pixelFormat), size, data, useForeignMemory, deleteMemory);
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(std::uint32_t pixelFormat,
                                                          const core::dimension2d<std::uint32_t>& size)
{
    return new CImage(E_PIXEL_FORMAT(pixelFormat), size);
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(std::uint32_t pixelFormat,
                                                          const boost::intrusive_ptr<CImage>& image)
{
    return new CImage(E_PIXEL_FORMAT(pixelFormat), image);
}

boost::intrusive_ptr<CImage> CTextureManager::createImage(const boost::intrusive_ptr<CImage>& image,
                                                          const core::vector2d<std::int32_t>& position,
                                                          const core::dimension2d<std::uint32_t>& size)
{
    return new CImage(image, position, size);
}

void CTextureManager::addImageLoader(const boost::intrusive_ptr<IImageLoader>& loader)
{
    if (loader)
        m_loaders.push_back(loader);
}

void CTextureManager::addImageWriter(const boost::intrusive_ptr<IImageWriter>& writer)
{
    // Null is refused here, so writeToFile can use each stored writer without a check. Writers are
    // asked in the order in which they were added.
    if (writer)
        m_writers.push_back(writer);
}

template <class Write>
bool CTextureManager::writeToFile(const char* fileName, Write&& write)
{
    io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
    if (!fileName || !fileSystem)
        return false;
    for (const boost::intrusive_ptr<IImageWriter>& writer : m_writers) {
        if (!writer->isAWriteableFileExtension(fileName))
            continue;
        // A writer that fails does not end the search: the next one that accepts the extension
        // gets a file opened anew.
        io::IWriteFilePtr file = fileSystem->createAndWriteFile(fileName, false, false);
        if (file && write(*writer, file.get()))
            return true;
    }
    return false;
}

bool CTextureManager::writeImageToFile(const boost::intrusive_ptr<CImage>& image, const char* fileName,
                                       std::uint32_t parameter)
{
    // A null image fails here, before any file is created.
    return image && writeToFile(fileName, [&](IImageWriter& writer, io::IWriteFile* file) {
               return writer.writeImage(file, image, parameter);
           });
}

bool CTextureManager::writeTextureToFile(const boost::intrusive_ptr<ITexture>& texture, const char* fileName,
                                         std::uint32_t parameter)
{
    return texture && writeToFile(fileName, [&](IImageWriter& writer, io::IWriteFile* file) {
               return writer.writeTexture(file, texture, parameter);
           });
}

// Settles the name much as addTexture does, but when no unique name can be made the result is
// empty rather than the existing texture. No source format or layout is recorded for the new
// entry.
CTextureManager::SAddResult CTextureManager::addVirtualTexture(const char* name,
                                                               const boost::intrusive_ptr<ITexture>& parent,
                                                               const std::int32_t window[3], std::uint32_t width,
                                                               std::uint32_t height, std::uint32_t depth,
                                                               bool keepExisting)
{
    if (!name)
        return SAddResult(nullptr, false);
    char* generated = nullptr;
    const char* useName = name;
    const std::uint16_t existing = m_textures.getId(name);
    if (existing != TextureCollection::InvalidId) {
        if (keepExisting)
            return SAddResult(m_textures.get(existing), false);
        useName = generateUniqueName(name, generated);
        if (!useName) {
            os::Printer::logf(3, "adding texture %s: Could not generate a unique name", name);
            return SAddResult(nullptr, false);
        }
    }
    SAddResult result(nullptr, false);
    boost::intrusive_ptr<ITexture> texture = CVirtualTexture::create(useName, parent, window, width, height, depth);
    if (texture) {
        // The texture's own name serves as the key, because useName may point into the buffer
        // released below.
        const std::uint16_t id = m_textures.insert(texture->getName(), texture, false);
        if (id != TextureCollection::InvalidId) {
            texture->setID(id);
            result = SAddResult(texture, true);
        }
    }
    core::releaseProcessBuffer(generated);
    return result;
}

bool CTextureManager::renameTexture(const boost::intrusive_ptr<ITexture>& texture, const char* newName)
{
    if (!texture || !newName)
        return false;
    const std::uint16_t id = texture->getID();
    // The id alone proves nothing: the entry under it has to hold this very texture, or another
    // texture would be renamed.
    if (m_textures.peek(id) != texture.get())
        return false;
    // The entry points at the texture's own name: while the texture's name
    // changes, the entry points at a copy, so no lookup reads a freed name.
    // A failed rename leaves the texture with its previous name.
    const std::string copy = newName;
    if (!m_textures.rename(id, copy.c_str(), false))
        return false;
    // Until repointName runs, the entry points into the local copy, so both calls have to happen
    // before this function returns.
    texture->setName(newName);
    m_textures.repointName(id, texture->getName());
    return true;
}

// Removal.

bool CTextureManager::releaseTexture(boost::intrusive_ptr<ITexture>& texture)
{
    if (!texture)
        return false;
    // Read before the reset, after which the texture may be gone. A registered texture held only
    // by this caller has a count of 2, the registry's reference and the caller's, and gives true;
    // one more holder makes it 3 and gives false.
    const std::int32_t count = texture->getReferenceCount();
    texture.reset();
    return count < 3;
}

bool CTextureManager::removeTexture(ITexture* texture)
{
    // The identity check keeps a stale or foreign id from removing another texture's entry.
    if (!texture || m_textures.peek(texture->getID()) != texture)
        return false;
    // Holds the registry's reference until the function returns, so the texture can still be used
    // in the clean-up below even if nobody else holds it.
    boost::intrusive_ptr<ITexture> taken;
    if (!m_textures.take(texture->getID(), false, taken))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_flaggedLock);
        // The list has no reference of its own, so a pointer left here would dangle once the
        // texture is destroyed.
        m_flaggedTextures.erase(std::remove(m_flaggedTextures.begin(), m_flaggedTextures.end(), texture),
                                m_flaggedTextures.end());
    }
    const std::uint32_t type = texture->getType();
    // Emptying the slot lets getFallbackTexture build a new texture at the next request instead of
    // returning a removed one.
    for (auto& kind : m_fallbackTextures)
        if (type < ETT_COUNT && kind[type] == texture)
            kind[type].reset();
    // The registry's reference goes last, outside every lock.
    return true;
}

std::uint16_t CTextureManager::removeAllTextures()
{
    // The slots hold references of their own and are emptied first, so that they keep no texture
    // in use during the walk.
    for (auto& kind : m_fallbackTextures)
        for (auto& slot : kind)
            slot.reset();
    // Removing a texture may remove its alpha texture too: walk a snapshot.
    std::vector<std::uint16_t> ids;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        ids.push_back(it.id());
    std::uint16_t count = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // An id from the snapshot may have no texture by now, if an earlier removal took it along.
        ITexture* texture = m_textures.peek(ids[i]);
        if (!texture)
            continue;
        const ITexture* alpha = texture->getState().AlphaTexture.get();
        // An alpha texture with exactly two references is held by the registry and by its owner's
        // state, so it leaves together with the owner. This has to be settled before
        // removeTexture, after which neither pointer may be read.
        const bool withAlpha = alpha && alpha->getReferenceCount() == 2 && i + 1 < ids.size()
                            && m_textures.peek(ids[i + 1]) == alpha;
        if (!removeTexture(texture))
            continue;
        if (withAlpha) {
            // With the owner at id 4 and its alpha texture at id 5, removing 4 counts as two and
            // the walk goes on after 5.
            count = std::uint16_t(count + 2);
            ++i;
        } else {
            ++count;
        }
    }
    return count;
}

// Fallback textures.

ITexture* CTextureManager::getFallbackTexture(std::uint32_t kind, std::uint32_t textureType)
{
    // The result is a bare pointer whose reference stays in the slot, so it is good until the slot
    // is replaced or emptied. Null means a bad kind or type, or a failed creation; the slot then
    // stays empty and the next call tries again.
    if (kind >= FallbackKindCount || textureType >= ETT_COUNT)
        return nullptr;
    boost::intrusive_ptr<ITexture>& slot = m_fallbackTextures[kind][textureType];
    if (slot)
        return slot.get();
    // Creation runs at log level 4, above the levels 1 to 3 that this class logs with, and the
    // former level is put back afterwards.
    const std::int32_t level = os::Printer::getLogLevel();
    os::Printer::setLogLevel(4);
    char name[64];
    std::snprintf(name, sizeof name, "%s-%s", FallbackKindNames[kind], textureManagerTypeName(textureType));
    // A type name "A B" ends up as "a-b" in the texture's name. The cast to unsigned char is
    // needed because tolower is undefined for negative values other than EOF.
    for (char* c = name; *c; ++c)
        *c = *c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(*c)));
    STextureDesc desc;
    desc.Type = textureType;
    desc.PixelFormat = EPF_R8G8B8A8;
    desc.Layout = ETL_LINEAR;
    desc.Width = desc.Height = desc.Depth = 1;
    // If a texture with this name is registered already, it is taken as it is: added.second is
    // then false and the painting below is skipped.
    SAddResult added = addTexture(name, desc, true);
    if (added.first && added.second) {
        const SColor color = FallbackColors[kind];
        // Each face has its own single pixel and has to be mapped and painted separately.
        for (std::uint32_t face = 0; face < added.first->getFaceCount(); ++face) {
            if (auto* pixel = static_cast<std::uint8_t*>(added.first->map(1, face, 0))) {
                pixel[0] = std::uint8_t(color.getRed());
                pixel[1] = std::uint8_t(color.getGreen());
                pixel[2] = std::uint8_t(color.getBlue());
                pixel[3] = std::uint8_t(color.getAlpha());
                added.first->unmap();
            }
        }
        added.first->setMinFilter(ETF_NEAREST);
        added.first->setMagFilter(ETF_NEAREST);
    }
    os::Printer::setLogLevel(level);
    slot = added.first;
    return slot.get();
}

void CTextureManager::setFallbackTexture(std::uint32_t kind, const boost::intrusive_ptr<ITexture>& texture,
                                         std::uint32_t textureType)
{
    // 255 stands for the texture's own type. A null texture with a valid type empties the slot,
    // and the next getFallbackTexture call builds the default again.
    if (textureType == 255 && texture)
        textureType = texture->getType();
    if (kind >= FallbackKindCount || textureType >= ETT_COUNT)
        return;
    m_fallbackTextures[kind][textureType] = texture;
}

// Video memory.

void CTextureManager::unbindAllTextures()
{
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it)
        if (it.value())
            it.value()->unbind(6, 0);
}

void CTextureManager::unbindFlaggedTextures()
{
    // Turns the bare pointers into counted references under the lock, so that the textures stay
    // alive while they are unbound after it.
    std::vector<boost::intrusive_ptr<ITexture>> textures;
    {
        std::lock_guard<std::mutex> lock(m_flaggedLock);
        // A texture that tryGrab cannot get a reference to is skipped. The false makes the
        // intrusive_ptr adopt the reference just taken instead of adding a second one that nobody
        // would drop.
        for (ITexture* texture : m_flaggedTextures)
            if (texture->tryGrab())
                textures.emplace_back(texture, false);
    }
    // Runs without the lock, since a texture losing its holder may lead back to removeTexture,
    // which takes m_flaggedLock itself, and a std::mutex must not be locked twice by one thread.
    for (const boost::intrusive_ptr<ITexture>& texture : textures)
        texture->unbind(6, 0);
}

void CTextureManager::unbindTexture(ITexture* texture, bool useTask)
{
    if (!texture)
        return;
    // The client data and the pending-load mark go at once on the calling thread; only the
    // unbinding may be deferred.
    texture->setClientData(nullptr, true, false);
    texture->getState().DirtyMask &= std::uint16_t(~ITexture::ETD_LOAD_PENDING);
    // With useTask false the unbind runs on the calling thread, even if that is not the main
    // thread.
    if (!useTask || brum::IsMainThread()) {
        texture->unbind(4, 0);
        return;
    }
    // The task carries a counted reference, so the texture lives until the task has run, even if
    // all other holders let go.
    auto* task = new brum::Task(
        new brum::task_detail::TRunnable<STextureUnbindTask>(STextureUnbindTask{boost::intrusive_ptr<ITexture>(texture)}),
        true);
    brum::TaskManager& queue = brum::TaskManager::Holder<CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // In this mode the task never reaches the queue, so it has to be deleted here.
    if (queue.m_RunInPlace) {
        task->Run();
        delete task;
        return;
    }
    queue.PushTask(task);
}

// Colour keys.

void CTextureManager::makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture, SColor key)
{
    colorKey(texture, false, key, nullptr);
}

void CTextureManager::makeColorKeyTexture(const boost::intrusive_ptr<ITexture>& texture,
                                          const std::int32_t position[2])
{
    colorKey(texture, true, SColor(), position);
}

// Sets level 0 pixels that equal the key to zero and makes all others opaque; the alpha a pixel
// had before is neither compared nor kept. The key is given directly or read from the texture at a
// position. Once the map has succeeded, each way out has to unmap.
void CTextureManager::colorKey(const boost::intrusive_ptr<ITexture>& texture, bool byPosition, SColor key,
                               const std::int32_t* position)
{
    if (!texture)
        return;
    const std::uint32_t format = texture->getPixelFormat();
    if (format != EPF_A8R8G8B8 && format != EPF_A1R5G5B5) {
        os::Printer::log("Error: Unsupported texture color format for making color key channel.", 3);
        return;
    }
    auto* data = static_cast<std::uint8_t*>(texture->map(1, 0, 0));
    if (!data) {
        os::Printer::log("Could not lock texture for making color key channel.", 3);
        return;
    }
    const std::uint32_t pitch = texture->getPitch(), height = texture->getHeight(), width = texture->getWidth();
    const bool wide = format == EPF_A8R8G8B8;
    const std::uint32_t unit = wide ? 4 : 2;
    if (byPosition) {
        // The key pixel must lie inside level 0.
        if (!position || position[0] < 0 || position[1] < 0 || std::uint32_t(position[0]) >= width
            || std::uint32_t(position[1]) >= height) {
            os::Printer::log("Error: color key position outside the texture.", 3);
            texture->unmap();
            return;
        }
        const std::size_t index = std::size_t(position[0]) + std::size_t(position[1]) * width;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + index * unit, unit);
        // The bytes FF 10 20 30 read as 0x302010FF on a little-endian machine, so shifting by 8
        // gives the red value 0x10.
        if (wide) // bytes A, R, G, B in memory
            key = SColor((pixel >> 8) & 0xFF, (pixel >> 16) & 0xFF, pixel >> 24, pixel & 0xFF);
        else
            key = SColor(((pixel >> 10) & 0x1F) << 3, ((pixel >> 5) & 0x1F) << 3, (pixel & 0x1F) << 3, 255);
    }
    // Counted from the pitch, so row padding is rewritten too: a pitch of 32 with 4-byte pixels
    // gives 8 per row, even for a width of 5.
    const std::uint32_t perRow = pitch / unit;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = data + std::size_t(y) * pitch;
        for (std::uint32_t x = 0; x < perRow; ++x) {
            if (wide) {
                // Alpha is set on both sides, so only the colour is compared: red 0x10, green 0x20
                // and blue 0x30 give the key word 0x302010FF.
                const std::uint32_t alphaMask = 0x000000FFu;
                const std::uint32_t keyWord = alphaMask | key.getRed() << 8 | key.getGreen() << 16 | key.getBlue() << 24;
                std::uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                p = (alphaMask | p) == keyWord ? 0 : (alphaMask | p);
                std::memcpy(row + x * 4, &p, 4);
            } else {
                // The key is cut to 5 bits per channel, so keys that differ only in the low three
                // bits match the same pixels. Red 248 alone gives 31 << 10 = 0x7C00, or 0xFC00
                // with the alpha bit; a pixel of 0x7C00 or 0xFC00 matches and becomes 0.
                const std::uint16_t keyWord = std::uint16_t(0x8000 | (key.getRed() >> 3) << 10
                                                            | (key.getGreen() >> 3) << 5 | key.getBlue() >> 3);
                std::uint16_t p;
                std::memcpy(&p, row + x * 2, 2);
                p = std::uint16_t(p | 0x8000) == keyWord ? 0 : std::uint16_t(p | 0x8000);
                std::memcpy(row + x * 2, &p, 2);
            }
        }
    }
    texture->unmap();
}

} // namespace video
} // namespace zanith
