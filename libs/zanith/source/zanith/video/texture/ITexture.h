#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/core/vector3d.h"
#include "zanith/video/texture/ITexturePolicy.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {

namespace io {
class IAttributes;
}

namespace video {

class IVideoDriver;
class ITexture;

// What kind of image a texture holds; a sampler parameter of value type 12 + t
// takes textures of type t.
enum E_TEXTURE_TYPE : std::uint8_t
{
    ETT_1D = 0,
    ETT_2D,
    ETT_3D,
    ETT_CUBE_MAP,
    ETT_RECTANGLE,
    ETT_SHADOW_2D,
    ETT_SHADOW_CUBE,
    ETT_PROJECTION,
    ETT_COUNT
};

enum E_TEXTURE_LAYOUT : std::uint32_t
{
    ETL_LINEAR = 0,
    // Every level keeps the row pitch of level 0.
    ETL_LINEAR_UNIFORM_PITCH,
    ETL_TILED_32,
    ETL_SWIZZLED,
    ETL_PSP2_RAW
};

enum E_TEXTURE_FILTER : std::uint32_t
{
    ETF_NEAREST = 0,
    ETF_LINEAR,
    ETF_NEAREST_MIPMAP_NEAREST,
    ETF_LINEAR_MIPMAP_NEAREST,
    ETF_NEAREST_MIPMAP_LINEAR,
    ETF_LINEAR_MIPMAP_LINEAR
};

enum E_TEXTURE_CLAMP : std::uint32_t
{
    ETC_REPEAT = 0,
    ETC_CLAMP,
    ETC_CLAMP_TO_EDGE,
    ETC_CLAMP_TO_BORDER,
    ETC_MIRROR
};

// Driver capability bits a texture consults.
enum E_TEXTURE_CAPABILITY : std::uint32_t
{
    ETCAP_NPOT_MIPMAPS = 13,
    // A texture loaded from a file may be bound before its data arrives; with
    // bit 15 also a compressed one of uniform-pitch layout.
    ETCAP_EARLY_UPLOAD = 14,
    ETCAP_EARLY_UPLOAD_UNIFORM_PITCH = 15,
    ETCAP_NPOT_REPEAT_MIRROR = 19,
    ETCAP_MIRROR = 20,
    ETCAP_MIPMAP_GENERATION = 24,
    ETCAP_COMPRESSED_MIPMAP_GENERATION = 25,
    // Textures without client data can be mapped (the driver makes the client data).
    ETCAP_MAP_WITHOUT_CLIENT_DATA = 26
};

// Printed names of the texture's own enumeration, ended by a null entry
// (attribute enumerations); type, layout, usage, filter and wrap names are the
// driver's tables.
const char* const* getCompareFuncNames();

struct STextureDesc
{
    std::uint32_t Type = ETT_2D;
    std::uint32_t PixelFormat = 52; // E_PIXEL_FORMAT
    std::uint32_t Layout = ETL_LINEAR;
    std::uint32_t Usage = 0; // the texture keeps the low 2 bits
    std::uint32_t Width = 0, Height = 0, Depth = 1;
    bool HasMipmaps = false;
    bool IsRenderTarget = false;
    // The texture manager keeps such textures in a list it can unbind together.
    bool ManagerKeepsList = false;
};

// The state a texture shares with the windows into it.
struct STextureState
{
    std::string SourceFileName;
    // The archive member the data came from, when the source is a container:
    // the member is opened again through the archive reader, so deflated
    // members read back as they were stored.
    std::string SourceMember;
    std::uint32_t SourceOffset = 0;
    std::uint32_t SourceSize = 0xFFFFFFFF;
    // Told when the texture is destroyed or re-initialised and when the driver binds it.
    boost::intrusive_ptr<ITexturePolicy> Policy;
    std::uint8_t* ClientData = nullptr;
    // Level offsets (level count + 1), then the dirty bits (bit face × levels + level).
    std::vector<std::uint32_t> LevelTable;
    IVideoDriver* Driver = nullptr;
    boost::intrusive_ptr<ITexture> Companion;
    boost::intrusive_ptr<ITexture> AlphaTexture;
    // Bits 0-2 type, 3-5 layout, 6-11 pixel format, 12-13 usage, 14-16 min filter,
    // 17-19 mag filter, 20-22/23-25/26-28 wrap S/T/R, 29-31 compare mode.
    std::uint32_t Word = 0;
    // Bit 13 compare R to texture; bits 14-15 alpha channel of the alpha texture.
    std::uint16_t Sampling = 0xC000;
    std::uint16_t DirtyMask = 0;
    std::uint8_t Flags = 0;
    // Bits 0-4 nesting count, 5-7 access.
    std::uint8_t MapState = 0;
    // Bits 0-2 face, 3-7 level.
    std::uint8_t MappedFaceLevel = 0;
    std::uint8_t LevelCount = 0;
    float Anisotropy = 1.0f;
    float LODBias = 0.0f;
    float MinLOD = 0.0f;
    float MaxLOD = 0.0f;
    std::uint32_t UseStamp = 0;
    std::uint32_t ResidentTime = 0;
};

// The engine's texture: a description, optional client data laid out face by
// face and level by level, dirty bits that tell the driver what to upload, a
// nestable map of one face and level, and the sampling state. The driver
// operations (bindImpl and the rest) default to those of a driver that draws
// nothing: they do nothing and report success or null.
//
// A release that leaves one reference offers the texture back to its driver's
// texture manager, which lets it go when it is the last holder.
class ITexture : public IReferenceCounted
{
public:
    enum E_DIRTY : std::uint16_t
    {
        ETD_LOAD_PENDING = 0x0001,
        ETD_DATA = 0x0002,
        ETD_RELOAD = 0x0004,
        ETD_DISCARD_CLIENT_DATA = 0x0008,
        ETD_COUNT_RESIDENT = 0x0010,
        ETD_MIN_FILTER = 0x0020,
        ETD_MAG_FILTER = 0x0040,
        ETD_WRAP_S = 0x0080,
        ETD_ANISOTROPY = 0x0400,
        ETD_LOD_BIAS = 0x0800,
        ETD_MIN_LOD = 0x1000,
        ETD_MAX_LOD = 0x2000,
        ETD_COMPARE_R = 0x4000,
        ETD_COMPARE_MODE = 0x8000
    };
    enum E_FLAG : std::uint8_t
    {
        ETF_OWNS_CLIENT_DATA = 0x01,
        ETF_ONLY_LEVEL0 = 0x02,
        ETF_RENDER_TARGET = 0x04,
        ETF_BOUND = 0x08,
        ETF_BIND_FAILED = 0x10,
        ETF_DRIVER_MAPPED = 0x20,
        ETF_LEVEL0_MAPPED = 0x40,
        ETF_RESIDENT = 0x80
    };
    static constexpr std::uint32_t MaxMapNesting = 31;

    // A texture with its own state, built from desc.
    ITexture(const char* name, IVideoDriver* driver, const STextureDesc& desc);
    // A texture without driver (capabilities all off) of that type, format and size.
    explicit ITexture(const char* name, E_TEXTURE_TYPE type = ETT_2D, std::uint32_t pixelFormat = 52,
                      std::uint32_t width = 0, std::uint32_t height = 0);
    // A window sharing the state of parent (or of the parent's own parent).
    ITexture(const char* name, const boost::intrusive_ptr<ITexture>& parent, std::uint32_t width,
             std::uint32_t height, std::uint32_t depth);
    ~ITexture() override;

    virtual void setClientData(void* data, bool own, bool onlyLevel0);
    virtual std::uint32_t getSystemMemorySize() const;
    virtual std::uint32_t getVideoMemorySize() const;
    virtual std::uint32_t getDataSize() const;
    virtual std::uint32_t getFaceDataSize() const;
    virtual std::uint32_t getLevelSize(std::uint32_t level) const;
    virtual std::uint32_t getPitch() const;
    virtual std::uint32_t getLevelPitch(std::uint32_t level) const;
    virtual std::uint32_t getImageSize() const;
    virtual std::uint32_t getLevelImageSize(std::uint32_t level) const;
    virtual void setHasOnlyClientLevel0(bool onlyLevel0);
    virtual void* map(std::uint32_t access, std::uint32_t face, std::uint32_t level);
    virtual void getUVTransform(core::vector3df& scale, core::vector3df& offset) const;
    virtual void* getData() const;
    virtual void* getLevelData(std::uint32_t level) const;
    virtual void* getFaceLevelData(std::uint32_t face, std::uint32_t level) const;

    void init(const STextureDesc& desc);
    void reset(const STextureDesc& desc);
    void getDescription(STextureDesc& desc) const;
    void unmap();
    void markLevelDirty(std::uint32_t face, std::uint32_t level, bool force);
    void markLevelDirtyAllFaces(std::uint32_t level, bool force);
    void markAllLevelsDirty(bool force);
    bool isPowerOfTwo() const;
    // False when the texture already owns client data, or has none to copy.
    bool copyClientData();
    void setSourceInfo(const char* name, std::uint32_t offset, std::uint32_t size, const char* member = nullptr);
    bool setAlphaTexture(const boost::intrusive_ptr<ITexture>& texture, std::uint32_t channel);
    void releaseFromManager();

    // Sampling state.
    void setMinFilter(std::uint32_t filter);
    void setMagFilter(std::uint32_t filter);
    void setWrap(std::uint32_t axis, std::uint32_t mode);
    void setCompareRToTexture(bool compare);
    void setCompareMode(std::uint32_t function);
    void setAnisotropy(float anisotropy);
    void setLODBias(float bias);
    void setMinLOD(float lod);
    void setMaxLOD(float lod);
    void writeAttributes(io::IAttributes* out) const;
    void readSamplingState(io::IAttributes* in);
    void copySamplingState(const boost::intrusive_ptr<ITexture>& other);

    // Binding. Options: 1 discard client data after upload, 2 wait for a deferred
    // bind, 4 count as resident, 8 do not force the upload.
    bool bind(std::uint32_t options, std::uint32_t waitMilliseconds);
    void unbind(std::uint32_t options, std::uint32_t extra);
    // Computes the lower levels from level 0 in video memory. Without the graphics
    // context the work goes to the graphics task queue and the caller waits for it
    // without a time limit: a caller that the graphics thread itself waits on
    // would deadlock, so loaders must not call it while holding such a wait.
    bool generateMipmaps();

    const char* getName() const { return m_name.c_str(); }
    // Only the texture manager renames registered textures (its entry points at this name).
    void setName(const char* name) { m_name = name ? name : ""; }
    // The id under which the texture manager holds the texture; 0xFFFF when none.
    std::uint16_t getID() const { return m_id; }
    void setID(std::uint16_t id) { m_id = id; }
    STextureState& getState() const { return *m_state; }
    const boost::intrusive_ptr<ITexture>& getParent() const { return m_parent; }
    IVideoDriver* getDriver() const { return m_state->Driver; }
    ITexturePolicy* getPolicy() const { return m_state->Policy.get(); }
    // Replaces (and releases) the previous policy.
    void setPolicy(const boost::intrusive_ptr<ITexturePolicy>& policy) { m_state->Policy = policy; }

    E_TEXTURE_TYPE getType() const { return E_TEXTURE_TYPE(m_state->Word & 7); }
    std::uint32_t getLayout() const { return (m_state->Word >> 3) & 7; }
    // A pixel_format E_PIXEL_FORMAT; 52 for none.
    std::uint32_t getPixelFormat() const { return (m_state->Word >> 6) & 0x3F; }
    std::uint32_t getUsage() const { return (m_state->Word >> 12) & 3; }
    std::uint32_t getMinFilter() const { return (m_state->Word >> 14) & 7; }
    std::uint32_t getMagFilter() const { return (m_state->Word >> 17) & 7; }
    std::uint32_t getWrap(std::uint32_t axis) const { return (m_state->Word >> (20 + 3 * axis)) & 7; }
    std::uint32_t getCompareMode() const { return m_state->Word >> 29; }
    bool getCompareRToTexture() const { return m_state->Sampling & 0x2000; }
    std::uint32_t getAlphaChannel() const { return m_state->Sampling >> 14; }
    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    std::uint32_t getDepth() const { return m_depth; }
    std::uint32_t getLevelCount() const { return m_state->LevelCount; }
    std::uint32_t getFaceCount() const { return getType() == ETT_CUBE_MAP ? 6 : 1; }
    std::uint16_t getDirtyMask() const { return m_state->DirtyMask; }
    std::uint8_t getFlags() const { return m_state->Flags; }
    bool isLevelDirty(std::uint32_t face, std::uint32_t level) const;

    // Driver operations.
    virtual bool bindImpl(std::uint32_t options, std::uint32_t waitMilliseconds);
    virtual bool unbindImpl(std::uint32_t options, std::uint32_t extra);
    virtual void* mapImpl(std::uint32_t access, std::uint32_t face, std::uint32_t level);
    virtual void commit() {}
    virtual void* remapImpl() { return nullptr; }
    virtual void generateMipmapsImpl() {}

protected:
    // When the texture manager reloads on map, reads the texture's data from
    // its source again and keeps it as client data for the map in progress.
    void reloadClientDataForMap();
    // Start of face f in the client data.
    std::uint32_t getFaceOffset(std::uint32_t face) const;
    std::uint32_t getLevelOffset(std::uint32_t level) const;
    bool getCapability(std::uint32_t bit) const;

    boost::intrusive_ptr<ITexture> m_parent;
    std::string m_name;
    STextureState* m_state;
    std::uint32_t m_width = 0, m_height = 0, m_depth = 1;
    std::uint16_t m_id = 0xFFFF;

private:
    friend void intrusive_ptr_release(const ITexture* texture);
    bool m_ownsState;
};

// The graphics task that generates a texture's mipmaps for a caller without the
// graphics context.
struct SGenerateMipmaps
{
    ITexture* Texture;
    bool* Result;
    void operator()() const;
};

// The texture release rule: the decrement and the test are one atomic step, so
// of two threads releasing at once exactly one sees the count reach 1 (and
// offers the texture to its manager) or 0 (and destroys it). Only a texture
// registered with its manager (id not 0xFFFF) is offered: for any other, the
// remaining reference is another holder's.
void intrusive_ptr_release(const ITexture* texture);
inline void intrusive_ptr_add_ref(const ITexture* texture) { texture->grab(); }

} // namespace video
} // namespace zanith
