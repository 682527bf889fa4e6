#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/RenderQueues.h"
#include "zanith/core/CMatrix4.h"

class CustomSceneManager;

// The screen-space regrouping of one transparent pass: over a list already
// sorted back to front, entries of one render state are pulled together
// wherever they do not overlap an entry drawn between them on the screen,
// and small far entries are left out. Lives on the stack of one pass.
class RenderSortContext
{
public:
    // The table's capacity; entries past it pass through in their order
    // after the regrouped ones.
    static constexpr std::size_t k_maxRecords = 2048;

    struct SortRecord
    {
        float screenX = 0.0f;
        float screenY = 0.0f;
        float screenSize = 0.0f;
        const TransparentRenderEntry* entry = nullptr;
        std::uint64_t key = 0;
    };

    explicit RenderSortContext(CustomSceneManager* owner);

    // The draw order of the pass (the list itself is not changed).
    std::vector<TransparentRenderEntry>& Build(const std::vector<TransparentRenderEntry>& list);

    const zanith::core::CMatrix4& GetViewProjection() const { return m_viewProjection; }
    float GetProjectionScale() const { return m_projectionScale; }

private:
    bool OverlapsHeld(const SortRecord& record, std::size_t held) const;

    CustomSceneManager* m_owner;
    zanith::core::CMatrix4 m_viewProjection{zanith::core::CMatrix4::EM4CONST_ZERO};
    float m_projectionScale = 0.0f;
    float m_near = 0.0f;
    std::vector<TransparentRenderEntry> m_output;
    std::vector<SortRecord> m_records;
    std::size_t m_recordCount = 0;
    std::vector<SortRecord*> m_lists[2];
    std::size_t m_listCounts[2] = {0, 0};
    std::size_t m_currentList = 0;
};
