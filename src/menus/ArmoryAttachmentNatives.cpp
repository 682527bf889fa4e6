/*
 * Answers the movie's request for attachments as script objects built from the viewer's records.
 * Both natives ask the viewer for metatypes, one for the whole weapon and one for a single zone,
 * and hand them to ListAttachments. That function looks up each record, has FillAttachment build
 * its object and answers the count. Without a viewer or a profile the natives return before any
 * answer is written, whereas a refused zone answers 0.
 */
#include "menus/ArmoryAttachmentNatives.h"

#include "menus/AnswerValues.h"
#include "menus/Armory3DNatives.h"
#include "menus/ArmoryStats.h"
#include "menus/NativeCall.h"
#include "menus/StorePriceFields.h"
#include "profile/PlayerProfileBase.h"
#include "menus/Armory3D.h"
#include "progression/MPAttachment.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "vantle/core/String.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

using menuanswer::Set;

// The zones a weapon has, and the attachments one zone offers at most.
constexpr std::int32_t kZones = Armory3D::kCategories;
constexpr std::int32_t kZoneAttachments = 16;

void FillAttachment(const NativeCall& call, const Armory3D& viewer, const PlayerProfileBase& profile,
                    vantle::ASObject& item, std::int32_t metatype, const Structs::MPAttachment& record)
{
    // Ownership is asked once by store item id and drives both flags below, so "isLocked" is the
    // exact opposite of "isBought".
    const bool bought = profile.HasItem(static_cast<std::uint32_t>(record.storeItemId));
    std::int32_t stats[Armory3D::kStatCount] = {};
    // Filled before any text is set: the bars, the stealth text and the fire rate text below all
    // read this one array by index.
    viewer.GetStatsWithAttachment(metatype, stats);

    Set(item, "id", menuanswer::Number(metatype));
    Set(item, "name", menuanswer::Text(menuanswer::Localised(record.name)));
    Set(item, "desc", menuanswer::Text(menuanswer::Localised(record.description)));
    Set(item, "subTitle", menuanswer::Text(menuanswer::Localised(record.subtitle)));
    Set(item, "isBought", menuanswer::Flag(bought));
    Set(item, "isLocked", menuanswer::Flag(!bought));
    Set(item, "equipped", menuanswer::Flag(viewer.IsAttachmentMounted(metatype)));
    // The picture name is built from the record's index: 7 gives "attach_7_tga".
    Set(item, "img", menuanswer::Text("attach_" + std::to_string(record.imageIndex) + "_tga"));
    FillStorePriceFields(&item, record.storeItemId, profile.GetCredits());

    // The object is put into the item first and filled afterwards through the same pointer; the
    // effects array below follows the same order.
    vantle::ASObject* bars = call.NewObject();
    Set(item, "stats", menuanswer::Object(bars));
    ArmoryStats::SetBars(*bars, stats);
    Set(item, "stealth", menuanswer::Text(ArmoryStats::GetStealthText(stats[ArmoryStats::kStealth])));
    // This entry of the stats holds a text id, not a rate, so it goes through the string lookup
    // instead of being printed as a number.
    Set(item, "FireRate", menuanswer::Text(menuanswer::Localised(stats[ArmoryStats::kFireRateText])));

    vantle::ASArray* effects = call.NewArray();
    Set(item, "effects", menuanswer::Object(effects));
    std::int32_t modifiers[ArmoryStats::kBars] = {};
    ArmoryStats::GetModifiers(record, modifiers);
    // A modifier of 0 adds no line, so the effects array can be shorter than kBars and its
    // positions do not match bar numbers.
    for (std::int32_t bar = 0; bar < ArmoryStats::kBars; ++bar)
        if (modifiers[bar] != 0)
            ArmoryStats::AppendEffect(call, *effects, modifiers[bar], ArmoryStats::GetEffectName(bar));
    // A negative id means no extra text, while id 0 still counts as one. The line comes after the
    // bar effects and carries modifier 0.
    if (record.effectText >= 0)
        ArmoryStats::AppendEffect(call, *effects, 0, menuanswer::Localised(record.effectText));
}

// Answers the number of the metatypes that have a record, appending each
// one's object to the items array (an absent array is left alone).
void ListAttachments(const NativeCall& call, const Armory3D& viewer, const std::int32_t* metatypes,
                     std::int32_t count, std::int32_t itemsArg)
{
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    if (profile == nullptr)
        return;
    vantle::ASArray* items = call.Array(itemsArg);
    std::int32_t listed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const Structs::MPAttachment* record = viewer.GetAttachmentRecord(metatypes[i]);
        if (record == nullptr)
            continue;
        // Counted before the array test, so the answer is the same with or without an array: five
        // metatypes of which one has no record answer 4.
        ++listed;
        if (items == nullptr)
            continue;
        vantle::ASObject* item = call.NewObject();
        // The value is made before the item is filled, and the same value is appended once the
        // item is complete.
        const vantle::ASValue held = menuanswer::Object(item);
        FillAttachment(call, viewer, *profile, *item, metatypes[i], *record);
        items->pushBack(held);
    }
    call.ReturnNumber(listed);
}

// Whether the viewer shows a weapon: only a weapon has mounted attachments
// to count.
bool ShowsWeapon(const Armory3D& viewer) { return viewer.GetShownMountedAttachmentCount() >= 0; }

} // namespace

void NativeArmory3DGetListAttachments(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Armory3D* viewer = GetMenuArmory();
    if (viewer == nullptr)
        return;
    std::int32_t count = 0;
    // A null list, from a viewer that shows no weapon or offers no table, is passed on with a
    // count of 0, so the loop never reads through the pointer.
    const std::int32_t* metatypes = ShowsWeapon(*viewer) ? viewer->GetCompatibleAttachments(count) : nullptr;
    ListAttachments(call, *viewer, metatypes, metatypes != nullptr ? count : 0, 0);
}

void NativeArmory3DGetListAttachmentsForZone(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const Armory3D* viewer = GetMenuArmory();
    if (viewer == nullptr)
        return;
    const std::int32_t zone = call.Int(0);
    // Refused here, before the viewer is asked; accepted zones run from 0 to kZones - 1.
    if (zone < 0 || zone >= kZones) {
        AKLogger::Log(AKLP_MENU, 2, "NativeArmory3DGetListAttachmentsForZone: refused zone %d", zone);
        call.ReturnNumber(0);
        return;
    }
    // One more than a zone may hold, to tell when content offers too many.
    std::int32_t metatypes[kZoneAttachments + 1] = {};
    std::int32_t count = 0;
    viewer->GetCompatibleAttachmentsForCategory(zone, metatypes, kZoneAttachments + 1, count);
    // The extra element makes the overflow visible: 16 matches pass without a log, a count of 17
    // is logged and cut back to 16.
    if (count > kZoneAttachments) {
        AKLogger::Log(AKLP_MENU, 2,
                      "NativeArmory3DGetListAttachmentsForZone: zone %d offers more than %d attachments; the first "
                      "%d are listed",
                      zone, kZoneAttachments, kZoneAttachments);
        count = kZoneAttachments;
    }
    // The zone takes argument 0 here, so the items array is argument 1; the whole-weapon native
    // passes 0 instead.
    ListAttachments(call, *viewer, metatypes, count, 1);
}
