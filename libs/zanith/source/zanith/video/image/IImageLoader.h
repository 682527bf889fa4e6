#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/video/image/CImage.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace zanith {
namespace io {
class IReadFile;
}

namespace video {

// Reads one image file format. The texture road reads the header into a
// texture description (loadHeader) and then the pixels into a texture created
// from it (loadData, through a data reader); the image road decodes the whole
// file into a CImage. Loaders keep no state of their own, so one loader serves
// any number of files and threads.
class IImageLoader : public IReferenceCounted
{
public:
    class IDataReader;
    class CPackedContiguousMipmapChainDataReader;

    virtual bool isALoadableFileExtension(const char* fileName) const = 0;
    // Reads from the file's current position; the caller restores it.
    virtual bool isALoadableFileFormat(io::IReadFile* file) const = 0;
    virtual boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const = 0;
    virtual bool supportsTextureLoading() const { return false; }
    virtual bool supportsImageLoading() const { return true; }
    virtual bool loadHeader(io::IReadFile* file, STextureDesc& desc) const { return false; }
    virtual bool loadData(io::IReadFile* file, const STextureDesc& desc,
                          const boost::intrusive_ptr<ITexture>& texture) const
    {
        return false;
    }
    // A query that every format answers false; kept for loaders to come.
    virtual bool reservedQuery() const { return false; }
};

// Moves one file's pixel data into a texture. A reader delivers levels in file
// order, face by face; readToTexture picks the file level that matches the
// texture and either reads the bytes straight into the texture's client data or
// converts each level through an output buffer.
class IImageLoader::IDataReader
{
public:
    // Where a reader writes one level: a buffer of at least capacity bytes. The
    // reader refuses a level larger than the capacity.
    class IOutputBufferPolicy
    {
    public:
        virtual ~IOutputBufferPolicy() = default;
        virtual void* getOutputBuffer(std::uint32_t face, std::uint32_t level, std::uint32_t& capacity) = 0;
    };

    IDataReader(io::IReadFile* file, std::uint32_t width, std::uint32_t height, std::uint32_t depth, bool flip,
                bool nativeByteOrder, bool direct);
    virtual ~IDataReader() = default;
    IDataReader(const IDataReader&) = delete;
    IDataReader& operator=(const IDataReader&) = delete;

    // Stores the first level and the level after the last to read.
    virtual bool setLevelRange(const std::uint8_t range[2]);
    // The whole data in one read (direct readers with whole set).
    virtual bool readAll(void* destination) { return false; }
    // The next face into the texture's client data at base.
    virtual bool readFace(ITexture* texture, std::uint8_t* base) { return false; }
    // The next level into the policy's buffer; face and level (counted from the
    // first level) say which it was. False when nothing is left or a read failed.
    virtual bool readLevel(IOutputBufferPolicy& policy, std::uint32_t& face, std::uint8_t& level) = 0;

    bool readToTexture(const STextureDesc& fileDesc, const boost::intrusive_ptr<ITexture>& texture);
    const char* getFileName() const;

    bool isDirect() const { return m_direct; }
    bool isWhole() const { return m_whole; }
    std::uint8_t getFirstLevel() const { return m_firstLevel; }
    std::uint8_t getEndLevel() const { return m_endLevel; }

protected:
    io::IReadFile* m_file;
    std::uint32_t m_width, m_height;
    std::uint32_t m_depth;
    std::uint8_t m_firstLevel = 0;
    std::uint8_t m_endLevel = 255;
    bool m_flip;
    bool m_nativeByteOrder;
    bool m_direct;
    bool m_whole = false;
};

// Maps a face and level of a texture for writing, on the graphics thread when
// the texture is bound without client data and the caller has no graphics
// context (the caller waits); directly otherwise.
void* mapTexture(ITexture* texture, std::uint32_t face, std::uint32_t level);
void unmapTexture(ITexture* texture);

// The number of levels of a full chain for that size: 1 + the largest floor(log2).
std::uint32_t fullChainLength(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);

} // namespace video
} // namespace zanith
