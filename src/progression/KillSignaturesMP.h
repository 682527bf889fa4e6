#pragma once

#include <cstdint>
#include <string>

#include "progression/GameTable.h"
#include "progression/MPKillSignatureBackground.h"
#include "progression/MPKillSignaturePicture.h"
#include "progression/MPKillSignatureSound.h"
#include "progression/MPKillSignatureText.h"

class RecordReader;

// The four catalogues of kill-signature items: texts (resource 6341),
// pictures (6339), backgrounds (6338) and sounds (6340). A player's choice
// is one index per table. The default item of a table is its first free one
// in the store (the first item when none is, or the store is not loaded).
// A choice travels in a byte (255: none) and the match's player record
// carries backgrounds and sounds in 6 bits, so a resource with more than
// kMaxItems texts or pictures, or kMaxSmallItems backgrounds or sounds, is
// refused at load (one log line, that table empty). The multiplayer manager
// makes the one table of the run; read-only once made.
class KillSignaturesMP
{
public:
    static constexpr std::int32_t kTextResource = 6341;
    static constexpr std::int32_t kPictureResource = 6339;
    static constexpr std::int32_t kBackgroundResource = 6338;
    static constexpr std::int32_t kSoundResource = 6340;
    static constexpr std::int32_t kMaxItems = 255;
    static constexpr std::int32_t kMaxSmallItems = 64;

    // Loads the texts, the pictures, the backgrounds and the sounds.
    KillSignaturesMP();
    // The four lists from one reader, in the same order.
    explicit KillSignaturesMP(RecordReader& in);

    void Init() {}

    std::int32_t GetTextCount() const { return m_texts.GetCount(); }
    std::int32_t GetPictureCount() const { return m_pictures.GetCount(); }
    std::int32_t GetBackgroundCount() const { return m_backgrounds.GetCount(); }
    std::int32_t GetSoundCount() const { return m_sounds.GetCount(); }
    static const char* GetTextsName() { return "KillSignatureTexts"; }
    static const char* GetPicturesName() { return "KillSignaturePictures"; }
    static const char* GetBackgroundsName() { return "KillSignatureBackgrounds"; }
    static const char* GetSoundsName() { return "KillSignatureSounds"; }

    // The item at the index; outside the table, logged and the default item.
    // Null only when the table is empty.
    const Structs::MPKillSignatureText* GetText(std::int32_t killSignature) const;
    const Structs::MPKillSignaturePicture* GetPicture(std::int32_t killSignature) const;
    const Structs::MPKillSignatureBackground* GetBackground(std::int32_t killSignature) const;
    const Structs::MPKillSignatureSound* GetSoundDescription(std::int32_t killSignature) const;

    std::int32_t GetDefaultText() const;
    std::int32_t GetDefaultPicture() const;
    std::int32_t GetDefaultBackground() const;
    std::int32_t GetDefaultSound() const;

    // The menus' icon of a picture: "signature_<index>_tga", or the empty
    // text for -1 (no picture). The table is not consulted.
    static std::string GetIconName(std::int32_t picture);

    // The first item in table order that the store item sells; null, logged,
    // for none.
    const Structs::MPKillSignatureText* GetTextByStoreId(std::int32_t storeId) const;
    const Structs::MPKillSignaturePicture* GetPictureByStoreId(std::int32_t storeId) const;
    const Structs::MPKillSignatureBackground* GetBackgroundByStoreId(std::int32_t storeId) const;
    const Structs::MPKillSignatureSound* GetSoundByStoreId(std::int32_t storeId) const;

    // "signature_<index>_tga"; "" for -1.
    static std::string GetPictureImageName(std::int32_t pictureIndex);

private:
    void RefuseOversized();

    GameTable<Structs::MPKillSignatureText> m_texts;
    GameTable<Structs::MPKillSignaturePicture> m_pictures;
    GameTable<Structs::MPKillSignatureBackground> m_backgrounds;
    GameTable<Structs::MPKillSignatureSound> m_sounds;
};
