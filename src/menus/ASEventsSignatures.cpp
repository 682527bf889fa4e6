/*
 * Each handler here builds an answer object, fills an array with one script object per table
 * record and sends it back to the movie under an event name. The four signature screens share one
 * path: it works out the selected entry, then has a builder for that kind fill the list. The
 * shop's signature list runs the same four builders one after another into a single array, while
 * attachments have their own loop. Player data comes from the current profile and is read afresh
 * for each list; with no profile the lists are still built, with zero credits and nothing owned.
 */
#include "menus/ASEvents.h"
#include "menus/AnswerValues.h"
#include "menus/EventAnswer.h"
#include "menus/ArmoryItems.h"
#include "menus/StorePriceFields.h"

#include "profile/PlayerProfileBase.h"
#include "progression/AttachmentsMP.h"
#include "progression/KillSignaturesMP.h"
#include "progression/LocalStoreMP.h"
#include "progression/MPAttachment.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "settings/GameSettings.h"
#include "vantle/core/String.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <cstdint>
#include <set>
#include <string>

// The kill-signature screens and the shop's signature and attachment lists:
// every signature part of a kind with its price and whether the player owns
// it, the player's choice, and the attachments for sale. They read the
// request not at all and change nothing.

namespace {

// The kind number each part's elements carry.
enum ASEventsSignaturesKind : std::int32_t {
    // These numbers go out to the movie as "type", so renumbering them changes what the script
    // receives.
    kPicture = 0,
    kASEventsSignaturesBackground = 1,
    kASEventsSignaturesTitle = 2,
    kSound = 3
};

// Marks a record that has no name text; ASEventsSignaturesName turns it into an empty string
// instead of looking it up.
constexpr std::int32_t kASEventsSignaturesNoText = -1;
// Outside the choices in use: AnswerKind replaces it with the default entry, whether it came from
// a missing profile or from the saved settings themselves.
constexpr std::int32_t kASEventsSignaturesNoChoice = 255;
// The picture and background names are shared texts that get a number appended; the description
// and subtitle below are the same for every kind.
constexpr std::int32_t kPictureName = 0x20630;
constexpr std::int32_t kBackgroundName = 0x20632;
constexpr std::int32_t kSignatureDescription = 0x20634;
constexpr std::int32_t kSignatureSubTitle = 0x2018d;
// Prices are in the credits the player earns.
constexpr std::int32_t kASEventsSignaturesCredits = 0;

// What an element needs of the player: the credits, read once per list, and
// ownership (none without a profile).
struct Buyer
{
    // Reads the profile at construction, so a Buyer should live no longer than the building of one
    // list; a kept one would hold an old credit count and possibly an old profile pointer.
    Buyer()
    {
        GameSettings* settings = GameSettings::GetInstance();
        profile = settings != nullptr ? settings->GetProfile() : nullptr;
        credits = profile != nullptr ? profile->GetCredits() : 0;
    }
    bool Owns(std::int32_t storeItemId) const
    {
        return profile != nullptr && profile->HasItem(static_cast<std::uint32_t>(storeItemId));
    }
    const PlayerProfileBase* profile = nullptr;
    std::int32_t credits = 0;
};

// One signature part's element: the price fields first, then its members.
struct Piece
{
    // The builders fill this struct by position with brace lists, so reordering or inserting
    // fields means changing all four of them.
    ASEventsSignaturesKind kind;
    // Zero-based position in the kind's table, sent as "num"; the numbered names shown to the
    // player count from one.
    std::int32_t index;
    std::int32_t storeItemId;
    std::int32_t unlockRank;
    std::string name;
    std::string image;
    // Empty when the piece has no large picture; the element then gets no "imageLarge" member at
    // all.
    std::string imageLarge;
    // Only the sound builder supplies this; the other three leave it out and rely on the default.
    std::int32_t soundId = -1;
};

// Turns one Piece into a script object and appends it to the list. If no object can be made, that
// entry is left out and the caller carries on with the next record.
void ASEventsSignaturesAppend(EventAnswer& answer, vantle::ASArray& list, const Buyer& buyer, const Piece& piece)
{
    vantle::ASObject* element = answer.NewObject();
    if (element == nullptr)
        return;
    vantle::ASValue value;
    value.setObject(element);
    FillStorePriceFields(element, piece.storeItemId, buyer.credits);
    menuanswer::Set(*element, "id", menuanswer::Number(piece.storeItemId));
    menuanswer::Set(*element, "num", menuanswer::Number(piece.index));
    menuanswer::Set(*element, "type", menuanswer::Number(piece.kind));
    menuanswer::Set(*element, "name", menuanswer::Text(piece.name));
    menuanswer::Set(*element, "desc",
                    menuanswer::Text(EventAnswer::SmallText(menuanswer::Localised(kSignatureDescription))));
    menuanswer::Set(*element, "subTitle", menuanswer::Text(menuanswer::Localised(kSignatureSubTitle)));
    // The other kinds get no "soundID" member, so the script can expect it only on elements whose
    // "type" is 3.
    if (piece.kind == kSound)
        menuanswer::Set(*element, "soundID", menuanswer::Number(piece.soundId));
    menuanswer::Set(*element, "isBought", menuanswer::Flag(buyer.Owns(piece.storeItemId)));
    menuanswer::Set(*element, "unlockRank", menuanswer::Number(piece.unlockRank));
    menuanswer::Set(*element, "image", menuanswer::Text(piece.image));
    if (!piece.imageLarge.empty())
        menuanswer::Set(*element, "imageLarge", menuanswer::Text(piece.imageLarge));
    list.pushBack(value);
}

std::string ASEventsSignaturesNumbered(std::int32_t textId, std::int32_t number)
{
    // For example, index 0 arrives here as number 1 and gives the localised text followed by " 1".
    return std::string(menuanswer::Localised(textId)) + " " + std::to_string(number);
}

const char* ASEventsSignaturesName(std::int32_t textId)
{
    return textId == kASEventsSignaturesNoText ? "" : menuanswer::Localised(textId);
}

// The four list builders: every record of their list in table order.
void pushSignatureAvatars(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetPictureCount(); ++i) {
        // A missing record is skipped without closing the gap: with records 0 and 2 present, the
        // elements carry "num" 0 and 2 and names ending in 1 and 3. An element's place in the list
        // can therefore differ from its "num".
        if (const Structs::MPKillSignaturePicture* picture = signatures.GetPicture(i))
            ASEventsSignaturesAppend(answer, list, buyer,
                                     { kPicture, i, picture->storeItemId, picture->unlockRank,
                                       ASEventsSignaturesNumbered(kPictureName, i + 1),
                                       "signature_" + std::to_string(i) + "_tga",
                                       "signature_" + std::to_string(i) + "_L_tga" });
    }
}

// Works like the avatar builder, but passes an empty large image. Index 3 gives the image
// "killsignature_bg3_tga" and a name ending in 4.
void pushSignatureBackgrounds(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetBackgroundCount(); ++i) {
        if (const Structs::MPKillSignatureBackground* background = signatures.GetBackground(i))
            ASEventsSignaturesAppend(answer, list, buyer,
                                     { kASEventsSignaturesBackground, i, background->storeItemId,
                                       background->unlockRank, ASEventsSignaturesNumbered(kBackgroundName, i + 1),
                                       "killsignature_bg" + std::to_string(i) + "_tga", "" });
    }
}

// Titles are told apart by their text, not by a picture: every element gets the same two images,
// and a record without a text gets an empty name.
void pushSignatureTitles(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetTextCount(); ++i) {
        if (const Structs::MPKillSignatureText* text = signatures.GetText(i))
            ASEventsSignaturesAppend(answer, list, buyer,
                                     { kASEventsSignaturesTitle, i, text->storeItemId, text->unlockRank,
                                       ASEventsSignaturesName(text->text), "signature_titleS.tga",
                                       "signature_titleL.tga" });
    }
}

// As with titles, the images are shared. The record's soundId is the extra last value of the brace
// list and becomes the element's "soundID", separate from the table index in "num".
void pushSignatureSounds(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetSoundCount(); ++i) {
        if (const Structs::MPKillSignatureSound* sound = signatures.GetSoundDescription(i))
            ASEventsSignaturesAppend(answer, list, buyer,
                                     { kSound, i, sound->storeItemId, sound->unlockRank,
                                       ASEventsSignaturesName(sound->name), "signature_soundS.tga",
                                       "signature_soundL.tga", sound->soundId });
    }
}

// The player's choice of a kind; none without a profile.
std::int32_t ASEventsSignaturesChosen(ASEventsSignaturesKind kind)
{
    // The result is an index into the kind's table, not a store id. A saved value is passed on
    // unchecked; this function does not validate the settings first.
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const MultiplayerGameSettings* choices = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (choices == nullptr)
        return kASEventsSignaturesNoChoice;
    switch (kind) {
    case kPicture:
        return choices->GetKillSignaturePicture();
    case kASEventsSignaturesBackground:
        return choices->GetKillSignatureBackground();
    case kASEventsSignaturesTitle:
        return choices->GetKillSignatureText();
    case kSound:
        return choices->GetKillSignatureSound();
    }
    // Reached only for a kind outside the four cases; the caller then treats it like a player
    // without a choice.
    return kASEventsSignaturesNoChoice;
}

using Builder = void (*)(EventAnswer&, vantle::ASArray&, const KillSignaturesMP&);

// A kind's screen: "items", its list, and "selected", the choice or, for
// none, the kind's default entry (the first free one, else 0).
void AnswerKind(const vantle::ASNativeEventState& state, ASEventsSignaturesKind kind, Builder build, const char* event)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    EventAnswer answer(state);
    std::int32_t selected = ASEventsSignaturesChosen(kind);
    // A new kind needs a case here as well as in ASEventsSignaturesChosen; without one, 255 would
    // be sent as the selection.
    if (selected == kASEventsSignaturesNoChoice) {
        switch (kind) {
        case kPicture:
            selected = signatures.GetDefaultPicture();
            break;
        case kASEventsSignaturesBackground:
            selected = signatures.GetDefaultBackground();
            break;
        case kASEventsSignaturesTitle:
            selected = signatures.GetDefaultText();
            break;
        case kSound:
            selected = signatures.GetDefaultSound();
            break;
        }
    }
    // The payload object exists only with the movie's player.
    if (answer.Data() == nullptr)
        return;
    // Created only after the payload check above, because the array needs the player taken from
    // state.fx.
    auto* list = new vantle::ASArray(state.fx->getPlayer());
    vantle::ASValue listValue;
    listValue.setObject(list);
    build(answer, *list, signatures);
    answer.SetValue("items", listValue);
    // Comparable with an element's "num", since both are table indexes; it is neither a store id
    // nor a position in "items".
    answer.SetNumber("selected", selected);
    answer.Succeed(event);
}

} // namespace

// This handler and the three after it differ only in kind, builder and event name. The kind and
// the builder must match, or the selection would refer to another table than the items.
void askForSignatureAvatars(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kPicture, pushSignatureAvatars, "SIGNATURE_AVATARS_READY");
}

void askForSignatureBackgrounds(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kASEventsSignaturesBackground, pushSignatureBackgrounds, "SIGNATURE_BACKGROUNDS_READY");
}

void askForSignatureMessages(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kASEventsSignaturesTitle, pushSignatureTitles, "SIGNATURE_MESSAGES_READY");
}

void askForSignatureSounds(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kSound, pushSignatureSounds, "SIGNATURE_SOUNDS_READY");
}

// Puts all four kinds into one list. Since "num" starts again from 0 for each kind, an entry is
// identified by "type" and "num" together. No selection is sent here.
void askForShopSignature(const vantle::ASNativeEventState& state)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    pushSignatureAvatars(answer, *list, signatures);
    pushSignatureBackgrounds(answer, *list, signatures);
    pushSignatureTitles(answer, *list, signatures);
    pushSignatureSounds(answer, *list, signatures);
    answer.Succeed("SHOP_SIGNATURE_READY");
}

// Free attachments are not sold; one that has no price is still listed.
// A store item sold by several records is listed once, by its first.
void askForShopAttachments(const vantle::ASNativeEventState& state)
{
    EventAnswer answer(state);
    vantle::ASArray* list = answer.List();
    if (list == nullptr)
        return;
    const Buyer buyer;
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    const AttachmentsMP* attachments = ArmoryItems::GetAttachments();
    std::set<std::int32_t> listed;
    for (std::int32_t i = 0; attachments != nullptr && i < attachments->GetMetatypeCount(); ++i) {
        const Structs::MPAttachment* attachment = attachments->GetMetatype(i);
        if (attachment == nullptr)
            continue;
        const std::int32_t item = attachment->storeItemId;
        // Without a store the price is -1 rather than 0, so no attachment is dropped as free.
        const std::int32_t price = store != nullptr ? store->GetDiscountedPrice(item, kASEventsSignaturesCredits) : -1;
        // insert() reports false for an id already in the set, so items 40, 41, 40 give two
        // elements. The free check comes first, so a free item never enters the set.
        if (price == 0 || !listed.insert(item).second)
            continue;
        vantle::ASObject* element = answer.NewObject();
        if (element == nullptr)
            continue;
        vantle::ASValue value;
        value.setObject(element);
        // An imageIndex of 7 gives "attach_7_tga" and "attach_7_M_tga".
        const std::string image = std::to_string(attachment->imageIndex);
        FillStorePriceFields(element, item, buyer.credits);
        menuanswer::Set(*element, "id", menuanswer::Number(item));
        menuanswer::Set(*element, "category", menuanswer::Text("MP_ATTACHMENT"));
        menuanswer::Set(*element, "name", menuanswer::Text(menuanswer::Localised(attachment->name)));
        menuanswer::Set(*element, "image", menuanswer::Text("attach_" + image + "_tga"));
        menuanswer::Set(*element, "imageLarge", menuanswer::Text("attach_" + image + "_M_tga"));
        // The record's position in the attachment table, so numbers are missing from the list
        // wherever a record was skipped.
        menuanswer::Set(*element, "num", menuanswer::Number(i));
        menuanswer::Set(*element, "desc",
                        menuanswer::Text(EventAnswer::SmallText(menuanswer::Localised(attachment->description))));
        menuanswer::Set(*element, "subTitle", menuanswer::Text(menuanswer::Localised(attachment->subtitle)));
        menuanswer::Set(*element, "isBought", menuanswer::Flag(buyer.Owns(item)));
        list->pushBack(value);
    }
    // Also sent when there is no attachment table or nothing qualifies; the movie then gets an
    // empty list, not a failure.
    answer.Succeed("SHOP_ATTACHMENTS_READY");
}
