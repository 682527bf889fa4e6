#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "render/IrradianceSample.h"
#include "render/IrradianceVolumeGrid.h"
#include "zanith/core/aabbox3d.h"
#include "zanith/core/vector3d.h"

class IrradianceVolume;
class RecordReader;

// The irradiance at any world point of a level: the level's irradiance volumes
// from its irradiance file, blended between the two nearest by distance, faded
// to a default sample at the edge of their range, with the selected pair of
// light sets and their blend.
class IrradianceField {
public:
    static constexpr std::int32_t kMagic = 0x4D496853; // "ShIM"

    struct Nearest {
        IrradianceVolume* first = nullptr;
        float firstDistance = 100000.0f;
        IrradianceVolume* second = nullptr;
        float secondDistance = 100000.0f;
    };

    explicit IrradianceField(bool buildGrid);
    ~IrradianceField();
    IrradianceField(const IrradianceField&) = delete;
    IrradianceField& operator=(const IrradianceField&) = delete;

    // Clear, then Read from the numbered resource; false when it cannot be
    // opened or is refused.
    bool LoadFromResource(std::int32_t resourceId);
    // Reads an irradiance file. A wrong magic changes nothing; a version below
    // 2 only stores the version; a damaged file is refused whole (the field
    // cleared, one log line) and answers false.
    bool Read(RecordReader& in, const char* what = "stream");
    void Clear();

    IrradianceSample Sample(const zanith::core::vector3df& point);
    void SetLightSets(std::int32_t setA, std::int32_t setB);
    void SetLightSetBlend(float t);

    Nearest FindTwoNearestVolumes(const zanith::core::vector3df& point);
    IrradianceVolume* FindNearestVolume(const zanith::core::vector3df& point, float* distance = nullptr);
    IrradianceVolume* FindVolume(std::int32_t id) const;
    IrradianceVolume* AddVolume(std::int32_t id, const zanith::core::aabbox3df& box, float spacing);
    void RemoveVolume(std::int32_t id);
    void BuildGrid();
    zanith::core::aabbox3df GetBounds() const;
    void SetWindow(std::int32_t kind, float exponent);
    void UpdateWindow();
    // The window weights of the current kind, or null (kind 0).
    const float* GetWindowWeights() const { return m_window ? m_windowWeights : nullptr; }
    void SetDefaultSample();

    const IrradianceSample& GetDefaultSample() const { return m_default; }
    std::int32_t GetFileVersion() const { return m_fileVersion; }
    std::int32_t GetLightSetA() const { return m_setA; }
    std::int32_t GetLightSetB() const { return m_setB; }
    float GetRange() const { return m_range; }
    std::int32_t GetVolumeCount() const { return std::int32_t(m_volumes.size()); }
    // The volumes in list order (file order, changed by move-to-front).
    const std::list<std::unique_ptr<IrradianceVolume>>& GetVolumes() const { return m_volumes; }
    bool HasGrid() const { return m_grid != nullptr; }

    // Box distance with the box taken 1 unit taller at both ends: 0 inside.
    static float SquaredDistance(const zanith::core::aabbox3df& box, const zanith::core::vector3df& p, bool* inside);

private:
    struct Remembered {
        bool valid = false;
        zanith::core::vector3df point;
        Nearest result;
    };

    void MoveToFront(IrradianceVolume* volume);

    IrradianceSample m_default;
    std::int32_t m_setA = 0;
    std::int32_t m_setB = 1;
    float m_blend = 0.0f;
    float m_range = 500.0f;
    std::list<std::unique_ptr<IrradianceVolume>> m_volumes;
    std::unique_ptr<IrradianceVolumeGrid> m_grid;
    std::int32_t m_fileVersion = 0;
    bool m_buildGrid;
    bool m_window = false;
    float m_windowWeights[3] = {1.0f, 1.0f, 1.0f};
    std::int32_t m_windowKind = 0;
    float m_windowExponent = 0.25f;
    Remembered m_remembered;
};
