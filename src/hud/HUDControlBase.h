#pragma once

#include <cstdint>

#include "hud/HUDControlHeader.h"
#include "records/RecordArrays.h"

namespace Structs {

// The fields every HUD control record has, in file order: links, touch and
// visibility flags, pulse, scripts, layout geometry, the action list and the
// partner's name. Strings of length 0 and lists with a count of 0 or less
// read as absent (null, count 0).
class HUDControlBase : public HUDControlHeader
{
public:
    ~HUDControlBase() override;
    bool Read(RecordReader& in) override;

    // A new, unread record of the kind the type tag names; null for a tag
    // outside 1 to 11.
    static HUDControlBase* Create(std::int32_t type);

    // Whether the record describes links: the first-link names are there and
    // the first of them is not empty.
    bool HasLinkNames() const { return linkFirstNameCount > 0 && linkFirstNames && linkFirstNames[0]; }
    // The link list entry, or null / 0 past what was read.
    const char* LinkFirstName(std::int32_t i) const;
    const char* LinkSecondName(std::int32_t i) const;

    char** linkSecondNames = nullptr;
    std::int32_t linkSecondNameCount = 0;
    char** linkFirstNames = nullptr;
    std::int32_t linkFirstNameCount = 0;
    WordArray linkDistances{};
    WordArray linkSpeeds{};
    WordArray linkKinds{};
    std::int32_t startActive = 0;
    std::int32_t resetAlpha = 0;
    std::int32_t returnHome = 0;
    std::int32_t startTouchable = 0;
    std::int32_t pulseAlpha = 0;
    std::int32_t pulsePeriod = 0;
    std::int32_t pulseScale = 0;
    std::int32_t activatable = 0;
    std::int32_t visibilityEnabled = 0;
    std::int32_t touchEnabled = 0;
    std::int32_t startClipState = 0;
    std::int32_t startClipFlag = 0;
    std::int32_t spare = 0;
    std::int32_t dragThreshold = 0;
    std::int32_t scriptParamA = 0;
    std::int32_t longPressTime = 0;
    std::int32_t scriptParamB = 0;
    std::int32_t scriptParamC = 0;
    std::int32_t altScaleX = -1;
    std::int32_t altScaleY = -1;
    std::int32_t altX = -1;
    std::int32_t altY = -1;
    std::int32_t followFinger = 0;
    std::int32_t keepGrabOffset = 0;
    std::int32_t scaleX = 100;
    std::int32_t scaleY = 100;
    std::int32_t inMultiplayer = 0;
    std::int32_t inSinglePlayer = 0;
    std::int32_t animatedShowHide = 0;
    std::int32_t showsImageForm = 0;
    std::int32_t swayPercent = 0;
    std::int32_t ignoreHudOpacity = 0;
    std::int32_t keepScaleRatio = 0;
    std::int32_t automatonResource = -1;
    char* name = nullptr;
    WordArray actionArgs{};
    WordArray actionIds{};
    std::int32_t hitShape = 0;
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int32_t slideIn = 0;
    std::int32_t hitWidth = -1;
    std::int32_t hitHeight = -1;
    char* partnerName = nullptr;
    std::int32_t priority = 0;
    std::int32_t scaleKeepsMargin = 0;
    std::int32_t startVisible = 0;
    std::int32_t visibleWhileTouched = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace Structs
