/*
 * Fills four item tables, empties the ones too long for a choice to name, and answers lookups
 * through templates shared by the four item types. A lookup by index that misses falls back on the
 * table's default item, while a lookup by store id that misses gives null. The default is worked
 * out anew at each call from the store's present prices, so it can change when a catalogue is
 * loaded or a promotion starts or ends.
 */
#include "progression/KillSignaturesMP.h"

#include <cstdio>

#include "progression/LocalStoreMP.h"
#include "records/RecordReader.h"

namespace {

// The first item whose store item is free, else 0.
template <class Item> std::int32_t DefaultOf(const GameTable<Item>& table)
{
    const LocalStoreMP* store = LocalStoreMP::s_instance;
    // The discounted price decides, so an item under a running 100 percent promotion counts as
    // free. An item the store does not know costs -1 and is passed over. Without a store the loop
    // ends before its first pass.
    for (std::int32_t i = 0; store != nullptr && i < table.GetCount(); ++i)
        if (store->GetDiscountedPrice(table.Get(i)->storeItemId, 0) == 0)
            return i;
    return 0;
}

template <class Item> const Item* ByIndex(const GameTable<Item>& table, std::int32_t index, const char* format)
{
    const Item* item = table.Checked(index, AKLP_MULTIPLAYER, 3, format);
    // DefaultOf gives 0 for an empty table too, so Get may be asked for index 0 of a table without
    // records.
    return item != nullptr ? item : table.Get(DefaultOf(table));
}

template <class Item> const Item* ByStoreId(const GameTable<Item>& table, std::int32_t storeId, const char* format)
{
    // Several items may carry the same store id; the lowest index wins. There is no fallback here,
    // so callers must be ready for null.
    for (std::int32_t i = 0; i < table.GetCount(); ++i)
        if (table.Get(i)->storeItemId == storeId)
            return table.Get(i);
    AKLogger::Log(AKLP_MULTIPLAYER, 3, format, static_cast<int>(storeId));
    return nullptr;
}

template <class Item> void Refuse(GameTable<Item>& table, std::int32_t limit, const char* what)
{
    // A table exactly at the limit is kept: 255 texts use indices 0 to 254, which leaves 255 free
    // for "none", and 64 sounds use 0 to 63, which fit in 6 bits.
    if (table.GetCount() <= limit)
        return;
    // Logged before the clearing, because the message takes its count from the table.
    AKLogger::Log(AKLP_MULTIPLAYER, 3, "KillSignaturesMP: %d %s, more than the %d a choice can name; none loaded",
                  static_cast<int>(table.GetCount()), what, static_cast<int>(limit));
    table.Clear();
}

} // namespace

KillSignaturesMP::KillSignaturesMP()
{
    m_texts.Load(kTextResource, "kill-signature text table");
    m_pictures.Load(kPictureResource, "kill-signature picture table");
    m_backgrounds.Load(kBackgroundResource, "kill-signature background table");
    m_sounds.Load(kSoundResource, "kill-signature sound table");
    RefuseOversized();
}

KillSignaturesMP::KillSignaturesMP(RecordReader& in)
{
    // The four reads share one reader, so each begins where the one before it stopped; another
    // order would read one list as another.
    m_texts.Read(in);
    m_pictures.Read(in);
    m_backgrounds.Read(in);
    m_sounds.Read(in);
    RefuseOversized();
}

void KillSignaturesMP::RefuseOversized()
{
    Refuse(m_texts, kMaxItems, "texts");
    Refuse(m_pictures, kMaxItems, "pictures");
    Refuse(m_backgrounds, kMaxSmallItems, "backgrounds");
    Refuse(m_sounds, kMaxSmallItems, "sounds");
}

const Structs::MPKillSignatureText* KillSignaturesMP::GetText(std::int32_t killSignature) const
{
    return ByIndex(m_texts, killSignature,
                   "Error in : KillSignaturesMP::GetText((int killSignature = %d). Invalid killSignature");
}

const Structs::MPKillSignaturePicture* KillSignaturesMP::GetPicture(std::int32_t killSignature) const
{
    return ByIndex(m_pictures, killSignature,
                   "Error in : KillSignaturesMP::GetPicture((int killSignature = %d). Invalid killSignature");
}

const Structs::MPKillSignatureBackground* KillSignaturesMP::GetBackground(std::int32_t killSignature) const
{
    return ByIndex(m_backgrounds, killSignature,
                   "Error in : KillSignaturesMP::GetBackground((int killSignature = %d). Invalid killSignature");
}

const Structs::MPKillSignatureSound* KillSignaturesMP::GetSoundDescription(std::int32_t killSignature) const
{
    return ByIndex(m_sounds, killSignature,
                   "Error in : KillSignaturesMP::GetSoundDescription((int killSignature = %d). Invalid killSignature");
}

std::int32_t KillSignaturesMP::GetDefaultText() const { return DefaultOf(m_texts); }
std::int32_t KillSignaturesMP::GetDefaultPicture() const { return DefaultOf(m_pictures); }
std::int32_t KillSignaturesMP::GetDefaultBackground() const { return DefaultOf(m_backgrounds); }
std::int32_t KillSignaturesMP::GetDefaultSound() const { return DefaultOf(m_sounds); }

const Structs::MPKillSignatureText* KillSignaturesMP::GetTextByStoreId(std::int32_t storeId) const
{
    return ByStoreId(m_texts, storeId,
                     "Error in : KillSignaturesMP::GetTextByStoreId((int storeId = %d). Invalid storeId");
}

const Structs::MPKillSignaturePicture* KillSignaturesMP::GetPictureByStoreId(std::int32_t storeId) const
{
    return ByStoreId(m_pictures, storeId,
                     "Error in : KillSignaturesMP::GetPictureByStoreId((int storeId = %d). Invalid storeId");
}

const Structs::MPKillSignatureBackground* KillSignaturesMP::GetBackgroundByStoreId(std::int32_t storeId) const
{
    return ByStoreId(m_backgrounds, storeId,
                     "Error in : KillSignaturesMP::GetBackgroundByStoreId((int storeId = %d). Invalid storeId");
}

const Structs::MPKillSignatureSound* KillSignaturesMP::GetSoundByStoreId(std::int32_t storeId) const
{
    return ByStoreId(m_sounds, storeId,
                     "Error in : KillSignaturesMP::GetSoundByStoreId((int storeId = %d). Invalid storeId");
}

std::string KillSignaturesMP::GetPictureImageName(std::int32_t pictureIndex)
{
    // Of the negative values just -1 means no picture; -2 would give "signature_-2_tga".
    if (pictureIndex == -1)
        return "";
    char name[128];
    // The longest result, "signature_-2147483648_tga", has 25 characters, so the buffer never cuts
    // a name.
    std::snprintf(name, sizeof(name), "signature_%i_tga", static_cast<int>(pictureIndex));
    return name;
}

std::string KillSignaturesMP::GetIconName(std::int32_t picture)
{
    // Builds the same text as GetPictureImageName; a change of the naming has to be made in both.
    return picture == -1 ? std::string() : "signature_" + std::to_string(picture) + "_tga";
}
