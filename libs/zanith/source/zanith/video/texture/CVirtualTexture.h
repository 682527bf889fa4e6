#pragma once

#include "zanith/video/texture/ITexture.h"

#include <cstdint>

namespace zanith {
namespace video {

// A window of width × height × depth texels at an origin inside a parent texture:
// it shares the parent's state and turns every data access into one of the
// parent at the window's origin. It has no video memory of its own.
class CVirtualTexture : public ITexture
{
public:
    // Null, with a log line, for a block-compressed parent or a window that does
    // not lie inside the parent: its data pointers would leave the parent's data.
    static boost::intrusive_ptr<CVirtualTexture> create(const char* name, const boost::intrusive_ptr<ITexture>& parent,
                                                        const std::int32_t origin[3], std::uint32_t width,
                                                        std::uint32_t height, std::uint32_t depth);

    CVirtualTexture(const char* name, const boost::intrusive_ptr<ITexture>& parent, const std::int32_t origin[3],
                    std::uint32_t width, std::uint32_t height, std::uint32_t depth);

    std::uint32_t getDataSize() const override;
    std::uint32_t getFaceDataSize() const override;
    std::uint32_t getLevelSize(std::uint32_t level) const override;
    std::uint32_t getPitch() const override;
    std::uint32_t getLevelPitch(std::uint32_t level) const override;
    std::uint32_t getImageSize() const override;
    std::uint32_t getLevelImageSize(std::uint32_t level) const override;
    void* map(std::uint32_t access, std::uint32_t face, std::uint32_t level) override;
    void getUVTransform(core::vector3df& scale, core::vector3df& offset) const override;
    void* getData() const override;
    void* getLevelData(std::uint32_t level) const override;
    void* getFaceLevelData(std::uint32_t face, std::uint32_t level) const override;
    bool bindImpl(std::uint32_t, std::uint32_t) override { return false; }
    bool unbindImpl(std::uint32_t, std::uint32_t) override { return false; }
    void* mapImpl(std::uint32_t, std::uint32_t, std::uint32_t) override { return nullptr; }
    void* remapImpl() override { return nullptr; }
    void commit() override;
    void generateMipmapsImpl() override {}

    // Bytes from the parent's data of a level to the window's first texel in it.
    std::int64_t getWindowOffset(std::uint32_t level) const;
    const std::int32_t* getOrigin() const { return m_origin; }

private:
    std::uint32_t ownLevelCount() const;
    void* offsetPointer(void* parentData, std::uint32_t level) const;

    std::int32_t m_origin[3];
};

} // namespace video
} // namespace zanith
