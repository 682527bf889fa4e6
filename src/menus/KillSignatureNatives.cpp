/*
 * Answers the kill-signature screen's script calls from two sources: the manager's tables of
 * parts, which give names and store items, and the current profile, which gives ownership and the
 * stored choices. The list natives walk one table, fill the caller's script objects at the table's
 * own index and end by answering the stored choice. The setters go through Choose, which writes
 * one index into the profile's multiplayer settings, and the preview reads the same choices back
 * through KillSignatureNativesChosen. The profile is looked up again on each call, so no state is
 * kept here between calls.
 */
#include "menus/KillSignatureNatives.h"

#include "menus/AnswerValues.h"
#include "menus/ArmoryItems.h"
#include "menus/NativeCall.h"
#include "profile/PlayerProfileBase.h"
#include "progression/KillSignaturesMP.h"
#include "progression/MultiplayerGameSettings.h"
#include "progression/MultiplayerManager.h"
#include "resources/AKLogger.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <string>

namespace {

// A text or sound without a name text.
constexpr std::int32_t kKillSignatureNativesNoText = -1;
// A choice not made.
constexpr std::int32_t kKillSignatureNativesNoChoice = 255;
// "<player> <title>": the preview's kill title.
constexpr std::int32_t kKillTitleText = 132275;
// The lock column's values; a part without a name cannot be chosen.
constexpr std::int32_t kUnlocked = 0;
constexpr std::int32_t kLocked = 1;
constexpr std::int32_t kNoName = 2;

// Null without game settings. The list natives carry on with a null profile and then show the
// named parts as locked, while Choices logs the absence and gives up.
PlayerProfileBase* KillSignatureNativesProfile()
{
    GameSettings* settings = GameSettings::GetInstance();
    return settings != nullptr ? settings->GetProfile() : nullptr;
}

// Both the readers and the setters reach the stored choices through here, so a missing profile is
// logged in one place. The native's name serves only that log line. Callers must test the result
// for null.
MultiplayerGameSettings* Choices(const char* native)
{
    PlayerProfileBase* profile = KillSignatureNativesProfile();
    MultiplayerGameSettings* choices = profile != nullptr ? profile->GetMultiplayerGameSettings() : nullptr;
    if (choices == nullptr)
        AKLogger::Log(AKLP_MENU, 2, "%s: no profile with a kill signature", native);
    return choices;
}

// Without a profile nothing counts as owned. The store item id is signed in the tables and is
// converted for the lookup, so an id of -1 would be asked for as 4294967295.
std::int32_t KillSignatureNativesLock(const PlayerProfileBase* profile, std::int32_t storeItemId)
{
    return profile != nullptr && profile->HasItem(static_cast<std::uint32_t>(storeItemId)) ? kUnlocked : kLocked;
}

// A part's name text; "" for none, and the string table is not asked.
const char* KillSignatureNativesName(std::int32_t textId)
{
    return textId == kKillSignatureNativesNoText ? "" : menuanswer::Localised(textId);
}

// Which of the four choices a native reads or writes.
enum class Part { kText, kBackground, kPicture, kSound };

// Without a profile the answer is 255, the same number as a choice not made, so a movie cannot
// tell the two apart; only the log does. Each call looks the settings up and logs anew, so the
// preview, which asks for four parts, logs four lines when there is no profile.
std::int32_t KillSignatureNativesChosen(Part part, const char* native)
{
    const MultiplayerGameSettings* choices = Choices(native);
    if (choices == nullptr)
        return kKillSignatureNativesNoChoice;
    switch (part) {
    case Part::kText:
        return choices->GetKillSignatureText();
    case Part::kBackground:
        return choices->GetKillSignatureBackground();
    case Part::kPicture:
        return choices->GetKillSignaturePicture();
    case Part::kSound:
        return choices->GetKillSignatureSound();
    }
    // Reached only with a Part value outside the four listed, since each case returns by itself.
    return kKillSignatureNativesNoChoice;
}

// Writes script argument 0 as the choice for one part and leaves the other three alone. The
// argument is read only once there are settings to store it in, and no result is set on either
// path.
void Choose(const vantle::FunctionCall& fn, Part part, const char* native)
{
    MultiplayerGameSettings* choices = Choices(native);
    if (choices == nullptr)
        return;
    // The settings keep the low byte: -1 becomes 255, no choice.
    const std::int32_t index = NativeCall(fn).Int(0);
    switch (part) {
    case Part::kText:
        choices->SetKillSignatureText(index);
        break;
    case Part::kBackground:
        choices->SetKillSignatureBackground(index);
        break;
    case Part::kPicture:
        choices->SetKillSignaturePicture(index);
        break;
    case Part::kSound:
        choices->SetKillSignatureSound(index);
        break;
    }
}

} // namespace

// Element i of the three objects describes text i of the table, which is the numbering the stored
// choice uses too. The list is filled even without a profile; the answer is then 255.
void NativeGetKillSignatureStrings(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* names = call.Object(0);
    vantle::ASObject* locked = call.Object(1);
    vantle::ASObject* onSale = call.Object(2);
    const PlayerProfileBase* profile = KillSignatureNativesProfile();
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    for (std::int32_t i = 0; i < signatures.GetTextCount(); ++i) {
        const Structs::MPKillSignatureText* text = signatures.GetText(i);
        // A missing record leaves its element unwritten but does not close the gap: with record 1
        // missing, record 2 still lands in element 2, so the indices keep matching the stored
        // choice.
        if (text == nullptr)
            continue;
        ArmoryItems::WriteTextAt(names, i, KillSignatureNativesName(text->text));
        // The name is tested before ownership, so a text without one gets 2 even when the profile
        // owns its store item.
        ArmoryItems::WriteNumberAt(
            locked, i,
            text->text == kKillSignatureNativesNoText ? kNoName : KillSignatureNativesLock(profile, text->storeItemId));
        ArmoryItems::WriteBoolAt(onSale, i, ArmoryItems::IsOnSale(text->storeItemId));
    }
    call.ReturnNumber(KillSignatureNativesChosen(Part::kText, "NativeGetKillSignatureStrings"));
}

// Works as the text list does, except that no record here is tested for a name: the lock is 0 or 1
// and does not become 2.
void NativeGetKillSignatureBackgrounds(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* names = call.Object(0);
    vantle::ASObject* locked = call.Object(1);
    vantle::ASObject* onSale = call.Object(2);
    const PlayerProfileBase* profile = KillSignatureNativesProfile();
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    for (std::int32_t i = 0; i < signatures.GetBackgroundCount(); ++i) {
        const Structs::MPKillSignatureBackground* background = signatures.GetBackground(i);
        if (background == nullptr)
            continue;
        // The empty text gives the names object an element for each background written, so that it
        // has the same indices as the lock and sale columns.
        ArmoryItems::WriteTextAt(names, i, "");
        ArmoryItems::WriteNumberAt(locked, i, KillSignatureNativesLock(profile, background->storeItemId));
        ArmoryItems::WriteBoolAt(onSale, i, ArmoryItems::IsOnSale(background->storeItemId));
    }
    call.ReturnNumber(KillSignatureNativesChosen(Part::kBackground, "NativeGetKillSignatureBackgrounds"));
}

// There is no names argument, so the lock and sale objects come one position earlier than in the
// text and background lists: arguments 0 and 1.
void NativeGetKillSignaturePicture(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* locked = call.Object(0);
    vantle::ASObject* onSale = call.Object(1);
    const PlayerProfileBase* profile = KillSignatureNativesProfile();
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    for (std::int32_t i = 0; i < signatures.GetPictureCount(); ++i) {
        const Structs::MPKillSignaturePicture* picture = signatures.GetPicture(i);
        if (picture == nullptr)
            continue;
        ArmoryItems::WriteNumberAt(locked, i, KillSignatureNativesLock(profile, picture->storeItemId));
        ArmoryItems::WriteBoolAt(onSale, i, ArmoryItems::IsOnSale(picture->storeItemId));
    }
    call.ReturnNumber(KillSignatureNativesChosen(Part::kPicture, "NativeGetKillSignaturePicture"));
}

// The sound ids take argument 2, which moves the sale flags to argument 3; in the text and
// background lists they are argument 2.
void NativeGetKillSignatureSounds(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    vantle::ASObject* names = call.Object(0);
    vantle::ASObject* locked = call.Object(1);
    vantle::ASObject* soundIds = call.Object(2);
    vantle::ASObject* onSale = call.Object(3);
    const PlayerProfileBase* profile = KillSignatureNativesProfile();
    const KillSignaturesMP& signatures = MultiplayerManager::GetKillSignatures();
    for (std::int32_t i = 0; i < signatures.GetSoundCount(); ++i) {
        const Structs::MPKillSignatureSound* sound = signatures.GetSoundDescription(i);
        if (sound == nullptr)
            continue;
        ArmoryItems::WriteTextAt(names, i, KillSignatureNativesName(sound->name));
        ArmoryItems::WriteNumberAt(locked, i,
                                   sound->name == kKillSignatureNativesNoText
                                       ? kNoName
                                       : KillSignatureNativesLock(profile, sound->storeItemId));
        // The record's own sound id is separate from its place i in the table. The choice answered
        // at the end is a table index, so a movie needs this column to get from one to the other.
        ArmoryItems::WriteNumberAt(soundIds, i, sound->soundId);
        ArmoryItems::WriteBoolAt(onSale, i, ArmoryItems::IsOnSale(sound->storeItemId));
    }
    call.ReturnNumber(KillSignatureNativesChosen(Part::kSound, "NativeGetKillSignatureSounds"));
}

// This setter and the three after it differ only in the Part they hand to Choose and in the name
// used for the log.
void NativeSetKillSignatureString(const vantle::FunctionCall& fn)
{
    Choose(fn, Part::kText, "NativeSetKillSignatureString");
}

void NativeSetKillSignatureBackground(const vantle::FunctionCall& fn)
{
    Choose(fn, Part::kBackground, "NativeSetKillSignatureBackground");
}

void NativeSetKillSignaturePicture(const vantle::FunctionCall& fn)
{
    Choose(fn, Part::kPicture, "NativeSetKillSignaturePicture");
}

void NativeSetKillSignatureSound(const vantle::FunctionCall& fn)
{
    Choose(fn, Part::kSound, "NativeSetKillSignatureSound");
}

// Gathers the stored choices, the player's name and the ranks into one object. The object is made
// first, and when that fails the call ends without a result. Missing settings or a missing profile
// do not stop it: the members are still written, with stand-by values.
void NativeSetOverallKillSignature(const vantle::FunctionCall& fn)
{
    const NativeCall call(fn);
    const char* native = "NativeSetOverallKillSignature";
    const PlayerProfileBase* profile = KillSignatureNativesProfile();
    const GameSettings* settings = GameSettings::GetInstance();
    vantle::ASObject* signature = call.NewObject();
    if (signature == nullptr)
        return;
    // Held here until the result holds it.
    vantle::ASValue held;
    held.setObject(signature);
    // A choice outside the list, none included, is logged by the table and
    // shows its default text; the indices are answered as stored.
    const std::int32_t text = KillSignatureNativesChosen(Part::kText, native);
    const Structs::MPKillSignatureText* title = MultiplayerManager::GetKillSignatures().GetText(text);
    // Missing settings or a null name become an empty string, so the formatter below gets a valid
    // pointer in both cases.
    const std::string name = settings != nullptr && settings->GetPlayerName() != nullptr ? settings->GetPlayerName() : "";
    const char* titleText = title != nullptr ? KillSignatureNativesName(title->text) : "";
    // The player's name fills the first place of the localised pattern and the title the second.
    // The formatted string is a temporary that lives until the end of this statement, so its
    // pointer is good for this one call only.
    ArmoryItems::SetText(*signature, "KillTitle",
                         StringTable::FormatLocalised(kKillTitleText, menuanswer::Localised(kKillTitleText),
                                                      {name.c_str(), titleText})
                             .c_str());
    // Without a profile the three indices below are 255 and the two rank members 0, so the movie
    // finds the same members in either case.
    ArmoryItems::SetNumber(*signature, "BgIndex", KillSignatureNativesChosen(Part::kBackground, native));
    ArmoryItems::SetNumber(*signature, "AvatarIndex", KillSignatureNativesChosen(Part::kPicture, native));
    ArmoryItems::SetNumber(*signature, "XPIndex", profile != nullptr ? profile->GetRank() : 0);
    ArmoryItems::SetNumber(*signature, "RankIcon", profile != nullptr ? profile->GetDisplayRank() : 0);
    ArmoryItems::SetNumber(*signature, "SoundId", KillSignatureNativesChosen(Part::kSound, native));
    call.ReturnObject(signature);
}
