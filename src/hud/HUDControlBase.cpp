/*
 * Creates, fills and frees the records that HUD controls are built from. Create picks the record
 * class for a type tag, Read fills the shared fields from a RecordReader, and the destructor gives
 * back the strings and lists. Reading is by position alone, so the order of the calls is the file
 * format. HUDControl then takes the record over, reads its layout and flags from it, and deletes
 * it with itself.
 */
#include "hud/HUDControlBase.h"

#include "Memory/CustomAlloc.h"
#include "hud/ClickableObjectPureSWF.h"
#include "hud/DraggablePureSWF.h"
#include "hud/HUDCursorPureSWF.h"
#include "hud/HUDRandomIconsPureSWF.h"
#include "hud/ReticleTargetterPureSWF.h"
#include "hud/ThumbstickBasePureSWF.h"
#include "hud/ThumbstickTipPureSWF.h"
#include "hud/TouchPadPureSWF.h"
#include "records/RecordReader.h"

namespace Structs {

// Strings and lists go back through CustomFree, not delete. The name tables pass their counts
// along because each entry is a string of its own.
HUDControlBase::~HUDControlBase()
{
    CustomFree(partnerName);
    CustomFree(actionIds.data);
    CustomFree(actionArgs.data);
    CustomFree(name);
    CustomFree(linkKinds.data);
    CustomFree(linkSpeeds.data);
    CustomFree(linkDistances.data);
    DeleteArray(linkFirstNames, linkFirstNameCount);
    DeleteArray(linkSecondNames, linkSecondNameCount);
}

bool HUDControlBase::Read(RecordReader& in)
{
    HUDControlHeader::Read(in);
    // The second names come before the first names in the stream; swapping the two calls would
    // exchange the ends of each link.
    in.ReadStringArray(linkSecondNames, linkSecondNameCount);
    in.ReadStringArray(linkFirstNames, linkFirstNameCount);
    in.ReadWordArray(linkDistances.data, linkDistances.count);
    in.ReadWordArray(linkSpeeds.data, linkSpeeds.count);
    in.ReadWordArray(linkKinds.data, linkKinds.count);
    // The table order is the stream order. A field inserted or removed here shifts every value
    // after it, so spare has to keep its place too.
    std::int32_t* const flags[] = {&startActive,     &resetAlpha,     &returnHome,     &startTouchable,
                                   &pulseAlpha,      &pulsePeriod,    &pulseScale,     &activatable,
                                   &visibilityEnabled, &touchEnabled, &startClipState, &startClipFlag,
                                   &spare,           &dragThreshold,  &scriptParamA,   &longPressTime,
                                   &scriptParamB,    &scriptParamC,   &altScaleX,      &altScaleY,
                                   &altX,            &altY,           &followFinger,   &keepGrabOffset,
                                   &scaleX,          &scaleY,         &inMultiplayer,  &inSinglePlayer,
                                   &animatedShowHide, &showsImageForm, &swayPercent,   &ignoreHudOpacity,
                                   &keepScaleRatio,  &automatonResource};
    for (std::int32_t* field : flags)
        *field = in.ReadInt();
    name = in.ReadString();
    in.ReadWordArray(actionArgs.data, actionArgs.count);
    in.ReadWordArray(actionIds.data, actionIds.count);
    hitShape = in.ReadInt();
    width = in.ReadInt();
    height = in.ReadInt();
    slideIn = in.ReadInt();
    hitWidth = in.ReadInt();
    hitHeight = in.ReadInt();
    partnerName = in.ReadString();
    priority = in.ReadInt();
    scaleKeepsMargin = in.ReadInt();
    startVisible = in.ReadInt();
    visibleWhileTouched = in.ReadInt();
    x = in.ReadInt();
    y = in.ReadInt();
    // The reader is asked once, at the end. On false the fields may be partly filled, so the
    // record should be discarded, not used.
    return !in.IsBad();
}

// The link count comes from linkKinds and may exceed the number of names. The range check then
// gives null instead of reading past the table.
const char* HUDControlBase::LinkFirstName(std::int32_t i) const
{
    return linkFirstNames && i >= 0 && i < linkFirstNameCount ? linkFirstNames[i] : nullptr;
}

const char* HUDControlBase::LinkSecondName(std::int32_t i) const
{
    return linkSecondNames && i >= 0 && i < linkSecondNameCount ? linkSecondNames[i] : nullptr;
}

// The caller owns the result. The tags choose which class reads the data, so changing a number
// changes how existing records are read.
HUDControlBase* HUDControlBase::Create(std::int32_t type)
{
    switch (type) {
    case 1:
        return new HUDControlPureSWF;
    case 2:
        return new HUDRandomIconsPureSWF;
    case 3:
        return new HUDButtonPureSWF;
    case 4:
        return new HUDCursorPureSWF;
    case 5:
        return new ThumbstickPureSWF;
    case 6:
        return new ThumbstickBasePureSWF;
    case 7:
        return new ThumbstickTipPureSWF;
    case 8:
        return new TouchPadPureSWF;
    case 9:
        return new ClickableObjectPureSWF;
    case 10:
        return new ReticleTargetterPureSWF;
    case 11:
        return new DraggablePureSWF;
    default:
        return nullptr;
    }
}

} // namespace Structs
