/*
 * Brings the sound manager up, fills its sound and event tables, loads sound data and tears
 * everything down again. InitStep is a state machine on m_step: it reads the pack and mounts the
 * archive, fills sounds in batches, attaches scripts, then builds the events. The order matters,
 * because events look up the kinds stored in the sound records, and the pack is freed once the
 * events are built. Ids share one range: those below m_soundCount are sounds, and the following
 * ones are events. StartWithTables takes ready-made tables and skips these steps.
 */
#include "sound/SoundManagerTymp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brum/Console.h"
#include "brum/Fs.h"
#include "brum/ios.h"
#include "random/GameRandom.h"
#include "resources/AKLogger.h"
#include "resources/AudioFileCallbacks.h"
#include "resources/FileManager.h"
#include "records/PerformanceProfile.h"
#include "resources/DataPaths.h"
#include "services/GameServices.h"
#include "sound/SoundScript.h"
#include "sound/SoundScriptInstance.h"
#include "sound/dsp/ReverbHQ.h"
#include "tymp_engine.h"
#include "tymp_file_system_interface.h"
#include "tymp_file_system_stdio.h"
#include "tymp_fixed_point.h"
#include "tymp_soundpack_xml.h"

namespace {

// The performance-profile flags of the four sound switches.
constexpr int kAudioDriverFlag = 36;
constexpr int kReverbBusFlag = 37;
constexpr int kFilterBusFlag = 38;
constexpr int kFullSoundVarietyFlag = 35;

constexpr float kGroupFadeSeconds = 1.5f;

// Custom parameter n of a sound or an event; a missing one reads as "".
const char* SoundParam(const tymp::TympSoundPackXML& pack, std::int32_t sound, std::int32_t n)
{
    // Both a failed lookup and a null text end as "", so callers can read the first character
    // without a null check.
    const char* text = nullptr;
    return pack.GetSoundCustomParam(sound, n, &text) && text ? text : "";
}

const char* EventParam(const tymp::TympSoundPackXML& pack, std::int32_t event, std::int32_t n)
{
    const char* text = nullptr;
    return pack.GetEventCustomParam(event, n, &text) && text ? text : "";
}

// The decimal number at the start of text, held to the int range; fallback
// when text holds no digits.
std::int32_t ParseInt(const char* text, std::int32_t fallback)
{
    // strtoll skips leading blanks, stops at the first non-digit and saturates on overflow, so
    // "300-500" gives 300 and "99999999999" is held to 2147483647 below.
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // end stays at text when nothing was converted, which tells a real "0" from text without a
    // number.
    if (end == text)
        return fallback;
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Clamps before narrowing: 200 becomes 127, where a bare cast would wrap to -56.
std::int8_t ToS8(std::int32_t value) { return static_cast<std::int8_t>(std::clamp(value, -128, 127)); }

} // namespace

// Read when step 0 mounts the archive, so it must be set before the first InitStep call.
std::string SoundManagerTymp::s_expansionArchivePath;

SoundManagerTymp::ProfileSwitches SoundManagerTymp::ReadProfileSwitches()
{
    ProfileSwitches switches;
    if (const Structs::PerformanceProfile* profile = GameServices::Profile()) {
        switches.audioDriver = profile->Flag(kAudioDriverFlag);
        switches.reverbBus = profile->Flag(kReverbBusFlag);
        switches.filterBus = profile->Flag(kFilterBusFlag);
        switches.fullSoundVariety = profile->Flag(kFullSoundVarietyFlag);
    }
    return switches;
}

SoundManagerTymp::SoundManagerTymp() : SoundManagerTymp(ReadProfileSwitches()) {}

SoundManagerTymp::SoundManagerTymp(const ProfileSwitches& profile) : m_profile(profile)
{
    // InitStep and StartWithTables both use the engine without initialising it, so it has to be up
    // from construction on.
    tymp::TympEngine::GetTympEngine()->Initialize();
}

SoundManagerTymp::~SoundManagerTymp()
{
    for (SoundRecord& sound : m_sounds) {
        delete sound.script;
        sound.script = nullptr;
    }
    // Replacing the handles with empty ones lets go of the sound data while the engine still
    // exists.
    for (SoundRecord& sound : m_sounds)
        sound.data = tymp::DataHandle();
    // The records have no destructor that frees what they own, so clearing the vectors would leak
    // the member arrays. An event without members holds null, which delete[] accepts.
    for (EventRecord& event : m_events)
        delete[] event.members;
    m_sounds.clear();
    m_events.clear();
    m_groupFactors.clear();
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    // The engine was handed this raw pointer by SetBusDSP, so the plug-in leaves its bus before it
    // is deleted.
    if (m_reverb) {
        engine->RemoveBusDSP("AUX2");
        delete m_reverb;
        m_reverb = nullptr;
    }
    if (m_filter) {
        engine->RemoveBusDSP("AUX1");
        delete m_filter;
        m_filter = nullptr;
    }
    // Still set only when start-up ended before the event step, which otherwise frees it.
    delete m_pack;
    m_pack = nullptr;
    // Forgotten without stopping anything; the script runs hold emitter
    // handles, which go before the engine does.
    for (SoundScriptInstance* instance : m_scripts)
        delete instance;
    m_scripts.clear();
    m_delayed.clear();
    m_followed.clear();
    for (AmbientSoundRecord* record : m_ambientSounds)
        delete record;
    m_ambientSounds.clear();
    // Comes last because the records and lists emptied above hold engine handles.
    tymp::TympEngine::DestroyTympEngine();
}

// True comes from the call after the last working step. With 600 sounds, step 1 takes three calls
// (250, 250, 100), so six calls return false and the seventh returns true.
bool SoundManagerTymp::InitStep()
{
    brum::Println("sound manager step %d", m_step);
    switch (m_step) {
    case 0:
        StepMountAndRead();
        m_step = 1;
        return false;
    case 1:
        // This step sets m_step itself, since it has to be repeated until the last batch is done.
        StepFillRecords();
        return false;
    case 2:
        StepScripts();
        m_step = 3;
        return false;
    case 3:
        StepEvents();
        m_step = 4;
        return false;
    default:
        return true;
    }
}

void SoundManagerTymp::StepMountAndRead()
{
    InstallAudioFileCallbacks();
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    m_pack = new tymp::TympSoundPackXML();
    const char* packPath = DataPaths::OfResource(kSoundPackResource);
    // A failed load is logged and start-up carries on with whatever counts the pack reports.
    if (!m_pack->LoadXML(packPath))
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: sound pack %s failed to load\n", packPath);
    m_pack->RegisterGroups();
    m_pack->RegisterPriorityBanks();

    engine->SetDriverParameter(2, 2);
    if (m_profile.audioDriver)
        engine->SetDriverParameter(3, 1);
    CreateBusPlugins();

    // A negative count would turn into a huge size in the size_t casts, so it is raised to 0.
    m_soundCount = std::max(0, m_pack->GetSoundCount());
    m_eventCount = std::max(0, m_pack->GetEventCount());
    m_sounds.assign(static_cast<std::size_t>(m_soundCount), SoundRecord());
    m_batchStart = 0;
    m_batchEnd = std::min(kRecordBatch, m_soundCount);
    MountSoundArchive();
}

void SoundManagerTymp::CreateBusPlugins()
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    if (m_profile.reverbBus) {
        m_reverb = new tymp::ReverbHQ(tymp::ReverbHQ::kReverb);
        const char* bankPath = DataPaths::OfResource(kReverbPresetResource);
        // Missing presets are logged, but the bus is still created and attached.
        if (!m_reverb->LoadPresets(bankPath))
            AKLogger::Log(AKLP_GENERAL, 3, "ERROR: reverb presets %s failed to load\n", bankPath);
        m_reverb->SetPreset("exterior", 0.5f);
        engine->SetBusDSP("AUX2", m_reverb);
        engine->SetRoutingVolume("AUX2", "MASTER", 2, 0.0f, 1.0f, 5.0f);
    }
    if (m_profile.filterBus) {
        m_filter = new tymp::ReverbHQ(tymp::ReverbHQ::kFilterOnly);
        engine->SetBusDSP("AUX1", m_filter);
        engine->SetRoutingVolume("AUX1", "MASTER", 2, 0.0f, 1.0f, 5.0f);
    }
}

// Runs in step 0 so that the archive is in place before step 1 makes the first LoadSound calls.
void SoundManagerTymp::MountSoundArchive()
{
    tymp::FileSystemInterface::DestroyInstance();
    tymp::FileSystemInterface* files = tymp::FileSystemInterface::GetInstance();
    // Works on a copy, so the default path chosen below does not overwrite the static setting.
    std::string archive = s_expansionArchivePath;
    const char* data = brum::fs::GetLocationPath(brum::ios::LOC_DATA);
    const std::string dataFolder = data ? data : "";
    // The audio file system resolves names inside this run's folders, not
    // those it took from a run before it in the same process; without a
    // temporary folder of the framework's it is $TMPDIR, else /tmp.
    const char* home = brum::fs::GetLocationPath(brum::ios::LOC_HOME);
    const char* temp = brum::fs::GetLocationPath(brum::ios::LOC_TEMP);
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string tempFolder = temp && *temp ? temp : tmpdir && *tmpdir ? tmpdir : "/tmp";
    tymp::FileSystemStdio::SetFolders(dataFolder.c_str(), home ? home : "", tempFolder.c_str());
    if (archive.empty())
        archive = dataFolder + "/main.obb";
    std::int32_t result = -1;
    // 0 means success. The sound pack is then looked up inside the expansion archive; otherwise it
    // is mounted as a separate file from the data folder, with an empty parent name.
    if (files->SetArchive(archive.c_str(), true, true, true) == 0) {
        result = files->AddSubArchive(archive.c_str(), kSoundArchiveName, true, true, true);
    } else {
        const std::string pack = dataFolder + "/" + kSoundArchiveName;
        result = files->AddSubArchive("", pack.c_str(), true, true, true);
    }
    brum::Println("DATA_1 result %s", result == 0 ? "Success" : "Failed");
    if (result != 0)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: sound archive %s failed to mount\n", kSoundArchiveName);
}

void SoundManagerTymp::ReadSoundRecord(const tymp::TympSoundPackXML& pack, std::int32_t index, SoundRecord& sound)
{
    DataSourceInfo info;
    EmitterParams params;
    const bool haveInfo = pack.GetDataSourceInfo(index, &info);
    pack.GetEmitterParams(index, &params);
    sound.group = ToS8(info.group);
    // Custom parameter 0 is the kind, parameter 1 the reverb send; parameter 2, the script mark,
    // is read later by StepScripts.
    sound.kind = ParseInt(SoundParam(pack, index, 0), 0);
    sound.sendToReverb = SoundParam(pack, index, 1)[0] == '1';
    // The resource id arrives as decimal text. Without that text the record keeps its previous id,
    // -1 for a new record.
    if (haveInfo && info.streamParams)
        sound.resourceId = ParseInt(static_cast<const char*>(info.streamParams), -1);
    // The sound is streamed when the bit of value 2 is clear: flags 5 give 1, flags 6 give 0.
    sound.streamed = (info.loadingFlags & 2u) == 0;
    sound.format = ToS8(info.decoderType);
    sound.baseGain = params.gain;
    sound.priority = ToS8(params.priority);
    sound.bank = ToS8(params.priorityBank);
    sound.killOnResume = params.killOnResume != 0;
    sound.packLoop = params.loop != 0;
    sound.maxDistance =
        static_cast<std::uint16_t>(std::clamp(tymp::fixed::ToInt(params.params3D.maxDistance), 0, 65535));
    // Overwrites the pointer without freeing it, so the record must not own a script yet; start-up
    // fills the records before StepScripts assigns scripts.
    sound.script = nullptr;
}

void SoundManagerTymp::StepFillRecords()
{
    for (std::int32_t i = m_batchStart; i < m_batchEnd; ++i) {
        ReadSoundRecord(*m_pack, i, m_sounds[static_cast<std::size_t>(i)]);
        // Kind 0 is loaded during start-up; the other kinds wait for an event that needs them or a
        // later LoadSound call.
        if (m_sounds[static_cast<std::size_t>(i)].kind == 0)
            LoadSound(i, false);
    }
    // An empty table also ends here after one call, as both values are 0.
    if (m_batchEnd >= m_soundCount) {
        m_step = 2;
        return;
    }
    m_batchStart = m_batchEnd;
    m_batchEnd = std::min(m_batchEnd + kRecordBatch, m_soundCount);
}

// For example, "sfx/__Boss_Roar.ogg" loses its last four characters, its folder, its capitals and
// both underscores, giving "boss_roar_soundscript".
std::string SoundManagerTymp::ScriptResourceName(const char* path)
{
    if (!path || std::strlen(path) < 5)
        return std::string();
    std::string name(path, std::strlen(path) - 4);
    const std::size_t slash = name.rfind('/');
    name.erase(0, slash == std::string::npos ? 0 : slash + 1);
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A name made up of underscores alone has no other character to find and is erased completely,
    // leaving "_soundscript".
    name.erase(0, name.find_first_not_of('_') == std::string::npos ? name.size() : name.find_first_not_of('_'));
    return name + "_soundscript";
}

void SoundManagerTymp::StepScripts()
{
    const FileManager* index = FileManager::s_mgr;
    // Without a file index no scripts are attached, and InitStep still moves on to the events.
    if (!index)
        return;
    for (std::int32_t i = 0; i < m_soundCount; ++i) {
        if (SoundParam(*m_pack, i, 2)[0] != '1')
            continue;
        SoundRecord& sound = m_sounds[static_cast<std::size_t>(i)];
        const std::string name = ScriptResourceName(index->GetPath(sound.resourceId));
        // A null or too short path gives an empty name, which skips the lookup.
        const std::int32_t file = name.empty() ? -1 : index->FindFile(name.c_str());
        if (file >= 0) {
            delete sound.script;
            sound.script = new SoundScript(file);
        }
    }
}

void SoundManagerTymp::ParseDelay(const char* text, std::int32_t& delay, std::int32_t& spreadEnd)
{
    delay = 0;
    spreadEnd = -1;
    if (!text)
        return;
    // "200-500" gives 200 and 500, "200" gives 200 and -1, and "-300" gives 0 and 300. A dash with
    // no number after it gives a spread end of 0, not -1.
    const char* dash = std::strchr(text, '-');
    if (!dash) {
        delay = ParseInt(text, 0);
        return;
    }
    // The delay is read from the text before the dash alone: read from the
    // whole text, " -300" would take the dash as its sign and give -300.
    delay = ParseInt(std::string(text, dash).c_str(), 0);
    spreadEnd = ParseInt(dash + 1, 0);
}

bool SoundManagerTymp::ReadEventRecord(const tymp::TympSoundPackXML& pack, std::int32_t index,
                                       const std::vector<SoundRecord>& sounds, bool fullVariety, EventRecord& event)
{
    EventInfo info;
    // On failure the record is untouched; one fresh from StepEvents then has count 0 and null
    // members, which the loops over members handle.
    if (!pack.GetEventInfo(index, &info) || info.soundCount <= 0 || !info.sounds)
        return false;
    event.type = ToS8(info.type);
    // The pack's own chance value goes to param2; event.chance is read from custom parameter 2
    // below.
    event.param2 = static_cast<std::uint8_t>(std::clamp<std::int32_t>(info.chance, 0, 255));
    event.count = info.soundCount;
    event.cooldownType = info.coolDownType;
    event.cooldownValue = tymp::fixed::ToInt(info.coolDownValue);
    const std::int32_t first = info.sounds[0];
    // The sound table must already be filled. An id outside it gives kind -1, which neither trims
    // the event nor triggers loading.
    const std::int32_t firstKind =
        first >= 0 && static_cast<std::size_t>(first) < sounds.size() ? sounds[static_cast<std::size_t>(first)].kind : -1;
    // Integer division rounds down: 7 members keep 2, and 2 members would keep 0 but are raised to
    // 1.
    if ((firstKind == 1 || firstKind == 3 || firstKind == 5) && !fullVariety)
        event.count = std::max(1, event.count * kTrimmedPercent / 100);
    event.position = 0;
    event.lastPlay = 0;
    ParseDelay(EventParam(pack, index, 0), event.delay, event.delaySpreadEnd);
    event.cooldownMs = ParseInt(EventParam(pack, index, 1), 0);
    // Text without a number gives 0, not the field's default of 100.
    event.chance = static_cast<std::int8_t>(std::clamp(ParseInt(EventParam(pack, index, 2), 0), 0, 100));
    // Uses the trimmed count, so history stays below the number of members kept; 127 is the limit
    // of the 8-bit field. A single member gives 0.
    event.history =
        static_cast<std::int8_t>(std::clamp<std::int32_t>(info.historyDepth, 0, std::min(127, event.count - 1)));
    delete[] event.members;
    event.members = new std::int32_t[static_cast<std::size_t>(event.count)];
    // Copies the front of the pack's list, so trimming drops members from its end, before any
    // shuffle.
    std::copy(info.sounds, info.sounds + event.count, event.members);
    if (event.type == 0)
        ShuffleMembers(event.members, event.count, false);
    return firstKind == 1;
}

void SoundManagerTymp::StepEvents()
{
    m_groupCount = std::max(0, m_pack->GetGroupCount());
    // The factors must exist before SetGroupsVolumeRaw runs below, since it multiplies by them.
    m_groupFactors.assign(static_cast<std::size_t>(m_groupCount), 1.0f);
    m_events.assign(static_cast<std::size_t>(m_eventCount), EventRecord());
    for (std::int32_t e = 0; e < m_eventCount; ++e) {
        EventRecord& event = m_events[static_cast<std::size_t>(e)];
        // Events whose first member has kind 1 have their members loaded now.
        if (ReadEventRecord(*m_pack, e, m_sounds, m_profile.fullSoundVariety, event))
            for (std::int32_t i = 0; i < event.count; ++i)
                LoadSound(event.members[i], false);
    }
    const GameServices* services = GameServices::Get();
    const float sounds = services ? services->SoundsVolume() : 1.0f;
    const float music = services ? services->MusicVolume() : 1.0f;
    // The masks share no bit: 956 covers groups 2 to 5 and 7 to 9, 66 covers groups 1 and 6. Group
    // 0 gets its volume from neither call.
    SetGroupsVolumeRaw(kSoundGroupsMask, sounds, false);
    SetGroupsVolumeRaw(kMusicGroupsMask, music, false);
    // The tables now hold what was read from the pack, including copies of the member lists.
    delete m_pack;
    m_pack = nullptr;
}

void SoundManagerTymp::LoadSound(std::int32_t id, bool force)
{
    // With 1000 sounds, id 1003 is event 3. The vector's size is tested rather than m_eventCount,
    // which is set in step 0 while the event table stays empty until step 3.
    if (id >= m_soundCount && id - m_soundCount < static_cast<std::int32_t>(m_events.size())) {
        const EventRecord& event = m_events[static_cast<std::size_t>(id - m_soundCount)];
        for (std::int32_t i = 0; i < event.count; ++i)
            LoadSound(event.members[i], force);
        return;
    }
    if (id < 0 || id >= m_soundCount)
        return;
    SoundRecord& sound = m_sounds[static_cast<std::size_t>(id)];
    // Loaded sounds are skipped, so members shared by several events load once. Kind 6 loads only
    // when forced.
    if (sound.data.IsValid() || (sound.kind == 6 && !force))
        return;
    const GameServices* services = GameServices::Get();
    // The services can force streaming even for sounds the pack wants decoded at load time.
    const bool streamed = sound.streamed != 0 || (services && services->StreamsEverySound());
    const char* path = DataPaths::OfResource(sound.resourceId);
    sound.data = streamed ? tymp::LoadDataSourceFromFile(path, sound.format, sound.group)
                          : tymp::LoadDataSourceFromFileAndDecode(path, sound.format, sound.group);
    // The handle stays invalid after a failure, so a later call tries again.
    if (!sound.data.IsValid()) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: sound %d failed to load (%s)", id, path);
        return;
    }
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    engine->SetPriorityBank(sound.data, sound.bank);
    // Scaled by 1000, so an engine value of 1.5 is stored as 1500; it stays 0 until the first
    // successful load.
    sound.duration = tymp::fixed::ToInt(static_cast<double>(engine->GetDuration(sound.data)) * 1000.0);
}

void SoundManagerTymp::SetGroupsVolumeRaw(std::uint32_t mask, float volume, bool immediate)
{
    tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
    // The limit of 32 keeps the shift within the mask's width, beyond which it is undefined. A
    // volume of 0.8 with a group factor of 0.5 sets 0.4.
    for (std::int32_t group = 0; group < m_groupCount && group < 32; ++group)
        if (mask & (1u << group))
            engine->SetGroupVolume(group, volume * m_groupFactors[static_cast<std::size_t>(group)],
                                   immediate ? 0.0f : kGroupFadeSeconds);
}

void SoundManagerTymp::StartWithTables(std::vector<SoundRecord> sounds, std::vector<EventRecord> events,
                                       std::int32_t groupCount)
{
    CreateBusPlugins();
    // Takes over the member arrays and scripts, which the destructor frees, so they must come from
    // new[] and new. Records already in the tables are not freed, so call this while they are
    // empty.
    m_sounds = std::move(sounds);
    m_events = std::move(events);
    m_soundCount = static_cast<std::int32_t>(m_sounds.size());
    m_eventCount = static_cast<std::int32_t>(m_events.size());
    m_groupCount = std::max(0, groupCount);
    m_groupFactors.assign(static_cast<std::size_t>(m_groupCount), 1.0f);
    // InitStep returns true at once from here, without reading a pack or mounting an archive.
    m_step = 4;
}

void SoundManagerTymp::StartScript(std::int32_t soundId, const tymp::EmitterHandle& emitter, SceneEntity* target)
{
    const SoundRecord* sound = GetSound(soundId);
    // The list owns the new instance. Event ids lie outside the sound table and start nothing.
    if (sound && sound->script)
        m_scripts.push_back(new SoundScriptInstance(target, sound->script, emitter));
}

// The pointer refers into the table and goes stale when the table is replaced or cleared.
const SoundManagerTymp::SoundRecord* SoundManagerTymp::GetSound(std::int32_t id) const
{
    return id >= 0 && id < static_cast<std::int32_t>(m_sounds.size()) ? &m_sounds[static_cast<std::size_t>(id)]
                                                                       : nullptr;
}

// Takes the index within the event table, which is the event's id minus the sound count.
const SoundManagerTymp::EventRecord* SoundManagerTymp::GetEvent(std::int32_t eventIndex) const
{
    return eventIndex >= 0 && eventIndex < static_cast<std::int32_t>(m_events.size())
               ? &m_events[static_cast<std::size_t>(eventIndex)]
               : nullptr;
}

float SoundManagerTymp::GetGroupVolumeFactor(std::int32_t group) const
{
    // An unknown group gets 1.0, which leaves a volume unchanged when multiplied.
    return group >= 0 && group < static_cast<std::int32_t>(m_groupFactors.size())
               ? m_groupFactors[static_cast<std::size_t>(group)]
               : 1.0f;
}
