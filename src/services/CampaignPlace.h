#pragma once

#include <cstdint>

// Where the played level sits in the campaign, as the engine side asks it
// (the scene manager keeps a longer near plane in one chapter). The shell
// installs its answer when its objects are made; tests may install their
// own. Without one installed, no level is in the campaign.
class CampaignPlace
{
public:
    virtual ~CampaignPlace() = default;

    // The chapter and map of the world being played; false, with both
    // untouched, when it is in none or nothing is played.
    virtual bool FindCurrentPlace(std::int32_t& chapter, std::int32_t& map) const = 0;

    // The installed answers, or null.
    static CampaignPlace* Get() { return s_installed; }
    static void Install(CampaignPlace* place) { s_installed = place; }

private:
    static inline CampaignPlace* s_installed = nullptr;
};
