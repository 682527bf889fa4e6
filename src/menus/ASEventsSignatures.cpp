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

using menuanswer::Set;
using menuanswer::Localised;

// The kind number each part's elements carry.
enum Kind : std::int32_t { kPicture = 0, kBackground = 1, kTitle = 2, kSound = 3 };

constexpr std::int32_t kNoText = -1;
constexpr std::int32_t kNoChoice = 255;
constexpr std::int32_t kPictureName = 0x20630;
constexpr std::int32_t kBackgroundName = 0x20632;
constexpr std::int32_t kSignatureDescription = 0x20634;
constexpr std::int32_t kSignatureSubTitle = 0x2018d;
// Prices are in the credits the player earns.
constexpr std::int32_t kCredits = 0;

// What an element needs of the player: the credits, read once per list, and
// ownership (none without a profile).
struct Buyer
{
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
    Kind kind;
    std::int32_t index;
    std::int32_t storeItemId;
    std::int32_t unlockRank;
    std::string name;
    std::string image;
    std::string imageLarge;
    std::int32_t soundId = -1;
};

void Append(EventAnswer& answer, vantle::ASArray& list, const Buyer& buyer, const Piece& piece)
{
    vantle::ASObject* element = answer.NewObject();
    if (element == nullptr)
        return;
    vantle::ASValue value;
    value.setObject(element);
    FillStorePriceFields(element, piece.storeItemId, buyer.credits);
    Set(*element, "id", menuanswer::Number(piece.storeItemId));
    Set(*element, "num", menuanswer::Number(piece.index));
    Set(*element, "type", menuanswer::Number(piece.kind));
    Set(*element, "name", menuanswer::Text(piece.name));
    Set(*element, "desc", menuanswer::Text(EventAnswer::SmallText(Localised(kSignatureDescription))));
    Set(*element, "subTitle", menuanswer::Text(Localised(kSignatureSubTitle)));
    if (piece.kind == kSound)
        Set(*element, "soundID", menuanswer::Number(piece.soundId));
    Set(*element, "isBought", menuanswer::Flag(buyer.Owns(piece.storeItemId)));
    Set(*element, "unlockRank", menuanswer::Number(piece.unlockRank));
    Set(*element, "image", menuanswer::Text(piece.image));
    if (!piece.imageLarge.empty())
        Set(*element, "imageLarge", menuanswer::Text(piece.imageLarge));
    list.pushBack(value);
}

std::string Numbered(std::int32_t textId, std::int32_t number)
{
    return std::string(Localised(textId)) + " " + std::to_string(number);
}

const char* Name(std::int32_t textId) { return textId == kNoText ? "" : Localised(textId); }

// The four list builders: every record of their list in table order.
void pushSignatureAvatars(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetPictureCount(); ++i) {
        if (const Structs::MPKillSignaturePicture* picture = signatures.GetPicture(i))
            Append(answer, list, buyer,
                   {kPicture, i, picture->storeItemId, picture->unlockRank, Numbered(kPictureName, i + 1),
                    "signature_" + std::to_string(i) + "_tga", "signature_" + std::to_string(i) + "_L_tga"});
    }
}

void pushSignatureBackgrounds(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetBackgroundCount(); ++i) {
        if (const Structs::MPKillSignatureBackground* background = signatures.GetBackground(i))
            Append(answer, list, buyer,
                   {kBackground, i, background->storeItemId, background->unlockRank,
                    Numbered(kBackgroundName, i + 1), "killsignature_bg" + std::to_string(i) + "_tga", ""});
    }
}

void pushSignatureTitles(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetTextCount(); ++i) {
        if (const Structs::MPKillSignatureText* text = signatures.GetText(i))
            Append(answer, list, buyer,
                   {kTitle, i, text->storeItemId, text->unlockRank, Name(text->text), "signature_titleS.tga",
                    "signature_titleL.tga"});
    }
}

void pushSignatureSounds(EventAnswer& answer, vantle::ASArray& list, const KillSignaturesMP& signatures)
{
    const Buyer buyer;
    for (std::int32_t i = 0; i < signatures.GetSoundCount(); ++i) {
        if (const Structs::MPKillSignatureSound* sound = signatures.GetSoundDescription(i))
            Append(answer, list, buyer,
                   {kSound, i, sound->storeItemId, sound->unlockRank, Name(sound->name), "signature_soundS.tga",
                    "signature_soundL.tga", sound->soundId});
    }
}

// The player's choice of a kind; none without a profile.
std::int32_t Chosen(Kind kind)
{
    GameSettings* settings = GameSettings::GetInstance();
    const PlayerProfileBase* profile = settings != nullptr ? settings->GetProfile() : nullptr;
    const MultiplayerGameSettings* choices = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (choices == nullptr)
        return kNoChoice;
    switch (kind) {
    case kPicture:
        return choices->GetKillSignaturePicture();
    case kBackground:
        return choices->GetKillSignatureBackground();
    case kTitle:
        return choices->GetKillSignatureText();
    case kSound:
        return choices->GetKillSignatureSound();
    }
    return kNoChoice;
}

using Builder = void (*)(EventAnswer&, vantle::ASArray&, const KillSignaturesMP&);

// A kind's screen: "items", its list, and "selected", the choice or, for
// none, the kind's default entry (the first free one, else 0).
void AnswerKind(const vantle::ASNativeEventState& state, Kind kind, Builder build, const char* event)
{
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    EventAnswer answer(state);
    std::int32_t selected = Chosen(kind);
    if (selected == kNoChoice) {
        switch (kind) {
        case kPicture:
            selected = signatures.GetDefaultPicture();
            break;
        case kBackground:
            selected = signatures.GetDefaultBackground();
            break;
        case kTitle:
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
    auto* list = new vantle::ASArray(state.fx->getPlayer());
    vantle::ASValue listValue;
    listValue.setObject(list);
    build(answer, *list, signatures);
    answer.SetValue("items", listValue);
    answer.SetNumber("selected", selected);
    answer.Succeed(event);
}

} // namespace

void askForSignatureAvatars(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kPicture, pushSignatureAvatars, "SIGNATURE_AVATARS_READY");
}

void askForSignatureBackgrounds(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kBackground, pushSignatureBackgrounds, "SIGNATURE_BACKGROUNDS_READY");
}

void askForSignatureMessages(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kTitle, pushSignatureTitles, "SIGNATURE_MESSAGES_READY");
}

void askForSignatureSounds(const vantle::ASNativeEventState& state)
{
    AnswerKind(state, kSound, pushSignatureSounds, "SIGNATURE_SOUNDS_READY");
}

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
        const std::int32_t price = store != nullptr ? store->GetDiscountedPrice(item, kCredits) : -1;
        if (price == 0 || !listed.insert(item).second)
            continue;
        vantle::ASObject* element = answer.NewObject();
        if (element == nullptr)
            continue;
        vantle::ASValue value;
        value.setObject(element);
        const std::string image = std::to_string(attachment->imageIndex);
        FillStorePriceFields(element, item, buyer.credits);
        Set(*element, "id", menuanswer::Number(item));
        Set(*element, "category", menuanswer::Text("MP_ATTACHMENT"));
        Set(*element, "name", menuanswer::Text(Localised(attachment->name)));
        Set(*element, "image", menuanswer::Text("attach_" + image + "_tga"));
        Set(*element, "imageLarge", menuanswer::Text("attach_" + image + "_M_tga"));
        Set(*element, "num", menuanswer::Number(i));
        Set(*element, "desc", menuanswer::Text(EventAnswer::SmallText(Localised(attachment->description))));
        Set(*element, "subTitle", menuanswer::Text(Localised(attachment->subtitle)));
        Set(*element, "isBought", menuanswer::Flag(buyer.Owns(item)));
        list->pushBack(value);
    }
    answer.Succeed("SHOP_ATTACHMENTS_READY");
}
