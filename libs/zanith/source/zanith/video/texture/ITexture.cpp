/*
 * Holds what textures have in common: dimensions, format, the system memory buffer with its level
 * offsets and dirty bits, and the sampling settings. init() packs the description into one state
 * word and builds the level table, on which the size, offset and pointer methods rest. Data comes
 * in through map() or setClientData(), which mark levels dirty; bind() then hands the work to
 * bindImpl(), which derived classes override. Sampling setters change packed fields and raise a
 * dirty bit only when a value really changes. The state is a separate object so that windows on a
 * texture can share it.
 */
#include "zanith/video/texture/ITexture.h"

#include "brum/App.h"
#include "zanith/GraphicsTask.h"
#include "zanith/io/CAttributes.h"
#include "zanith/os/Printer.h"
#include "zanith/os/Timer.h"
#include "zanith/video/texture/CTextureManager.h"
#include "zanith/video/IVideoDriver.h"
#include "zanith/video/driverNames.h"
#include "zanith/video/image/pixelFormat.h"

#include <cstdio>
#include <cstring>

namespace zanith {
namespace video {

namespace {

// The position in this list is the value of the three-bit compare field, so the order must stay.
// Eight names cover 0 to 7, which is why writeAttributes() can index it without a range test.
const char* const CompareNames[] = {"Never",   "Less",      "Equal",           "Less or Equal",
                                    "Greater", "Not Equal", "Greater or Equal", "Always",
                                    nullptr};

// Gives -1 for 0, which lets init() add one and still get a count: 1 gives 0, 256 gives 8.
int textureFloorLog2(std::uint32_t v)
{
    int result = -1;
    while (v)
        v >>= 1, ++result;
    return result;
}

// Rounds up to a multiple of 128: 84 becomes 128, 128 stays, 129 becomes 256.
std::uint32_t ceil128(std::uint32_t v) { return (v + 127u) & ~127u; }

// Zero passes as well, since 0 & (0 - 1) is 0.
bool isPowerOfTwoOrZero(std::uint32_t v) { return (v & (v - 1)) == 0; }

// Fields not set here, such as the layout and the mipmap flag, keep the defaults of STextureDesc.
STextureDesc legacyDesc(E_TEXTURE_TYPE type, std::uint32_t pixelFormat, std::uint32_t width, std::uint32_t height)
{
    STextureDesc desc;
    desc.Type = type;
    desc.PixelFormat = pixelFormat;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

// An enumeration value read back by name; -1 when absent.
int enumIndex(io::IAttributes* in, const char* name, const char* const* literals)
{
    return in->existsAttribute(name) ? in->getEnumIndex(name, literals) : -1;
}

} // namespace

const char* const* getCompareFuncNames() { return CompareNames; }

ITexture::ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
    : m_name(name ? name : ""), m_state(new STextureState), m_ownsState(true)
{
    // The driver must be in place before init(), which asks it for capabilities and the use stamp.
    m_state->Driver = driver;
    init(desc);
}

ITexture::ITexture(const char* name, E_TEXTURE_TYPE type, std::uint32_t pixelFormat, std::uint32_t width,
                   std::uint32_t height)
    : ITexture(name, nullptr, legacyDesc(type, pixelFormat, width, height))
{
}

// A window on a parent takes the parent's state pointer and does not run init(), which would wipe
// that shared state. The reference in m_parent keeps the state alive; m_ownsState is true only
// without a parent, so just one texture deletes it.
ITexture::ITexture(const char* name, const boost::intrusive_ptr<ITexture>& parent, std::uint32_t width,
                   std::uint32_t height, std::uint32_t depth)
    : m_parent(parent), m_name(name ? name : ""), m_state(parent ? parent->m_state : new STextureState),
      m_width(width), m_height(height), m_depth(depth), m_ownsState(!parent)
{
}

ITexture::~ITexture()
{
    if (m_ownsState)
    {
        // Leave the resident list first: a budget making room on another
        // thread reads the state of the textures it lists.
        if (m_state->Policy)
            m_state->Policy->removeResidentTexture(this);
        // Frees the buffer if the texture owns it; this needs the state, so it comes before the
        // delete.
        setClientData(nullptr, true, false);
        delete m_state;
    }
}

// Without a driver every capability counts as missing, so such a texture loses mipmaps for sizes
// that are not powers of two.
bool ITexture::getCapability(std::uint32_t bit) const { return m_state->Driver && m_state->Driver->hasCapability(bit); }

void ITexture::init(const STextureDesc& desc)
{
    STextureState& s = *m_state;
    s.Policy.reset();
    m_width = desc.Width;
    m_height = desc.Height;
    // Only 3D textures use the depth given; the others get 1, so level counts and sizes are not
    // inflated by it.
    m_depth = desc.Type == ETT_3D ? desc.Depth : 1;

    bool mipmaps = desc.HasMipmaps;
    if (mipmaps && !isPowerOfTwo())
    {
        mipmaps = getCapability(ETCAP_NPOT_MIPMAPS);
        if (!mipmaps)
            os::Printer::logf(3, "initializing texture %s: disabling mipmaps because driver does not support NPOT mipmaps",
                              getName());
    }
    // The pointer is cleared, not freed. A caller whose texture has a buffer must release it
    // first, as reset() does.
    s.ClientData = nullptr;
    s.Sampling = 0xC000;
    s.DirtyMask = 0xFFE2;
    s.Word = 0;
    m_id = 0xFFFF;
    s.Flags = desc.IsRenderTarget ? ETF_RENDER_TARGET : 0;
    s.MapState = 0;
    s.MappedFaceLevel = 0;
    // The longest side sets the full chain: 256 × 64 × 1 gives 1 + 8 = 9 levels, down to a single
    // texel.
    const int levels = 1 + std::max(textureFloorLog2(desc.Width), std::max(textureFloorLog2(desc.Height), textureFloorLog2(m_depth)));
    s.LevelCount = std::uint8_t(mipmaps && levels > 1 ? levels : 1);
    s.MinLOD = 0.0f;
    s.LODBias = 0.0f;
    s.Anisotropy = 1.0f;
    s.Companion.reset();
    s.UseStamp = s.Driver ? s.Driver->getUseStamp() : 0;
    // From bit 0 up the word holds type (3 bits), layout (3), format (6) and usage (2), then the
    // fields the setters below change: min filter at 14, mag filter at 17, wraps at 20, 23 and 26,
    // compare mode at 29. The constants start the min filter at 3 with mipmaps and 1 without, the
    // mag filter at 1 and each wrap at 2.
    s.Word = (desc.Type & 7) | (desc.Layout & 7) << 3 | (desc.PixelFormat & 0x3F) << 6 | (desc.Usage & 3) << 12
           | (mipmaps ? 0xC000u : 0x4000u) | 0x9220000u;
    setCompareMode(0);
    // Needs the word and the dimensions set above, as setWrap() reads both. Where the driver
    // cannot repeat this size, setWrap() refuses and the wrap mode from the word stays.
    if (desc.Type != ETT_CUBE_MAP)
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            setWrap(axis, ETC_REPEAT);
    s.MaxLOD = float(s.LevelCount - 1);

    const std::uint32_t levelCount = s.LevelCount, faces = getFaceCount();
    // One vector holds two things: levelCount + 1 byte offsets, then one dirty bit for each level
    // of each face. A cube map with 9 levels needs 54 bits, so 10 offsets and 2 words, 12 entries
    // in all.
    s.LevelTable.assign(levelCount + 1 + (levelCount * faces + 31) / 32, 0);
    const auto format = E_PIXEL_FORMAT(desc.PixelFormat < EPF_UNKNOWN ? desc.PixelFormat : EPF_UNKNOWN);
    const bool uniform = desc.Layout == ETL_LINEAR_UNIFORM_PITCH;
    // Running sum, in which each entry is the end of one level and the start of the next. Level
    // sizes 64, 16 and 4 give 0, 64, 80, 84, the last being the size of one face.
    for (std::uint32_t level = 0; level < levelCount; ++level)
        s.LevelTable[level + 1] = s.LevelTable[level]
                                + pixel_format::computeMipmapSizeInBytes(format, m_width, m_height, m_depth,
                                                                         std::uint8_t(level), uniform);
    // Forced, because there is no client data yet and the call would otherwise mark nothing.
    markAllLevelsDirty(true);
}

void ITexture::reset(const STextureDesc& desc)
{
    // init() sets the id to 0xFFFF and the sampling fields to their defaults, so both are saved
    // here and put back afterwards. The settings travel as attributes and return through the
    // setters, which check them against the new size and level count.
    const std::uint16_t id = m_id;
    io::CAttributes attributes(nullptr);
    writeAttributes(&attributes);
    setClientData(nullptr, true, false);
    // This has to come before init(), which drops the policy and replaces the dimensions; after
    // that the texture could no longer leave the list.
    if (m_state->Policy)
        m_state->Policy->removeResidentTexture(this);
    init(desc);
    m_id = id;
    readSamplingState(&attributes);
}

void ITexture::getDescription(STextureDesc& desc) const
{
    desc.Type = getType();
    desc.PixelFormat = getPixelFormat();
    desc.Layout = getLayout();
    desc.Usage = getUsage();
    desc.Width = m_width;
    desc.Height = m_height;
    desc.Depth = m_depth;
    desc.HasMipmaps = m_state->LevelCount >= 2;
    desc.IsRenderTarget = m_state->Flags & ETF_RENDER_TARGET;
}

bool ITexture::isPowerOfTwo() const
{
    return isPowerOfTwoOrZero(m_width) && isPowerOfTwoOrZero(m_height) && isPowerOfTwoOrZero(m_depth);
}

// The level equal to LevelCount is allowed and gives the end of the chain, which is the size of a
// face. Anything larger gives 0, and the test against the table size covers a state whose table
// was never filled.
std::uint32_t ITexture::getLevelOffset(std::uint32_t level) const
{
    const auto& table = m_state->LevelTable;
    return level <= m_state->LevelCount && level < table.size() ? table[level] : 0;
}

// In a full chain each face starts on a 128-byte boundary: with 84 bytes a face, face 2 starts at
// 256. With level 0 only, the faces follow each other without padding.
std::uint32_t ITexture::getFaceOffset(std::uint32_t face) const
{
    if (m_state->Flags & ETF_ONLY_LEVEL0)
        return face * getLevelSize(0);
    return face * ceil128(getLevelOffset(m_state->LevelCount));
}

std::uint32_t ITexture::getDataSize() const
{
    const std::uint32_t faces = getFaceCount();
    const std::uint32_t face = (m_state->Flags & ETF_ONLY_LEVEL0) ? getLevelSize(0) : getLevelOffset(m_state->LevelCount);
    // The last face is not padded: six faces of 84 bytes take 84 + 5 × 128 = 724 bytes.
    return face + (faces - 1) * ceil128(face);
}

std::uint32_t ITexture::getFaceDataSize() const
{
    return (m_state->Flags & ETF_ONLY_LEVEL0) ? getLevelSize(0) : getLevelOffset(m_state->LevelCount);
}

std::uint32_t ITexture::getLevelSize(std::uint32_t level) const
{
    if (level >= m_state->LevelCount)
        return 0;
    return getLevelOffset(level + 1) - getLevelOffset(level);
}

std::uint32_t ITexture::getPitch() const
{
    const std::uint32_t format = getPixelFormat();
    return pixel_format::computePitch(E_PIXEL_FORMAT(format < EPF_UNKNOWN ? format : EPF_UNKNOWN), m_width);
}

std::uint32_t ITexture::getLevelPitch(std::uint32_t level) const
{
    // With uniform pitch the smaller levels keep the row length of level 0, so their rows are
    // wider than their texels need.
    if (getLayout() == ETL_LINEAR_UNIFORM_PITCH)
        return getPitch();
    const std::uint32_t format = getPixelFormat();
    // Width 100 gives 12 at level 3 and 1 from level 6 on. The test against 32 avoids an undefined
    // shift.
    const std::uint32_t width = level < 32 ? std::max(m_width >> level, 1u) : 1u;
    return pixel_format::computePitch(E_PIXEL_FORMAT(format < EPF_UNKNOWN ? format : EPF_UNKNOWN), width);
}

std::uint32_t ITexture::getImageSize() const { return m_height * getPitch(); }

std::uint32_t ITexture::getLevelImageSize(std::uint32_t level) const
{
    return getLevelPitch(level) * (level < 32 ? std::max(m_height >> level, 1u) : 1u);
}

void ITexture::setHasOnlyClientLevel0(bool onlyLevel0)
{
    if (onlyLevel0)
        m_state->Flags |= ETF_ONLY_LEVEL0;
    else
        m_state->Flags &= std::uint8_t(~ETF_ONLY_LEVEL0);
}

void* ITexture::getData() const { return m_state->ClientData; }

void* ITexture::getLevelData(std::uint32_t level) const { return getFaceLevelData(0, level); }

// Null when there is no buffer or the face or level is out of range, so callers must test the
// result. For a full chain the address is the face's padded start plus the level's offset within a
// face.
void* ITexture::getFaceLevelData(std::uint32_t face, std::uint32_t level) const
{
    std::uint8_t* data = m_state->ClientData;
    if (!data || face >= getFaceCount() || level >= m_state->LevelCount)
        return nullptr;
    if (m_state->Flags & ETF_ONLY_LEVEL0)
        return data + face * getLevelSize(0);
    return data + getFaceOffset(face) + getLevelOffset(level);
}

void ITexture::getUVTransform(core::vector3df& scale, core::vector3df& offset) const
{
    scale = core::vector3df(1.0f, 1.0f, 1.0f);
    offset = core::vector3df(0.0f, 0.0f, 0.0f);
}

// Replaces the system memory buffer; a null pointer drops it. Passing the current pointer again
// keeps the buffer and its dirty bits but still updates the ownership and level 0 flags.
void ITexture::setClientData(void* data, bool own, bool onlyLevel0)
{
    STextureState& s = *m_state;
    bool changed = false;
    if (data != s.ClientData)
    {
        // An owned buffer is released with delete[] as bytes, so memory handed over with own set
        // must come from new[] of that type. A borrowed buffer is only forgotten.
        if ((s.Flags & ETF_OWNS_CLIENT_DATA) && s.ClientData)
            delete[] s.ClientData;
        s.ClientData = static_cast<std::uint8_t*>(data);
        changed = true;
    }
    const std::uint32_t levels = s.LevelCount;
    if (data)
    {
        s.Flags = std::uint8_t(own ? s.Flags | ETF_OWNS_CLIENT_DATA : s.Flags & ~ETF_OWNS_CLIENT_DATA);
        if (levels > 1 && onlyLevel0)
        {
            if (!(s.Flags & ETF_ONLY_LEVEL0))
                for (std::uint32_t w = 0; w < (levels + 31) / 32; ++w)
                    s.LevelTable[levels + 1 + w] = 0;
            s.Flags |= ETF_ONLY_LEVEL0;
        }
        else
            s.Flags &= std::uint8_t(~ETF_ONLY_LEVEL0);
        // A new buffer makes the held levels dirty, which stops bind() from taking its early
        // return for a bound texture.
        if (changed)
            markAllLevelsDirty(false);
    }
    else
    {
        s.Flags |= ETF_OWNS_CLIENT_DATA;
        // A bound texture without a buffer has nothing left to upload, so the pending data bit
        // goes. An unbound one keeps it.
        if (s.Flags & ETF_BOUND)
            s.DirtyMask &= std::uint16_t(~ETD_DATA);
        setHasOnlyClientLevel0(levels > 1 && onlyLevel0);
    }

    // With only level 0 supplied, the other levels must be generated by the driver. If it cannot
    // do so for this format, the texture falls back to a single level. A null prefix means
    // generation is possible; an empty one means it is missing for a plain format.
    if ((s.DirtyMask & ETD_DATA) && (s.Flags & ETF_ONLY_LEVEL0))
    {
        const auto format = E_PIXEL_FORMAT(getPixelFormat());
        const bool compressed = pixel_format::detail::PFDTable[format].Flags & pixel_format::EPFF_COMPRESSED;
        const char* prefix = nullptr;
        if (getCapability(ETCAP_MIPMAP_GENERATION))
        {
            if (compressed && !getCapability(ETCAP_COMPRESSED_MIPMAP_GENERATION))
                prefix = "compressed pixel format ";
        }
        else
            prefix = compressed ? "compressed pixel format " : "";
        if (prefix)
        {
            os::Printer::logf(3,
                              "texture %s: disablin mipmaps for texture with level 0 only data because %smipmap "
                              "generation is not supported",
                              getName(), prefix);
            s.LevelCount = 1;
            s.Flags &= std::uint8_t(~ETF_ONLY_LEVEL0);
            // With one level there is nothing for a mipmap filter to choose between.
            setMinFilter(ETF_NEAREST);
        }
    }
}

std::uint32_t ITexture::getSystemMemorySize() const
{
    std::uint32_t size = (m_state->ClientData && (m_state->Flags & ETF_RESIDENT)) ? getDataSize() : 0;
    if (m_state->Companion && m_state->Companion->getData())
        size += m_state->Companion->getDataSize();
    return size;
}

std::uint32_t ITexture::getVideoMemorySize() const
{
    // The memory is counted in the format of the data the texture was made
    // from, as the texture manager recorded it.
    auto chain = [](const ITexture& t) {
        // The texture's own format stands in when there is no driver, no manager or no usable
        // record of the source format.
        std::uint32_t format = t.getPixelFormat();
        std::uint32_t sourceFormat = EPF_UNKNOWN, sourceLayout = 255;
        const CTextureManager* manager = t.getDriver() ? t.getDriver()->getTextureManager() : nullptr;
        if (manager && manager->getTextureSourceFormat(t.getID(), sourceFormat, sourceLayout)
            && sourceFormat < EPF_UNKNOWN)
            format = sourceFormat;
        return t.getFaceCount()
             * pixel_format::computeMipmapChainSizeInBytes(E_PIXEL_FORMAT(format < EPF_UNKNOWN ? format : EPF_UNKNOWN),
                                                           t.m_width, t.m_height, t.m_depth,
                                                           std::uint8_t(t.getLevelCount()), false);
    };
    std::uint32_t size = (m_state->Flags & ETF_RESIDENT) ? chain(*this) : 0;
    if (m_state->Companion)
        size += chain(*m_state->Companion);
    return size;
}

void ITexture::reloadClientDataForMap()
{
    CTextureManager* manager = m_state->Driver ? m_state->Driver->getTextureManager() : nullptr;
    if (!manager || !(manager->getOptions() & ETMF_RELOAD_ON_MAP))
        return;
    const boost::intrusive_ptr<ITexture> held(this);
    const std::uint32_t options = manager->getOptions();
    // The extra option applies to this one load, and the old option word is put back right after
    // it. map() looks for the buffer again afterwards, so a load that brings none is not an error
    // here.
    manager->setOptions(options | ETMF_KEEP_CLIENT_DATA);
    manager->loadTextureDataNow(held);
    manager->setOptions(options);
}

// Returns a pointer to one face and level, and null on refusal. Each successful nested call for
// client memory needs its own unmap(). The low five bits of MapState count the nesting and the top
// three keep the access of the first call.
void* ITexture::map(std::uint32_t access, std::uint32_t face, std::uint32_t level)
{
    STextureState& s = *m_state;
    const std::uint32_t count = s.MapState & 0x1F;
    if (count)
    {
        // The count has five bits: a 32nd nested map is refused rather than wrapped.
        if (face != (s.MappedFaceLevel & 7u) || level != (s.MappedFaceLevel >> 3u) || count >= MaxMapNesting)
            return nullptr;
        // The access asked for by a nested call is ignored; the bits of the first one stay.
        s.MapState = std::uint8_t((s.MapState & ~0x1Fu) | (count + 1));
        return (s.Flags & ETF_DRIVER_MAPPED) ? remapImpl() : getFaceLevelData(face, level);
    }
    if (face >= getFaceCount() || level >= s.LevelCount)
        return nullptr;
    if (!s.ClientData)
    {
        // A bound texture without a system memory buffer is left to the derived class; this path
        // returns before any map state is set here.
        if (s.Flags & ETF_BOUND)
            return mapImpl(access & 0xFF, face, level);
        reloadClientDataForMap();
        // Zeroed: the whole buffer is uploaded, not only the level written.
        if (!s.ClientData)
            setClientData(new std::uint8_t[getDataSize()](), true, s.Flags & ETF_ONLY_LEVEL0);
    }
    // Only the low three bits of access survive the cast: access 3 gives 0x61, which is access 3
    // with a count of 1.
    s.MapState = std::uint8_t(access << 5 | 1);
    // The face takes the low three bits and the level the rest: face 5 at level 2 is stored as 21.
    s.MappedFaceLevel = std::uint8_t(face | level << 3);
    if (face == 0 && level == 0)
        s.Flags |= ETF_LEVEL0_MAPPED;
    // Writes through the returned pointer cannot be observed, so the level counts as changed from
    // the moment it is mapped.
    markLevelDirty(face, level, false);
    return getFaceLevelData(face, level);
}

void ITexture::unmap()
{
    STextureState& s = *m_state;
    // The count sits in the low bits, so a plain decrement leaves the access bits alone as long as
    // it is above 1.
    if ((s.MapState & 0x1F) > 1)
    {
        --s.MapState;
        return;
    }
    // commit() runs before the fields are cleared, so it can still read which face and level were
    // mapped.
    if (s.Flags & ETF_DRIVER_MAPPED)
        commit();
    s.MapState = 0;
    s.MappedFaceLevel = 0;
    s.Flags &= std::uint8_t(~ETF_LEVEL0_MAPPED);
}

void ITexture::markLevelDirty(std::uint32_t face, std::uint32_t level, bool force)
{
    STextureState& s = *m_state;
    if ((!s.ClientData && !force) || face >= getFaceCount() || level >= s.LevelCount)
        return;
    s.DirtyMask |= ETD_DATA;
    // Bits run level by level within a face. With 9 levels, face 4 at level 0 is bit 36, which is
    // bit 4 of the second dirty word.
    const std::uint32_t bit = face * s.LevelCount + level;
    s.LevelTable[s.LevelCount + 1 + bit / 32] |= 1u << (bit % 32);
}

void ITexture::markLevelDirtyAllFaces(std::uint32_t level, bool force)
{
    for (std::uint32_t face = 0; face < getFaceCount(); ++face)
        markLevelDirty(face, level, force);
}

void ITexture::markAllLevelsDirty(bool force)
{
    STextureState& s = *m_state;
    // Levels without data must not be marked, or an upload would look for bytes the buffer does
    // not have.
    if (s.Flags & ETF_ONLY_LEVEL0)
    {
        markLevelDirtyAllFaces(0, force);
        return;
    }
    if (!s.ClientData && !force)
        return;
    s.DirtyMask |= ETD_DATA;
    // Whole words are filled, including spare bits past the last face and level; isLevelDirty()
    // checks its range first and does not read those.
    for (std::size_t w = s.LevelCount + 1u; w < s.LevelTable.size(); ++w)
        s.LevelTable[w] = 0xFFFFFFFFu;
}

bool ITexture::isLevelDirty(std::uint32_t face, std::uint32_t level) const
{
    const STextureState& s = *m_state;
    if (face >= getFaceCount() || level >= s.LevelCount)
        return false;
    const std::uint32_t bit = face * s.LevelCount + level;
    return (s.LevelTable[s.LevelCount + 1 + bit / 32] >> (bit % 32)) & 1;
}

bool ITexture::copyClientData()
{
    STextureState& s = *m_state;
    // Only a borrowed buffer needs copying; false means there was none or it is owned already.
    if (!s.ClientData || (s.Flags & ETF_OWNS_CLIENT_DATA))
        return false;
    const std::uint32_t size = getDataSize();
    auto* copy = new std::uint8_t[size];
    std::memcpy(copy, s.ClientData, size);
    // The borrowed memory is not freed, as it belongs to whoever supplied it. The bytes are the
    // same, so no level is marked dirty.
    s.ClientData = copy;
    s.Flags |= ETF_OWNS_CLIENT_DATA;
    return true;
}

void ITexture::setSourceInfo(const char* name, std::uint32_t offset, std::uint32_t size, const char* member)
{
    m_state->SourceFileName = name ? name : "";
    m_state->SourceMember = member ? member : "";
    m_state->SourceOffset = offset;
    m_state->SourceSize = size;
}

bool ITexture::setAlphaTexture(const boost::intrusive_ptr<ITexture>& texture, std::uint32_t channel)
{
    if ((texture && texture->getType() != getType()) || channel > 3)
        return false;
    m_state->AlphaTexture = texture;
    // The channel, 0 to 3, sits in the top two bits of Sampling: channel 2 is stored as 0x8000.
    // Without a texture it returns to 3, the value init() sets.
    m_state->Sampling = std::uint16_t((m_state->Sampling & 0x3FFF) | (texture ? channel : 3u) << 14);
    return true;
}

void ITexture::releaseFromManager()
{
    // These references keep the three textures alive until removeTexture() has returned, even if
    // this texture is destroyed during the call.
    const boost::intrusive_ptr<ITexture> parent = m_parent, alpha = m_state->AlphaTexture,
                                         companion = m_state->Companion;
    if (m_state->Driver && m_state->Driver->getTextureManager())
        m_state->Driver->getTextureManager()->removeTexture(this);
}

// When the count falls to 1 for a registered texture, the reference left is the manager's own, so
// the texture is taken out of it. At 0 it is destroyed directly. An id of 0xFFFF, as init() sets
// it, means not registered.
void intrusive_ptr_release(const ITexture* texture)
{
    // Whether a manager holds the texture is read while this reference still
    // keeps it alive: when it is not registered, the reference left after ours
    // belongs to another holder, who may destroy it at any moment.
    const bool registered = texture->getID() != 0xFFFF;
    const std::int32_t left = texture->releaseReference();
    if (left == 1 && registered)
        const_cast<ITexture*>(texture)->releaseFromManager();
    else if (left == 0)
        texture->destroy();
}

// Sampling state.

void ITexture::setMinFilter(std::uint32_t filter)
{
    // Masking keeps a large value from spilling into the neighbouring fields of the word.
    filter &= 7;
    // Filters above ETF_LINEAR choose between levels, so a texture with a single level silently
    // keeps its current filter.
    if (filter == getMinFilter() || (filter > ETF_LINEAR && m_state->LevelCount < 2))
        return;
    m_state->Word = (m_state->Word & ~(7u << 14)) | filter << 14;
    m_state->DirtyMask |= ETD_MIN_FILTER;
}

void ITexture::setMagFilter(std::uint32_t filter)
{
    filter &= 7;
    if (filter == getMagFilter())
        return;
    m_state->Word = (m_state->Word & ~(7u << 17)) | filter << 17;
    m_state->DirtyMask |= ETD_MAG_FILTER;
}

void ITexture::setWrap(std::uint32_t axis, std::uint32_t mode)
{
    mode &= 7;
    if (axis > 2 || mode == getWrap(axis))
        return;
    if (mode == ETC_REPEAT || mode == ETC_MIRROR)
    {
        // Both modes need driver support when a side is not a power of two, and mirroring needs a
        // capability of its own. A refused mode leaves the word and the dirty mask untouched.
        const bool refused = (!getCapability(ETCAP_NPOT_REPEAT_MIRROR) && !isPowerOfTwo())
                          || (mode == ETC_MIRROR && !getCapability(ETCAP_MIRROR));
        if (refused)
        {
            // Standard output, not the engine log.
            std::printf("set wrap mode %s failed", getTextureWrapNames()[mode]);
            std::fflush(stdout);
            return;
        }
    }
    // The axes 0, 1 and 2 use the fields at bits 20, 23 and 26, and their dirty bits follow each
    // other in the same order.
    const std::uint32_t shift = 20 + 3 * axis;
    m_state->Word = (m_state->Word & ~(7u << shift)) | mode << shift;
    m_state->DirtyMask |= std::uint16_t(ETD_WRAP_S << axis);
}

void ITexture::setCompareRToTexture(bool compare)
{
    if (compare == getCompareRToTexture())
        return;
    // Bit 13 alone changes; the two bits above it hold the alpha channel.
    m_state->Sampling = std::uint16_t(compare ? m_state->Sampling | 0x2000 : m_state->Sampling & ~0x2000);
    m_state->DirtyMask |= ETD_COMPARE_R;
}

void ITexture::setCompareMode(std::uint32_t function)
{
    function &= 7;
    if (function == getCompareMode())
        return;
    // The field takes the top three bits of the word, so function 7 becomes 0xE0000000.
    m_state->Word = (m_state->Word & ~(7u << 29)) | function << 29;
    m_state->DirtyMask |= ETD_COMPARE_MODE;
}

void ITexture::setAnisotropy(float anisotropy)
{
    // Written as a negation so that a NaN, for which each comparison fails, also becomes 1.
    if (!(anisotropy >= 1.0f))
        anisotropy = 1.0f;
    if (anisotropy == m_state->Anisotropy)
        return;
    m_state->Anisotropy = anisotropy;
    m_state->DirtyMask |= ETD_ANISOTROPY;
}

void ITexture::setLODBias(float bias)
{
    if (bias == m_state->LODBias)
        return;
    m_state->LODBias = bias;
    m_state->DirtyMask |= ETD_LOD_BIAS;
}

void ITexture::setMinLOD(float lod)
{
    if (lod == m_state->MinLOD)
        return;
    m_state->MinLOD = lod;
    m_state->DirtyMask |= ETD_MIN_LOD;
}

void ITexture::setMaxLOD(float lod)
{
    if (lod == m_state->MaxLOD)
        return;
    m_state->MaxLOD = lod;
    m_state->DirtyMask |= ETD_MAX_LOD;
}

// Besides describing the texture, this is how reset() saves the sampling settings, so the names in
// the group must match those in readSamplingState().
void ITexture::writeAttributes(io::IAttributes* out) const
{
    if (!out)
        return;
    const std::uint32_t format = getPixelFormat();
    out->addString("Name", getName(), true);
    out->addInt("Id", m_id, true);
    out->addEnum("Type", getTextureTypeNames()[getType()], getTextureTypeNames(), true);
    out->addEnum("Layout", getLayout() < 5 ? getTextureLayoutNames()[getLayout()] : "", getTextureLayoutNames(), true);
    out->addEnum("Usage", getBufferUsageNameOrUnknown(getUsage()), getBufferUsageNames(), true);
    out->addEnum("Pixel Format", format < EPF_UNKNOWN ? pixel_format::getNames()[format] : "",
                 pixel_format::getNames(), true);
    out->addInt("Width", int(m_width), true);
    out->addInt("Height", int(m_height), true);
    out->addInt("Depth", int(m_depth), true);
    out->addInt("Size", int(getDataSize()), true);
    out->addInt("Pitch", int(getPitch()), true);
    out->addInt("Slice Pitch", int(getImageSize()), true);
    out->addInt("Mipmap Count", int(m_state->LevelCount), true);
    out->addBool("Has Only Client Level 0", m_state->Flags & ETF_ONLY_LEVEL0, true);
    out->addBool("Is Render Target", m_state->Flags & ETF_RENDER_TARGET, true);
    out->addString("Bind Status",
                   (m_state->Flags & ETF_BOUND) ? "bound" : (m_state->Flags & ETF_BIND_FAILED) ? "failed" : "not bound",
                   true);
    out->enterGroup("Sampling State");
    // The filter and wrap fields are three bits wide and can hold more values than there are
    // names, so a value past the list is written as an empty string.
    auto name = [](const char* const* names, std::uint32_t value, std::uint32_t count) {
        return value < count ? names[value] : "";
    };
    out->addEnum("Min Filter", name(getTextureFilterNames(), getMinFilter(), 6), getTextureFilterNames(), false);
    out->addEnum("Max Filter", name(getTextureFilterNames(), getMagFilter(), 6), getTextureFilterNames(), false);
    out->addEnum("Wrap S", name(getTextureWrapNames(), getWrap(0), 5), getTextureWrapNames(), false);
    out->addEnum("Wrap T", name(getTextureWrapNames(), getWrap(1), 5), getTextureWrapNames(), false);
    out->addEnum("Wrap R", name(getTextureWrapNames(), getWrap(2), 5), getTextureWrapNames(), false);
    out->addBool("Compare R To Texture", getCompareRToTexture(), false);
    out->addEnum("Compare Mode", CompareNames[getCompareMode()], CompareNames, false);
    out->addFloat("Anisotropy", m_state->Anisotropy, false);
    out->addFloat("LOD Bias", m_state->LODBias, false);
    out->addFloat("Min LOD", m_state->MinLOD, false);
    out->addFloat("Max LOD", m_state->MaxLOD, false);
    out->leaveGroup();
}

void ITexture::readSamplingState(io::IAttributes* in)
{
    if (!in)
        return;
    // Entries a set lacks leave their values as they are.
    in->enterGroup("Sampling State");
    // Values go through the setters, so limits of the driver and of this texture still apply: a
    // mipmap filter read into a texture with one level is dropped. A negative index is skipped.
    int value = enumIndex(in, "Min Filter", getTextureFilterNames());
    if (value >= 0)
        setMinFilter(std::uint32_t(value));
    if ((value = enumIndex(in, "Max Filter", getTextureFilterNames())) >= 0)
        setMagFilter(std::uint32_t(value));
    const char* wraps[3] = {"Wrap S", "Wrap T", "Wrap R"};
    for (std::uint32_t axis = 0; axis < 3; ++axis)
        if ((value = enumIndex(in, wraps[axis], getTextureWrapNames())) >= 0)
            setWrap(axis, std::uint32_t(value));
    if (in->existsAttribute("Compare R To Texture"))
        setCompareRToTexture(in->getBool("Compare R To Texture"));
    if ((value = enumIndex(in, "Compare Mode", CompareNames)) >= 0)
        setCompareMode(std::uint32_t(value));
    if (in->existsAttribute("Anisotropy"))
        setAnisotropy(in->getFloat("Anisotropy"));
    if (in->existsAttribute("LOD Bias"))
        setLODBias(in->getFloat("LOD Bias"));
    if (in->existsAttribute("Min LOD"))
        setMinLOD(in->getFloat("Min LOD"));
    if (in->existsAttribute("Max LOD"))
        setMaxLOD(in->getFloat("Max LOD"));
    in->leaveGroup();
}

void ITexture::copySamplingState(const boost::intrusive_ptr<ITexture>& other)
{
    if (!other)
        return;
    // The setters do the copying, so this texture's own driver and size decide whether a wrap mode
    // is taken over, and only real differences become dirty.
    const STextureState& o = *other->m_state;
    setAnisotropy(o.Anisotropy);
    setLODBias(o.LODBias);
    setMinLOD(o.MinLOD);
    setMaxLOD(o.MaxLOD);
    setMinFilter(other->getMinFilter());
    setMagFilter(other->getMagFilter());
    setWrap(0, other->getWrap(0));
    setWrap(1, other->getWrap(1));
}

// Binding.

bool ITexture::bind(std::uint32_t options, std::uint32_t waitMilliseconds)
{
    // Returns true once the texture is bound, false when bindImpl() fails. A bound texture whose
    // data is unchanged returns early, leaving the residency settings as they are.
    STextureState& s = *m_state;
    // Deferred or dropped data: the manager reads it from the recorded source first.
    if (s.DirtyMask & ETD_RELOAD)
    {
        // This precedes the bound test because a reload can change the flags and dirty bits which
        // that test reads.
        if (CTextureManager* manager = s.Driver ? s.Driver->getTextureManager() : nullptr)
        {
            boost::intrusive_ptr<ITexture> held(this);
            manager->reloadTextureData(held);
        }
    }
    if ((s.Flags & ETF_BOUND) && !(s.DirtyMask & ETD_DATA))
        return true;
    if (!bindImpl(options, waitMilliseconds))
        return false;
    // The residency request comes from option bit 4 or from an earlier pending flag. The tick is
    // stamped at the same time, so the texture does not start out as the oldest.
    if ((options & 4) || (s.DirtyMask & ETD_COUNT_RESIDENT))
    {
        s.ResidentTime = os::Timer::TickCount;
        s.Flags |= ETF_RESIDENT;
    }
    // Cleared only after a successful bind; a failed one returned above and leaves both requests
    // pending for the next try.
    s.DirtyMask &= std::uint16_t(~(ETD_DISCARD_CLIENT_DATA | ETD_COUNT_RESIDENT));
    if (s.Driver && s.Driver->isFeatureEnabled(IVideoDriver::EVDF_FORCE_COMMIT) && !(options & 8))
    {
        const boost::intrusive_ptr<ITexture> held(this);
        s.Driver->forceCommitTexture(this);
    }
    return true;
}

void ITexture::unbind(std::uint32_t options, std::uint32_t extra)
{
    if (!(m_state->Flags & ETF_BOUND))
        return;
    // The resident flag goes only if the derived class reports success and option bit 4 asks for
    // it; otherwise the texture still counts as resident.
    if (unbindImpl(options, extra) && (options & 4))
        m_state->Flags &= std::uint8_t(~ETF_RESIDENT);
}

// Calls generateMipmaps() a second time, now from the graphics task, where the context test should
// succeed and the work is done directly.
void SGenerateMipmaps::operator()() const { *Result = Texture->generateMipmaps(); }

bool ITexture::generateMipmaps()
{
    if (m_state->LevelCount < 2 || !getCapability(ETCAP_MIPMAP_GENERATION))
        return false;
    // Without an application there is no other thread that could hold the context.
    const brum::App* app = brum::App::GetInstance();
    if (!app || app->HasGraphicsContext())
    {
        // Option 6 contains bit 4, so a bind that does work here also marks the texture resident.
        bind(6, 0);
        generateMipmapsImpl();
        return true;
    }
    // The task writes to this local through a pointer, which works only because the call below
    // waits for the task to finish.
    bool result = false;
    runGraphicsTaskAndWait(SGenerateMipmaps{this, &result});
    return result;
}

// The defaults report success without doing any work, so a class that needs no driver step can
// leave them as they are; mapImpl() has no memory to offer and gives null.
bool ITexture::bindImpl(std::uint32_t, std::uint32_t) { return true; }
bool ITexture::unbindImpl(std::uint32_t, std::uint32_t) { return true; }
void* ITexture::mapImpl(std::uint32_t, std::uint32_t, std::uint32_t) { return nullptr; }

} // namespace video
} // namespace zanith
