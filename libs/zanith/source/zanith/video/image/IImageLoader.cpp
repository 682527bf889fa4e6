// The image data reader base: the procedure that moves a file's levels into a
// texture, the three output-buffer policies it chooses between, and the map and
// unmap of a texture on the graphics thread for loaders that run elsewhere.

#include "zanith/video/image/IImageLoader.h"

#include "brum/App.h"
#include "zanith/GraphicsTask.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/image/pixelFormat.h"
#include "zanith/video/image/pixelFormatConvert.h"

#include <algorithm>
#include <memory>
#include <new>

namespace zanith {
namespace video {

namespace {

// Result points to a local of the waiting mapTexture call, so the task must finish before that
// call returns.
struct SMapTextureTask
{
    void** Result;
    ITexture* Texture;
    std::uint32_t Face, Level;
    void operator()() const { *Result = Texture->map(1, Face, Level); }
};

struct SUnmapTextureTask
{
    ITexture* Texture;
    void operator()() const { Texture->unmap(); }
};

// True when the work must go to the graphics thread.
bool needsGraphicsThread(ITexture* texture)
{
    // Only a bound texture without client data needs the graphics context. Without an App instance
    // the call is made directly.
    if (!(texture->getFlags() & ITexture::ETF_BOUND) || texture->getState().ClientData)
        return false;
    const brum::App* app = brum::App::GetInstance();
    return app && !app->HasGraphicsContext();
}

void endMap(ITexture* texture)
{
    // Maps can be nested, so unmapping repeats until the low five bits of the map state are zero.
    while (texture->getState().MapState & 0x1F)
        unmapTexture(texture);
}

// Hands the converting procedure the buffer a reader fills and the texture
// memory the converted level goes to.
class IOutputBufferPolicyBase : public IImageLoader::IDataReader::IOutputBufferPolicy
{
public:
    explicit IOutputBufferPolicyBase(ITexture* texture) : m_texture(texture) {}
    // Unmapping here covers every early return of readToTexture once a policy exists.
    ~IOutputBufferPolicyBase() override { endMap(m_texture); }
    virtual void* getTextureData(std::uint32_t face, std::uint32_t level) = 0;
    void* getLastOutput() const { return m_output; }

protected:
    // What a reader may write into the texture's memory at that level.
    std::uint32_t levelCapacity(std::uint32_t level) const { return m_texture->getLevelSize(level); }

    ITexture* m_texture;
    void* m_output = nullptr;
};

// Reads into a buffer of its own; the texture level is mapped to receive the conversion.
class CIntermediateOutputBufferPolicy : public IOutputBufferPolicyBase
{
public:
    // One buffer serves all levels, so it must hold the largest, and each level must be converted
    // before the next is read. The allocation does not throw; isValid must be asked before use.
    CIntermediateOutputBufferPolicy(ITexture* texture, std::uint32_t size)
        : IOutputBufferPolicyBase(texture), m_buffer(new (std::nothrow) std::uint8_t[size]), m_size(size)
    {
        m_output = m_buffer.get();
    }
    bool isValid() const { return m_buffer != nullptr; }
    void* getOutputBuffer(std::uint32_t, std::uint32_t, std::uint32_t& capacity) override
    {
        capacity = m_buffer ? m_size : 0;
        return m_buffer.get();
    }
    void* getTextureData(std::uint32_t face, std::uint32_t level) override
    {
        // The level converted before is still mapped and has to be released before the next one is
        // mapped.
        endMap(m_texture);
        return mapTexture(m_texture, face, level);
    }

private:
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_size;
};

// Reads into the mapped texture level and converts in place.
class CTextureMapOutputBufferPolicy : public IOutputBufferPolicyBase
{
public:
    using IOutputBufferPolicyBase::IOutputBufferPolicyBase;
    void* getOutputBuffer(std::uint32_t face, std::uint32_t level, std::uint32_t& capacity) override
    {
        // The level is mapped when the reader asks for its buffer, and it stays mapped through the
        // conversion until the next request or the destructor.
        endMap(m_texture);
        m_output = mapTexture(m_texture, face, level);
        capacity = m_output ? levelCapacity(level) : 0;
        return m_output;
    }
    // Source and destination are the same memory here, so this policy fits only where a level has
    // the same size in both formats.
    void* getTextureData(std::uint32_t, std::uint32_t) override { return m_output; }
};

// Maps the texture once and hands out the places of its levels.
class CTextureMapWholeOutputBufferPolicy : public IOutputBufferPolicyBase
{
public:
    // Suits textures that can be written as a whole: one map call of face 0, level 0 serves every
    // level, instead of one map per level.
    explicit CTextureMapWholeOutputBufferPolicy(ITexture* texture) : IOutputBufferPolicyBase(texture)
    {
        endMap(texture);
        m_base = static_cast<std::uint8_t*>(mapTexture(texture, 0, 0));
    }
    void* getOutputBuffer(std::uint32_t face, std::uint32_t level, std::uint32_t& capacity) override
    {
        const std::uint8_t* data = static_cast<const std::uint8_t*>(m_texture->getData());
        const std::uint8_t* place = static_cast<const std::uint8_t*>(m_texture->getFaceLevelData(face, level));
        // The offset comes from the texture's own data pointers and is applied to the mapped base.
        // If any of the three pointers is null, the reader gets a null buffer with capacity 0 and
        // stops.
        m_output = m_base && data && place ? m_base + (place - data) : nullptr;
        capacity = m_output ? levelCapacity(level) : 0;
        return m_output;
    }
    void* getTextureData(std::uint32_t, std::uint32_t) override { return m_output; }

private:
    std::uint8_t* m_base;
};

// Clears the manager's reload-on-map option for the life of a load.
class SReloadOnMapGuard
{
public:
    // The manager is remembered only if the option was set, so the destructor never switches on an
    // option that was off before. In readToTexture the guard is declared before the policy and
    // therefore destroyed after it, which keeps the option off during the policy's last unmap.
    explicit SReloadOnMapGuard(ITexture* texture)
    {
        IVideoDriver* driver = texture->getDriver();
        m_manager = driver ? driver->getTextureManager() : nullptr;
        if (m_manager && (m_manager->getOptions() & ETMF_RELOAD_ON_MAP))
            m_manager->setOptions(m_manager->getOptions() & ~ETMF_RELOAD_ON_MAP);
        else
            m_manager = nullptr;
    }
    ~SReloadOnMapGuard()
    {
        if (m_manager)
            m_manager->setOptions(m_manager->getOptions() | ETMF_RELOAD_ON_MAP);
    }
    SReloadOnMapGuard(const SReloadOnMapGuard&) = delete;
    SReloadOnMapGuard& operator=(const SReloadOnMapGuard&) = delete;

private:
    CTextureManager* m_manager;
};

} // namespace

void* mapTexture(ITexture* texture, std::uint32_t face, std::uint32_t level)
{
    if (!texture)
        return nullptr;
    if (!needsGraphicsThread(texture))
        return texture->map(1, face, level);
    // The task writes into this local from the other thread; the wait keeps it alive until then.
    // It stays null if the map fails.
    void* result = nullptr;
    runGraphicsTaskAndWait(SMapTextureTask{&result, texture, face, level});
    return result;
}

void unmapTexture(ITexture* texture)
{
    if (!texture)
        return;
    if (!needsGraphicsThread(texture))
        texture->unmap();
    else
        runGraphicsTaskAndWait(SUnmapTextureTask{texture});
}

std::uint32_t fullChainLength(std::uint32_t width, std::uint32_t height, std::uint32_t depth)
{
    // The largest side decides the length. For 300x20 it runs 300, 150, 75, 37, 18, 9, 4, 2, 1,
    // which makes 9 levels. A size of 0 gives 1.
    std::uint32_t largest = std::max({width, height, depth});
    std::uint32_t n = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++n;
    }
    return n;
}

IImageLoader::IDataReader::IDataReader(io::IReadFile* file, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t depth, bool flip, bool nativeByteOrder, bool direct)
    : m_file(file), m_width(width), m_height(height), m_depth(depth), m_flip(flip),
      m_nativeByteOrder(nativeByteOrder), m_direct(direct)
{
}

bool IImageLoader::IDataReader::setLevelRange(const std::uint8_t range[2])
{
    // The base only stores the range and leaves m_whole false; readers that can take the file in
    // one read override this.
    m_firstLevel = range[0];
    m_endLevel = range[1];
    return true;
}

const char* IImageLoader::IDataReader::getFileName() const { return m_file ? m_file->getFileName() : ""; }

// Runs in a fixed order: find the matching file level, settle the level count, check the sizes,
// let the reader position itself, then take either the direct or the converting road. On failure
// the texture may already be partly written.
bool IImageLoader::IDataReader::readToTexture(const STextureDesc& fileDesc,
                                             const boost::intrusive_ptr<ITexture>& texturePtr)
{
    ITexture* texture = texturePtr.get();
    if (!texture)
        return false;
    const char* name = getFileName();
    // Values beyond the enumeration are turned into EPF_UNKNOWN before they reach the format
    // functions.
    const E_PIXEL_FORMAT fileFormat = E_PIXEL_FORMAT(fileDesc.PixelFormat < EPF_UNKNOWN ? fileDesc.PixelFormat : EPF_UNKNOWN);
    const E_PIXEL_FORMAT textureFormat = E_PIXEL_FORMAT(std::min<std::uint32_t>(texture->getPixelFormat(), EPF_UNKNOWN));

    // 1. The file level of the texture's size. The search ends with the file's
    // chain: a size that halving never reaches is as wrong as one too large.
    const std::uint32_t fileLevels = fullChainLength(m_width, m_height, m_depth);
    // The file's size is halved until it equals the texture's. A 256x128 file and a 64x32 texture
    // give first = 2; a 64x64 texture fails, because at 64x32 its height is larger than the
    // file's.
    std::uint32_t w = m_width, h = m_height, d = m_depth, first = 0;
    const std::uint32_t tw = texture->getWidth(), th = texture->getHeight(), td = texture->getDepth();
    while (w != tw || h != th || d != td)
    {
        // The level limit also ends the loop for a texture side of 0, which halving never reaches
        // because sides stop at 1.
        if (tw > w || th > h || td > d || first + 1 >= fileLevels)
        {
            os::Printer::logf(3, "loading %s: requested texture size too large", name);
            return false;
        }
        w = std::max(w >> 1, 1u), h = std::max(h >> 1, 1u), d = std::max(d >> 1, 1u);
        ++first;
    }

    // 2. How many levels to read; never more than the texture has.
    std::uint32_t count = 1;
    // A 256x256 file has 9 levels. With first = 2 there are 7 left, and a texture with 4 levels
    // takes 4 of them.
    if (!(texture->getFlags() & ITexture::ETF_ONLY_LEVEL0) && texture->getLevelCount() != 1)
        count = std::min(fileLevels - first, texture->getLevelCount());
    if (count == 0)
    {
        os::Printer::logf(3, "loading %s: requested texture size too large", name);
        return false;
    }

    // A texture whose client data would not fit 32-bit sizes has wrapped level
    // sizes: nothing may be written into it.
    std::uint64_t textureBytes = 0;
    // The sum is kept in 64 bits, with 128 bytes added per level for alignment, and the limit of
    // 32 keeps the shifts defined.
    for (std::uint32_t l = 0; l < texture->getLevelCount() && l < 32; ++l)
        textureBytes += pixel_format::checkedSizeInBytes(textureFormat, std::max(tw >> l, 1u), std::max(th >> l, 1u),
                                                         std::max(td >> l, 1u))
            + 128;
    if (textureFormat == EPF_UNKNOWN || !pixel_format::fitsIn32(textureBytes * texture->getFaceCount()))
    {
        os::Printer::logf(3, "loading %s: requested texture size too large", name);
        return false;
    }

    // 3.
    const std::uint8_t range[2] = {std::uint8_t(first), std::uint8_t(std::min<std::uint32_t>(first + count, 255))};
    // The range is virtual on purpose: a reader may move the file here and decide whether the data
    // can be taken as a whole, so this must come before any read.
    if (!setLevelRange(range))
        return false;

    // 4. Mapping must not start a reload of the file being read.
    SReloadOnMapGuard guard(texture);

    // 5.
    IVideoDriver* driver = texture->getDriver();
    // Either the driver can map without client data, or client data exists. This opens the direct
    // road and also picks the policy that maps only once.
    const bool canWriteDirectly =
        (driver && driver->hasCapability(ETCAP_MAP_WITHOUT_CLIENT_DATA)) || texture->getState().ClientData;
    const std::uint32_t faces = texture->getFaceCount();

    // 6. Straight into the client data.
    if (m_direct && m_nativeByteOrder && canWriteDirectly && fileFormat == textureFormat && !m_flip)
    {
        // This road copies bytes unchanged, so formats, byte order and row order must already
        // agree. Earlier maps are ended first, so that the single unmap below balances the single
        // map.
        endMap(texture);
        std::uint8_t* address = static_cast<std::uint8_t*>(mapTexture(texture, 0, 0));
        bool result = address != nullptr;
        if (result && m_whole)
            result = readAll(address);
        else if (result)
        {
            for (std::uint32_t f = 0; f < faces && result; ++f)
                result = readFace(texture, address);
            // One face more than the texture has must fail. If it succeeds, the reader and the
            // texture disagree about the number of faces.
            if (result && readFace(texture, address))
            {
                os::Printer::logf(3, "loading %s: corrupt reader", name);
                unmapTexture(texture);
                return false;
            }
        }
        if (!result)
            os::Printer::logf(3, "loading %s: read error", name);
        // Reached after a failed read as well, so the texture does not stay mapped.
        unmapTexture(texture);
        return result;
    }

    // 7. Through an output buffer and a conversion.
    const std::uint64_t need = pixel_format::checkedSizeInBytes(fileFormat, tw, th, td);
    std::unique_ptr<IOutputBufferPolicyBase> policy;
    // Level sizes decide where the file's bytes can go. A 64x64 level of 24-bit pixels takes 12288
    // bytes and one of 32-bit pixels 16384, so it needs a separate buffer. With equal sizes the
    // file's bytes are read into the texture's memory and converted there.
    if (need != texture->getLevelSize(0))
    {
        if (!pixel_format::fitsIn32(need))
        {
            os::Printer::logf(3, "loading %s: requested texture size too large", name);
            return false;
        }
        auto* intermediate = new CIntermediateOutputBufferPolicy(texture, std::uint32_t(need));
        // The policy owns the object before isValid is asked, so the early return frees it.
        policy.reset(intermediate);
        if (!intermediate->isValid())
        {
            os::Printer::logf(3, "loading %s: read error", name);
            return false;
        }
    }
    else if (canWriteDirectly)
        policy.reset(new CTextureMapWholeOutputBufferPolicy(texture));
    else
        policy.reset(new CTextureMapOutputBufferPolicy(texture));

    // Counts the levels still owed over all faces; a cube texture with 3 levels starts at 18.
    std::uint32_t n = count * faces;
    std::uint32_t face = 0;
    std::uint8_t level = 0;
    // False means either the end of the data or a failed read; the count left in n tells which
    // after the loop.
    while (readLevel(*policy, face, level))
    {
        // This is checked before the texture memory is requested, so a reader that delivers too
        // much cannot lead to a write outside the texture's levels.
        if (n == 0 || face >= faces || level >= count)
        {
            os::Printer::logf(3, "loading %s: corrupt reader", name);
            return false;
        }
        const std::uint32_t lw = std::max(tw >> level, 1u);
        // The slices of a 3D level are treated as further rows: 16 rows in 4 slices are converted
        // as 64.
        const std::uint32_t rows = std::max(th >> level, 1u) * std::max(td >> level, 1u);
        // This must follow readLevel: the policies that read into the texture return the place
        // chosen there, while the intermediate one maps the level only now.
        void* destination = policy->getTextureData(face, level);
        void* source = policy->getLastOutput();
        if (!destination || !source)
        {
            os::Printer::logf(3, "loading %s: read error", name);
            return false;
        }
        // The swap works in place on the file's format, so it has to come before the conversion.
        if (!m_nativeByteOrder)
            pixel_format::swapByteOrder(fileFormat, source, pixel_format::computeSizeInBytes(fileFormat, lw, rows), false,
                                        source);
        if (!pixel_format::convert(fileFormat, source, pixel_format::computePitch(fileFormat, lw), textureFormat,
                                   destination, texture->getLevelPitch(level), lw, rows, m_flip))
            return false;
        --n;
    }
    // Levels are still owed, so the file ended early or a read failed.
    if (n != 0)
    {
        os::Printer::logf(3, "loading %s: read error", name);
        return false;
    }
    return true;
}

} // namespace video
} // namespace zanith
