// The settings record "SaveGame.bin": its writer and reader, the cipher
// blobs and the save and load through the save-game manager.
#include "settings/GameSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "brum/FileStream.h"
#include "brum/input/InputBindings.h"
#include "resources/AKLogger.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "resources/FileStream.h"
#include "services/FrontServices.h"
#include "progression/AchievementsManager.h"
#include "profile/SaveGame.h"
#include "profile/PlayerProfileLocal.h"
#include "profile/SaveGameManager.h"
#include "progression/MultiplayerGameSettings.h"
#include "records/CheckPointRecord.h"
#include "settings/PlayerBindings.h"
#include "sound/SoundManager.h"
#include "webmoor/Codecs.h"
#include "webmoor/Json.h"
#include "webmoor/Utilities.h"

namespace {

// The whole numbers seed A is made from; every record carries its own seeds,
// so this only feeds a fresh record.
constexpr char kSeedText[] = "73 161 29 240 118";
constexpr std::int32_t kHeadBytes = 700;
constexpr std::int32_t kBlobHeaderBytes = 8;

std::int32_t BytesLeft(DataStream& stream) { return stream.GetSize() - stream.Tell(); }

// The player's bindings after the record's tail: a count, then each action's
// binding as the settings file words it ("mouse_left space
// pad_right_trigger"), in the actions' order; a reader that knows only the
// tail passes them over.
constexpr std::int32_t kMostBindings = 64;
constexpr std::int32_t kBindingTextCapacity = 256;

void WriteBindings(DataStream& stream)
{
    using brum::InputBindings;
    const InputBindings& bindings = PlayerBindings::Get();
    stream.WriteInt(InputBindings::ACTION_COUNT);
    for (std::int32_t a = 0; a < InputBindings::ACTION_COUNT; ++a)
        stream.WriteString16(InputBindings::Format(bindings.Get(static_cast<InputBindings::Action>(a))).c_str());
}

// The bindings of a record that holds them, played by from now on; true
// also for a record without them (the settings file's are played), false
// for a section that is there but damaged, which changes nothing.
bool ReadBindings(DataStream& stream)
{
    using brum::InputBindings;
    if (BytesLeft(stream) < 4)
        return true;
    const std::int32_t count = stream.ReadInt();
    if (count < 1 || count > kMostBindings) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - %d bindings is no count of bindings", count);
        return false;
    }
    InputBindings bindings;
    for (std::int32_t a = 0; a < count; ++a) {
        char text[kBindingTextCapacity] = {};
        const std::int32_t length = BytesLeft(stream) >= 2 ? static_cast<std::int16_t>(stream.PeekU16()) : -1;
        if (length < 0 || length >= kBindingTextCapacity || length > BytesLeft(stream) - 2) {
            AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - binding %d of the record does not fit it", a);
            return false;
        }
        stream.ReadString16(text, sizeof text);
        if (a >= InputBindings::ACTION_COUNT)
            continue;
        const auto action = static_cast<InputBindings::Action>(a);
        InputBindings::Binding binding;
        if (text[0] != '\0' && !InputBindings::Parse(text, binding)) {
            AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - %s's binding names no input (%lu bytes)",
                          InputBindings::GetName(action), std::strlen(text));
            return false;
        }
        bindings.Set(action, binding);
    }
    PlayerBindings::UseStored(bindings);
    return true;
}

} // namespace

// Every field a record gives the settings, the local profile and the
// chapter's loadout, copied before the record is read: a record refused
// part-way leaves nothing of itself, not a head read before the fault.
struct GameSettings::Unread
{
    explicit Unread(GameSettings& settings) : profile(*settings.m_localProfile) { Across(settings, *this, Keep); }
    void PutBack(GameSettings& settings)
    {
        Across(settings, *this, Give);
        *settings.m_localProfile = profile;
        if (SoundManager* sound = SoundManager::s_instance) {
            sound->SetGroupsVolumeRaw(sound->GetSoundGroupsMask(), static_cast<float>(soundsVolume) * 0.01f, true);
            sound->SetGroupsVolumeRaw(sound->GetMusicGroupsMask(), static_cast<float>(musicVolume) * 0.01f, true);
        }
    }

private:
    static constexpr bool Keep = false;
    static constexpr bool Give = true;
    template <typename T>
    static void Copy(T& live, T& kept, bool give)
    {
        if constexpr (std::is_array_v<T>) {
            if (give)
                std::copy(std::begin(kept), std::end(kept), std::begin(live));
            else
                std::copy(std::begin(live), std::end(live), std::begin(kept));
        } else if (give) {
            live = kept;
        } else {
            kept = live;
        }
    }
    static void Across(GameSettings& s, Unread& u, bool give)
    {
        const auto copy = [give](auto& live, auto& kept) { Copy(live, kept, give); };
        copy(s.language, u.language);
        copy(s.blood, u.blood);
        copy(s.radar, u.radar);
        copy(s.aimAssist, u.aimAssist);
        copy(s.autoAimGrenade, u.autoAimGrenade);
        copy(s.advancedOption12, u.advancedOption12);
        copy(s.leftHanded, u.leftHanded);
        copy(s.objectiveArrow, u.objectiveArrow);
        copy(s.hitMark, u.hitMark);
        copy(s.invertYAxis, u.invertYAxis);
        copy(s.soundsVolume, u.soundsVolume);
        copy(s.musicVolume, u.musicVolume);
        copy(s.controlsSensitivity, u.controlsSensitivity);
        copy(s.gyroSensitivity, u.gyroSensitivity);
        copy(s.controlOpacity, u.controlOpacity);
        copy(s.hints, u.hints);
        copy(s.gyroscopicAiming, u.gyroscopicAiming);
        copy(s.ratePrompt, u.ratePrompt);
        copy(s.advancedOption25, u.advancedOption25);
        copy(s.advancedOption13, u.advancedOption13);
        copy(s.muteKillSignAudio, u.muteKillSignAudio);
        copy(s.controlScheme, u.controlScheme);
        copy(s.continueChapter, u.continueChapter);
        copy(s.continueMap, u.continueMap);
        copy(s.currentDifficulty, u.currentDifficulty);
        copy(s.campaignCompleted, u.campaignCompleted);
        copy(s.highestDifficulty, u.highestDifficulty);
        copy(s.bestResult, u.bestResult);
        copy(s.carriedValueB, u.carriedValueB);
        copy(m_mainCharacterWeaponAttachmentLevel, u.attachmentLevel);
        copy(m_mainCharacterWeaponAttachmentList, u.attachments);
        copy(m_mainCharacterGrenadeId, u.grenadeId);
        copy(s.cipherSeedA, u.cipherSeedA);
        copy(s.cipherSeedB, u.cipherSeedB);
        copy(s.carriedValueA, u.carriedValueA);
        copy(s.playerName, u.playerName);
        copy(s.matchSettings, u.matchSettings);
        copy(s.loadProfileFromRecord, u.loadProfileFromRecord);
        copy(s.m_loginType, u.loginType);
        copy(s.m_userName, u.userName);
        copy(s.m_credential, u.credential);
        copy(s.rememberLogin, u.rememberLogin);
    }

    std::uint32_t language = 0;
    bool blood = false, radar = false, aimAssist = false, autoAimGrenade = false, advancedOption12 = false,
         leftHanded = false, objectiveArrow = false, hitMark = false, invertYAxis = false;
    std::uint32_t soundsVolume = 0, musicVolume = 0, controlsSensitivity = 0, gyroSensitivity = 0, controlOpacity = 0;
    bool hints = false, gyroscopicAiming = false, ratePrompt = false, advancedOption25 = false,
         advancedOption13 = false, muteKillSignAudio = false;
    std::uint32_t controlScheme = 0;
    std::int32_t continueChapter = 0, continueMap = 0, currentDifficulty = 0;
    bool campaignCompleted = false;
    std::int32_t highestDifficulty[kMissionCount] = {};
    std::int32_t bestResult[kBestResultCount] = {};
    std::uint32_t carriedValueB = 0;
    std::int32_t attachmentLevel = 0;
    std::map<std::int32_t, std::vector<std::int32_t>> attachments;
    std::int32_t grenadeId = 0;
    std::uint32_t cipherSeedA = 0, cipherSeedB = 0;
    std::int32_t carriedValueA = 0;
    char playerName[kMaxPlayerName + 1] = {};
    MultiplayerMatchSettings matchSettings;
    bool loadProfileFromRecord = false;
    std::string loginType, userName, credential;
    bool rememberLogin = false;
    PlayerProfileLocal profile;
};

const char* GameSettings::GetSaveFileName()
{
    static const char name[] = "SaveGame.bin";
    return name;
}

// Seeds and blobs.

void GameSettings::MakeCipherSeeds()
{
    std::istringstream numbers(seedText);
    std::uint32_t accumulator = 0;
    std::int32_t number = 0;
    while (numbers >> number)
        accumulator = static_cast<std::uint32_t>(number) + (accumulator << 8);
    cipherSeedA = accumulator;
    cipherSeedB = static_cast<std::uint32_t>(std::time(nullptr));
}

void GameSettings::MakeCipherKey(std::uint8_t key[16]) const { MakeCipherKey(key, cipherSeedA, cipherSeedB); }

void GameSettings::MakeCipherKey(std::uint8_t key[16], std::uint32_t seedA, std::uint32_t seedB)
{
    char text[64];
    webmoor::MakeSeededAlphabet(text, seedA, seedB);
    std::memcpy(key, text, 16);
}

void GameSettings::WriteCipherBlob(DataStream& stream, const void* data, std::int32_t length)
{
    WriteCipherBlobWithSeeds(stream, data, length, cipherSeedA, cipherSeedB);
}

std::int32_t GameSettings::ReadCipherBlob(DataStream& stream, char* buffer, std::int32_t capacity)
{
    return ReadCipherBlobWithSeeds(stream, buffer, capacity, cipherSeedA, cipherSeedB);
}

void GameSettings::WriteCipherBlobWithSeeds(DataStream& stream, const void* data, std::int32_t length,
                                            std::uint32_t seedA, std::uint32_t seedB)
{
    if (data == nullptr || length < 0)
        length = 0;
    const std::uint32_t padded = webmoor::AlignUp8(static_cast<std::uint32_t>(length));
    std::vector<std::uint8_t> plain(padded, 0);
    if (length > 0)
        std::memcpy(plain.data(), data, static_cast<std::size_t>(length));
    std::vector<std::uint8_t> cipher(padded, 0);
    std::uint8_t key[16];
    MakeCipherKey(key, seedA, seedB);
    if (padded > 0)
        webmoor::TeaEncrypt(plain.data(), padded, cipher.data(), padded, key);
    stream.WriteInt(static_cast<std::int32_t>(padded));
    stream.WriteInt(length);
    if (padded > 0)
        stream.Write(cipher.data(), static_cast<std::int32_t>(padded));
}

std::int32_t GameSettings::ReadCipherBlobWithSeeds(DataStream& stream, char* buffer, std::int32_t capacity,
                                                   std::uint32_t seedA, std::uint32_t seedB)
{
    const std::int32_t start = stream.Tell();
    const std::int32_t left = BytesLeft(stream);
    if (left < kBlobHeaderBytes)
        return -1;
    const std::int32_t padded = stream.ReadInt();
    const std::int32_t length = stream.ReadInt();
    if (padded < 0 || length < 0 || length > padded || padded % 8 != 0 || padded > left - kBlobHeaderBytes) {
        stream.Seek(start, 0);
        return -1;
    }
    if (buffer == nullptr || length >= capacity) {
        stream.Seek(start, 0);
        return padded + 1;
    }
    std::vector<std::uint8_t> cipher(static_cast<std::size_t>(padded));
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(padded));
    if (padded > 0) {
        stream.Read(cipher.data(), padded);
        std::uint8_t key[16];
        MakeCipherKey(key, seedA, seedB);
        webmoor::TeaDecrypt(cipher.data(), static_cast<std::uint32_t>(padded), plain.data(),
                            static_cast<std::uint32_t>(padded), key);
    }
    if (length > 0)
        std::memcpy(buffer, plain.data(), static_cast<std::size_t>(length));
    return 0;
}

// Saving.

bool GameSettings::Save(bool)
{
    BufferStream bytes(BufferStream::kWrite, kRecordCapacity, nullptr);
    DataStream stream(&bytes, 0);
    WriteRecord(stream);
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    const std::string path = manager->GetSavePath(GetSaveFileName());
    const auto noteFailure = [&] {
        if (!manager->GetLastFailure().empty())
            m_saveFailures.Failed(path, manager->GetLastFailure());
    };
    const std::int32_t begun = manager->BeginSave(GetSaveFileName());
    if (begun != 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::Save - the save was refused (%d); it is kept for the next save",
                      begun);
        noteFailure();
        m_dirty = true;
        return false;
    }
    manager->AddDataToSave(bytes.GetBuffer(), static_cast<std::uint32_t>(stream.Tell()));
    const std::int32_t ended = manager->EndSave("AKW save", 0, SaveGame::QorvCallbackRequestCompleted, this);
    bytes.Close();
    if (ended != 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::Save - the save failed (%d); it is kept for the next save",
                      ended);
        noteFailure();
        m_dirty = true;
        return false;
    }
    m_saveFailures.Written(path);
    m_dirty = false;
    return true;
}

void GameSettings::WriteRecord(DataStream& stream)
{
    stream.WriteInt(kRecordVersion);
    stream.WriteInt(static_cast<std::int32_t>(language));
    for (const bool flag : {blood, radar, aimAssist, autoAimGrenade, advancedOption12, leftHanded, objectiveArrow,
                            hitMark, invertYAxis})
        stream.WriteU8(flag ? 1 : 0);
    for (const std::uint32_t value : {soundsVolume, musicVolume, controlsSensitivity, gyroSensitivity, controlOpacity})
        stream.WriteInt(static_cast<std::int32_t>(value));
    for (const bool flag : {hints, gyroscopicAiming, ratePrompt, advancedOption25, advancedOption13, muteKillSignAudio})
        stream.WriteU8(flag ? 1 : 0);
    stream.WriteInt(static_cast<std::int32_t>(controlScheme));
    stream.WriteU8(campaignCompleted ? 1 : 0);
    for (const std::int32_t value : highestDifficulty)
        stream.WriteInt(value);
    for (const std::int32_t value : bestResult)
        stream.WriteInt(value);
    stream.WriteInt(static_cast<std::int32_t>(carriedValueB));

    // The record carries the loadout of the moment.
    if (FrontServices* services = FrontServices::Get())
        services->StoreCampaignLoadout();
    stream.WriteInt(m_mainCharacterWeaponAttachmentLevel);
    stream.WriteInt(static_cast<std::int32_t>(m_mainCharacterWeaponAttachmentList.size()));
    for (const auto& [weapon, attachments] : m_mainCharacterWeaponAttachmentList) {
        stream.WriteInt(weapon);
        stream.WriteInt(static_cast<std::int32_t>(attachments.size()));
        for (const std::int32_t attachment : attachments)
            stream.WriteInt(attachment);
    }
    stream.WriteInt(m_mainCharacterGrenadeId);
    stream.WriteInt(static_cast<std::int32_t>(cipherSeedA));
    stream.WriteInt(static_cast<std::int32_t>(cipherSeedB));
    stream.WriteInt(carriedValueA);
    stream.WriteString16(playerName);

    const MultiplayerMatchSettings& match = matchSettings;
    stream.WriteInt(match.gameMode);
    stream.WriteInt(match.scoreLimit);
    stream.WriteInt(match.timeLimit);
    stream.WriteU8(match.ruleFlag3 ? 1 : 0);
    stream.WriteU8(1);
    stream.WriteU8(match.ruleFlag6 ? 1 : 0);
    stream.WriteU8(match.ruleFlag4 ? 1 : 0);
    stream.WriteU8(match.gameMode != MultiplayerMatchSettings::kFlagFiveOffMode ? 1 : 0);
    stream.WriteInt(match.maxPlayers);

    std::string text = webmoor::WriteJson(m_localProfile->Serialize());
    // The compact form without the writer's closing line feed.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    WriteCipherBlob(stream, text.data(), static_cast<std::int32_t>(text.size()));
    // The password is never stored: its blob is always empty.
    WriteCipherBlob(stream, nullptr, 0);

    stream.WriteString32(m_loginType.c_str());
    stream.WriteString32(m_userName.c_str());
    stream.WriteU8(rememberLogin ? 1 : 0);
    AchievementsManager::singleton()->Save(stream);
    stream.WriteInt(static_cast<std::int32_t>(gyroSensitivity));
    stream.WriteInt(0);
    stream.WriteInt(0);
    WriteBindings(stream);

    if (FrontServices* services = FrontServices::Get())
        services->SetGyroscopeAiming(gyroscopicAiming);
}

// Loading.

void GameSettings::StartFresh(std::uint32_t newLanguage)
{
    language = newLanguage;
    if (FrontServices* services = FrontServices::Get())
        services->ChangeLanguage(static_cast<std::int32_t>(language));
    m_localProfile->ValidateProfile();
    m_localProfile->GetMultiplayerGameSettings()->Validate(nullptr);
    FileStream::Remove("flex.data");
}

void GameSettings::Load()
{
    std::snprintf(seedText, sizeof seedText, "%s", kSeedText);
    AchievementsManager::singleton()->Init();
    savemanager::SaveGameManager* manager = savemanager::SaveGameManager::GetInstance();
    // The manager reads the backup when the save is damaged or missing, and
    // moves a damaged save aside itself.
    const std::string path = manager->GetSavePath(GetSaveFileName());
    const auto exists = [](const std::string& file) {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
    };
    const auto present = [&] { return exists(path); };
    // A backup without its save (the save set aside at an earlier start) is
    // a save too: when it cannot be read either, this is no first run, and
    // the settings file's copy of the bindings is not played.
    const bool saveWasThere = present();
    const bool backupWasThere = exists(manager->GetSavePath(savemanager::SaveGameManager::kBackupName));
    const bool existed = saveWasThere || backupWasThere;
    m_loadLoss = LoadLoss::kNone;
    m_damagedKeptAs.clear();
    void* data = nullptr;
    std::uint32_t blockSize = 0;
    const std::int32_t begun = manager->BeginLoad(GetSaveFileName());
    bool loaded = false;
    if (begun == 0) {
        loaded = manager->LoadBlock(&data, &blockSize) == 0;
        manager->EndLoad();
    }
    // A save the manager could not read and moved aside, its backup read in
    // its place: what was saved after the backup is lost.
    if (begun == 0 && saveWasThere && !present() && exists(path + ".bad")) {
        m_loadLoss = LoadLoss::kSinceBackup;
        m_damagedKeptAs = path + ".bad";
    }
    const std::int32_t size = static_cast<std::int32_t>(blockSize);
    // No save at all is a first run; one that is there but cannot be read
    // (a folder, a damaged file without a good backup) starts fresh as well,
    // and says so.
    const char* trouble = nullptr;
    if (!loaded && existed)
        trouble = "cannot be read";
    // An empty save holds no record: it counts as none.
    if (loaded && size <= 0) {
        CustomFree(data);
        loaded = false;
    }
    // A record of another version is reset by the reader itself and saved
    // at the next change.
    bool resetByReader = false;
    if (loaded) {
        BufferStream bytes(BufferStream::kReadWrite, size, data, true);
        DataStream stream(&bytes, 0);
        // One too short to hold a version is damaged.
        const std::int32_t version = size >= 4 ? stream.PeekInt() : kRecordVersion;
        Unread before(*this);
        if (ReadRecord(stream)) {
            // The stored language's strings, as a fresh record loads its
            // own: nothing else loads them for a player who comes back (a
            // language not chosen yet, or none the game has, is English).
            if (FrontServices* services = FrontServices::Get())
                services->ChangeLanguage(
                    static_cast<std::int32_t>(std::min<std::uint32_t>(language, kLanguageNotChosen)));
            // The backup's state, read in the damaged save's place, is the
            // save again at once: the next start reads it without a word.
            if (m_loadLoss == LoadLoss::kSinceBackup)
                Save();
            return;
        }
        resetByReader = version != kOldRecordVersion && version != kRecordVersion;
        trouble = resetByReader ? "is of an unknown version" : "is damaged";
        // A record of another version is reset by the reader, never partly
        // read; of any other, what the reader took goes back.
        if (!resetByReader)
            before.PutBack(*this);
    }
    // The player's file is kept beside the fresh one: a save that reads wrong
    // today may still be mended, and is never written over.
    bool setAside = false;
    if (trouble) {
        setAside = !present() || manager->SetAside(GetSaveFileName()) == 0;
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::Load - %s %s: %s, the record is started fresh\n",
                      GetSaveFileName(), trouble, setAside ? "set aside as .bad" : "it could not be set aside");
        // The backup was read in vain when the save's block could not be,
        // or when it was read in the save's place and its record refused; a
        // record refused otherwise was the save's own.
        const bool backupFailed = m_loadLoss == LoadLoss::kSinceBackup || (!loaded && backupWasThere);
        m_loadLoss = backupFailed ? LoadLoss::kEverything : LoadLoss::kEverythingWithoutBackup;
        // Moved aside by the manager (a file it could not read) or here (a
        // record refused); a save that could not be moved stays in place,
        // and a backup without its save is left where it is.
        const std::string bad = path + ".bad";
        const std::string backup = manager->GetSavePath(savemanager::SaveGameManager::kBackupName);
        if (!saveWasThere)
            m_damagedKeptAs = exists(backup) ? backup : std::string();
        else
            m_damagedKeptAs = setAside && exists(bad) ? bad : present() ? path : std::string();
        // A record refused is refused whole: the keys rebound with it go
        // too, and the settings file's copy of them is not played instead.
        PlayerBindings::UseStored(brum::InputBindings());
        if (resetByReader)
            return;
    }
    // A fresh record with seeds of its own, saved at once unless a save that
    // could not be moved is still in its place.
    MakeCipherSeeds();
    StartFresh(0);
    if (trouble == nullptr || setAside)
        Save();
}

GameSettings::LoadLoss GameSettings::TakeLoadLoss(std::string& keptAs)
{
    const LoadLoss loss = m_loadLoss;
    keptAs = m_damagedKeptAs;
    m_loadLoss = LoadLoss::kNone;
    m_damagedKeptAs.clear();
    return loss;
}

bool GameSettings::ReadRecord(DataStream& stream)
{
    if (!stream.IsOpen() || stream.GetSize() == 0)
        return false;
    const std::int32_t version = stream.ReadInt();
    if (version != kOldRecordVersion && version != kRecordVersion) {
        const FrontServices* services = FrontServices::Get();
        const std::int32_t device = services != nullptr ? services->DeviceLanguage() : 0;
        StartFresh(device == kLanguageNotChosen ? language : static_cast<std::uint32_t>(device));
        return false;
    }
    if (BytesLeft(stream) < kHeadBytes - 4) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - the record ends inside its head (%d bytes)",
                      stream.GetSize());
        return false;
    }
    language = static_cast<std::uint32_t>(stream.ReadInt());
    for (bool* flag : {&blood, &radar, &aimAssist, &autoAimGrenade, &advancedOption12, &leftHanded, &objectiveArrow,
                       &hitMark, &invertYAxis})
        *flag = stream.ReadU8() != 0;
    for (std::uint32_t* value : {&soundsVolume, &musicVolume, &controlsSensitivity, &gyroSensitivity, &controlOpacity})
        *value = static_cast<std::uint32_t>(stream.ReadInt());
    for (bool* flag : {&hints, &gyroscopicAiming, &ratePrompt, &advancedOption25, &advancedOption13,
                       &muteKillSignAudio})
        *flag = stream.ReadU8() != 0;
    if (version == kOldRecordVersion)
        ratePrompt = true;
    if (SoundManager* sound = SoundManager::s_instance) {
        sound->SetGroupsVolumeRaw(sound->GetSoundGroupsMask(), static_cast<float>(soundsVolume) * 0.01f, true);
        sound->SetGroupsVolumeRaw(sound->GetMusicGroupsMask(), static_cast<float>(musicVolume) * 0.01f, true);
    }
    controlScheme = static_cast<std::uint32_t>(stream.ReadInt());

    // Where the campaign goes on comes from its checkpoint file, read by the
    // framework as far as its header reaches.
    brum::FileStream checkpoint(CheckPointRecord::GetFilePath(), brum::ios::READ);
    if (checkpoint.IsOpen()) {
        char header[20] = {};
        const std::int32_t got = checkpoint.Read(header, sizeof header);
        checkpoint.Close();
        BufferStream headerBytes(BufferStream::kRead, std::max(got, 0), header);
        DataStream headerStream(&headerBytes, 0);
        CheckPointRecord::ReadHeader(headerStream, nullptr, &continueChapter, &continueMap, &currentDifficulty,
                                     nullptr);
    }
    campaignCompleted = stream.ReadU8() != 0;
    for (std::int32_t& value : highestDifficulty)
        value = stream.ReadInt();
    for (std::int32_t& value : bestResult)
        value = stream.ReadInt();
    carriedValueB = static_cast<std::uint32_t>(stream.ReadInt());
    m_mainCharacterWeaponAttachmentLevel = stream.ReadInt();

    const std::int32_t entries = stream.ReadInt();
    if (entries < 0 || entries > BytesLeft(stream) / 8) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - damaged attachment count %d", entries);
        return false;
    }
    for (std::int32_t i = 0; i < entries; ++i) {
        const std::int32_t weapon = stream.ReadInt();
        const std::int32_t count = stream.ReadInt();
        if (count < 0 || count > BytesLeft(stream) / 4) {
            AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - damaged attachment list of %d", count);
            return false;
        }
        std::vector<std::int32_t> attachments(static_cast<std::size_t>(count));
        for (std::int32_t& attachment : attachments)
            attachment = stream.ReadInt();
        SetMainCharacterWeaponAttachments(weapon, attachments);
    }
    m_mainCharacterGrenadeId = stream.ReadInt();
    cipherSeedA = static_cast<std::uint32_t>(stream.ReadInt());
    cipherSeedB = static_cast<std::uint32_t>(stream.ReadInt());
    carriedValueA = stream.ReadInt();

    // The player name: cut to its room, the stream past every stored byte.
    const std::int16_t nameLength = stream.ReadS16();
    if (nameLength < 0 || nameLength > BytesLeft(stream)) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - damaged player name length %d", nameLength);
        return false;
    }
    std::vector<char> name(static_cast<std::size_t>(nameLength) + 1, '\0');
    stream.Read(name.data(), nameLength);
    std::snprintf(playerName, sizeof playerName, "%.*s", static_cast<int>(kMaxPlayerName), name.data());

    ReadMatchSettings(stream);
    if (!ReadProfileBlob(stream) || !ReadPasswordBlob(stream))
        return false;

    char* loginType = stream.ReadStringAlloc();
    m_loginType = loginType != nullptr ? loginType : "";
    CustomFree(loginType);
    char* userName = stream.ReadStringAlloc();
    m_userName = userName != nullptr ? userName : "";
    CustomFree(userName);
    m_credential = m_loginType + ":" + m_userName;
    rememberLogin = stream.ReadU8() != 0;

    // The achievements' block is as long as the trophy table makes it; a
    // record too short for it and its tail keeps the trophies as they are.
    constexpr std::int32_t kTailBytes = 12;
    const bool achievementsRead =
        AchievementsManager::singleton()->Load(stream, version, version == kRecordVersion ? kTailBytes : 0);
    if (achievementsRead && version == kRecordVersion) {
        gyroSensitivity = static_cast<std::uint32_t>(stream.ReadInt());
        stream.ReadInt();
        stream.ReadInt();
        if (!ReadBindings(stream))
            return false;
    }
    m_localProfile->GetMultiplayerGameSettings()->Validate(m_localProfile.get());
    return true;
}

void GameSettings::ReadMatchSettings(DataStream& stream)
{
    MultiplayerMatchSettings& match = matchSettings;
    match.SetGameMode(stream.ReadInt());
    match.SetScoreLimit(stream.ReadInt());
    match.SetTimeLimit(stream.ReadInt());
    match.ruleFlag3 = stream.ReadU8() != 0;
    match.alwaysOn = stream.ReadU8() != 0;
    match.ruleFlag6 = stream.ReadU8() != 0;
    match.ruleFlag4 = stream.ReadU8() != 0;
    match.ruleFlag5 = stream.ReadU8() != 0;
    match.SetMaxPlayers(stream.ReadInt());
}

bool GameSettings::ReadProfileBlob(DataStream& stream)
{
    if (BytesLeft(stream) < kBlobHeaderBytes) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - the record ends before its profile");
        return false;
    }
    const std::int32_t padded = stream.PeekInt();
    if (padded < 0 || padded > BytesLeft(stream) - kBlobHeaderBytes) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - damaged profile length %d", padded);
        return false;
    }
    if (!loadProfileFromRecord) {
        stream.Skip(kBlobHeaderBytes + padded);
        return true;
    }
    std::vector<char> text(static_cast<std::size_t>(padded) + 1, '\0');
    if (ReadCipherBlob(stream, text.data(), padded + 1) != 0) {
        AKLogger::Log(AKLP_GENERAL, 2, "Unable to read profile data. Buffer to small");
        stream.Skip(kBlobHeaderBytes + padded);
    } else {
        webmoor::Json::Value profile;
        if (webmoor::ParseJson(text.data(), profile) == 0)
            m_localProfile->Deserialize(profile, false);
    }
    m_localProfile->ValidateProfile();
    m_localProfile->StampOnlineNow();
    loadProfileFromRecord = false;
    return true;
}

bool GameSettings::ReadPasswordBlob(DataStream& stream)
{
    const std::int32_t padded = BytesLeft(stream) >= kBlobHeaderBytes ? stream.PeekInt() : -1;
    if (padded < 0 || padded > BytesLeft(stream) - kBlobHeaderBytes) {
        AKLogger::Log(AKLP_GENERAL, 3, "GameSettings::ReadRecord - damaged password length %d", padded);
        return false;
    }
    // Passwords are not kept between runs: a blob an older record holds is
    // checked and passed over, never taken.
    if (ReadCipherBlob(stream, nullptr, 0) < 0)
        AKLogger::Log(AKLP_GENERAL, 2, "Unable to read password data. Buffer to small");
    stream.Skip(kBlobHeaderBytes + padded);
    return true;
}
