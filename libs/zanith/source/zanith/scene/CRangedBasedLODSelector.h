#pragma once

#include "zanith/scene/ILODSelector.h"
#include "zanith/scene/SLODSelectorData.h"

namespace zanith {
namespace scene {

// The four-character code "rang", first character in the lowest byte.
constexpr std::uint32_t ELODT_RANGED = 0x676E6172;

// Chooses the level by the camera's distance to the nearest point of the
// object's box: level i while the distance is below threshold i. A coarser
// level than the current one is only taken once the distance passes its
// threshold by the offset.
class CRangedBasedLODSelector : public ILODSelector
{
public:
    CRangedBasedLODSelector() = default;
    // Taken only when both lists have one length, every threshold is above 0
    // and every offset below its threshold; otherwise the selector stays empty
    // (always level 0).
    CRangedBasedLODSelector(const std::vector<float>& thresholds, const std::vector<float>& offsets);
    // count thresholds and count offsets, unchecked.
    CRangedBasedLODSelector(const float* thresholds, const float* offsets, std::uint32_t count);

    std::uint32_t selectLevel(const boost::intrusive_ptr<ICameraSceneNode>& camera, const core::aabbox3df& box,
                              std::uint32_t currentLevel, float maxDistance) override;
    std::uint32_t getLevelCount() const override { return static_cast<std::uint32_t>(m_data.thresholds.size()) + 1; }
    std::uint32_t getType() const override { return ELODT_RANGED; }
    bool writeData(io::IWriteFile* file) const override { return m_data.writeData(file); }
    bool writeRecord(io::IWriteFile* file) const override { return m_data.writeRecord(file, ELODT_RANGED); }
    bool readRecord(io::IReadFile* file) override { return m_data.readRecord(file); }
    const char* getName() const override { return m_data.name.c_str(); }
    void setName(const char* name) override { m_data.name = name ? name : ""; }

    const std::vector<float>& getThresholds() const { return m_data.thresholds; }
    const std::vector<float>& getOffsets() const { return m_data.offsets; }

private:
    SLODSelectorData m_data;
};

} // namespace scene
} // namespace zanith
