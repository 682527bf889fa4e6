#pragma once

#include <cstdint>
#include <vector>

#include "zanith/core/vector2d.h"

class GameObject;

// Stand-in for the HUD's per-pellet reticle pick: for each pellet of the
// player's shot, the screen point it lands on and the objects under it
// (with their hit zone), at most five. Tests script the pellets in order;
// a pellet beyond the script hits nothing at the screen's origin.
class ReticlePick
{
public:
    static constexpr std::int32_t kMaxHits = 5;

    struct Hit
    {
        GameObject* object;
        std::int8_t zone;
    };
    struct Pellet
    {
        zanith::core::vector2df point;
        std::vector<Hit> hits;
    };

    // Fills point and up to kMaxHits entries of hits; answers the count.
    static std::int32_t Pick(std::int32_t pellet, zanith::core::vector2df& point, Hit (&hits)[kMaxHits])
    {
        point = zanith::core::vector2df(0.0f, 0.0f);
        if (pellet < 0 || pellet >= static_cast<std::int32_t>(s_pellets.size()))
            return 0;
        const Pellet& scripted = s_pellets[static_cast<std::size_t>(pellet)];
        point = scripted.point;
        std::int32_t count = 0;
        for (const Hit& hit : scripted.hits) {
            if (count == kMaxHits)
                break;
            hits[count++] = hit;
        }
        return count;
    }

    static inline std::vector<Pellet> s_pellets;
};
