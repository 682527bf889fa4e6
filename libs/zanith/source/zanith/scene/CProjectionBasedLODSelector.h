#pragma once

#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/SLODSelectorData.h"

namespace zanith {
namespace scene {

// The four-character code "proj", first character in the lowest byte.
constexpr std::uint32_t ELODT_PROJECTION = 0x6A6F7270;

// Chooses the level by how much of the screen the object's box covers: the
// area of the box's silhouette in normalised device coordinates, where the
// whole viewport spans 2 × 2. Level i is taken while the area exceeds
// threshold i; a finer level than the current one is only taken once the area
// exceeds its threshold by that threshold's offset.
class CProjectionBasedLODSelector : public ILODSelector
{
public:
    CProjectionBasedLODSelector() = default;
    // Taken only when both lists have one length and every threshold is below
    // 2^32; otherwise the selector stays empty (always level 0).
    CProjectionBasedLODSelector(const std::vector<float>& thresholds, const std::vector<float>& offsets);
    // count thresholds and count offsets, unchecked.
    CProjectionBasedLODSelector(const float* thresholds, const float* offsets, std::uint32_t count);

    // The maximum distance is not used.
    std::uint32_t selectLevel(const boost::intrusive_ptr<ICameraSceneNode>& camera, const core::aabbox3df& box,
                              std::uint32_t currentLevel, float maxDistance) override;
    std::uint32_t getLevelCount() const override { return static_cast<std::uint32_t>(m_data.thresholds.size()) + 1; }
    std::uint32_t getType() const override { return ELODT_PROJECTION; }
    bool writeData(io::IWriteFile* file) const override { return m_data.writeData(file); }
    bool writeRecord(io::IWriteFile* file) const override { return m_data.writeRecord(file, ELODT_PROJECTION); }
    bool readRecord(io::IReadFile* file) override { return m_data.readRecord(file); }
    const char* getName() const override { return m_data.name.c_str(); }
    void setName(const char* name) override { m_data.name = name ? name : ""; }

    const std::vector<float>& getThresholds() const { return m_data.thresholds; }
    const std::vector<float>& getOffsets() const { return m_data.offsets; }

    // The signed area of the box's silhouette as the camera projects it:
    // positive for a box in front of the camera, -1 when the camera is inside
    // the box.
    static float getProjectedArea(ICameraSceneNode& camera, const core::aabbox3df& box);

    // One row of the silhouette table: the box corners (numbered as in
    // getProjectedArea) on the outline seen from one region around the box,
    // counter-clockwise as seen from the camera; unused entries hold 255.
    struct SSilhouette
    {
        std::uint8_t corners[6];
        std::uint8_t count;
    };
    // Indexed by the camera's position code: 1 left of the box (x below the
    // minimum), 2 right of it, 4 below, 8 above, 16 before (z below the
    // minimum), 32 behind. Codes of the inside or of two opposite sides at once
    // have no corners.
    static const SSilhouette SilhouetteTable[64];

private:
    SLODSelectorData m_data;
};

} // namespace scene
} // namespace zanith
