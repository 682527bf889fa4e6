/*
 * Plays the timed events of an object's animations: a dope file is parsed once into a set of
 * sheets, one per animation index of the model that loaded it, and shared by reference count
 * between the scripts that name the same resource. CreateDope turns each record into a typed
 * event, and Update walks the current sheet as frames advance and hands due events to OnDopeEvent,
 * which acts on the owner, its holder or the HUD. Looping sounds are held in a few slots per
 * script so that they can be stopped later. Construction, destruction and the shared map belong to
 * one thread.
 */
#include "characters/AnimScript.h"

#include <cassert>
#include <cctype>
#include <string>
#include <thread>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "weapons/Weapon.h"
#include "objects/GameObject.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "resources/HashString.h"
#include "resources/ResStream.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "hud/Hud.h"
#include "tymp_engine.h"
#include "world/World.h"

namespace {

// Bounds the name buffer before it is allocated, so a corrupt length can cost at most 255 bytes.
constexpr std::int32_t kMaxNameLength = 255;
// The smallest event: its frame and its kind.
constexpr std::int32_t kMinEventBytes = 8;
constexpr std::int32_t kAnimScriptPerkSilentSteps = 36;
constexpr float kStopAllFade = 0.2f;
constexpr std::int32_t kActionByTargetName = 419;
// The pending action of a reload the character's reload action started.
constexpr std::int32_t kPendingReload = 4;

// The sets are shared without a lock: only the main thread may reach them.
[[maybe_unused]] bool OnMainThread()
{
    // The static takes the id of whichever thread calls first, so the first script must be
    // constructed on the main thread. With asserts compiled out nothing calls this function, hence
    // maybe_unused.
    static const std::thread::id first = std::this_thread::get_id();
    return std::this_thread::get_id() == first;
}

// False for objects that are neither character nor vehicle, so their footstep sounds are not
// suppressed.
bool HasSilentFootsteps(GameObject* object)
{
    if (!object->IsCharacterOrVehicle())
        return false;
    const Character* character = object->AsCharacter();
    return character && character->perks.HasPerk(kAnimScriptPerkSilentSteps);
}

// The character that a reload, melee or grenade event of this owner acts on.
Character* EventCharacter(GameObject* owner)
{
    // The character's own script acts on itself, while the script of first-person arms acts on the
    // character that owns the arms. Other owners give null, which the event cases treat as nothing
    // to do.
    if (owner->IsCharacterOrVehicle())
        return owner->AsCharacter();
    if (owner->m_type == GameObject::kTypeFPArms && owner->m_owner)
        return owner->m_owner->AsCharacter();
    return nullptr;
}

// The character a reload event completes: a weapon's holder, or the
// holder's owner when the holder is no character.
Character* ReloadCharacter(GameObject* owner)
{
    // A reload event can sit in the weapon's script or in that of its holder. From a weapon the
    // search goes up one owner, or two when the holder is, for instance, a pair of arms.
    if (owner->m_type != GameObject::kTypeWeapon)
        return EventCharacter(owner);
    GameObject* holder = owner->m_owner;
    if (!holder)
        return nullptr;
    if (holder->IsCharacterOrVehicle())
        return holder->AsCharacter();
    return holder->m_owner ? holder->m_owner->AsCharacter() : nullptr;
}

// Builds the name under which a clip is looked up: "Walk" becomes "walk_bsdb".
std::string ResourceNameOf(std::string name)
{
    // The cast to unsigned char is required, because tolower is undefined for negative char
    // values.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + "_bsdb";
}

// The owner's animation index of a resource name; -1 when it has none.
std::int32_t AnimationIndexOf(const GameObject* owner, const std::string& resourceName)
{
    // Tries three sources in turn: the model's own resource, which counts as animation 0, then a
    // clip resource of the model, then a clip inside a packed set. The later steps run only while
    // no index has been found.
    SceneObject* model = owner ? owner->m_sceneObject : nullptr;
    if (!model || !FileManager::s_mgr)
        return -1;
    const std::int32_t resource = FileManager::s_mgr->FindFile(resourceName.c_str());
    if (resource != -1 && resource == model->GetModelId())
        return 0;
    std::int32_t index = resource == -1 ? -1 : model->GetAnimationIndex(resource, -1);
    // A packed set's clips are no resources of their own: by the clip's name.
    const SceneAnimationSet* set = model->GetAnimationSet();
    // FindAnimation reports its result through id and clip, which start at -1 so that an unknown
    // name can be told from a hit.
    if (index == -1 && set && set->IsPacked()) {
        std::int32_t id = -1;
        std::int32_t clip = -1;
        set->FindAnimation(resourceName.c_str(), id, clip);
        index = id == -1 ? -1 : set->FindAnimationIndex(id, clip);
    }
    return index;
}

} // namespace

// Keyed by the dope file's resource id. The pointers are owned through referenceCount: the
// constructor inserts a set, and the destructor of the last script using it removes and deletes
// it.
std::map<std::int32_t, AnimScript::AnimDopeSheetSet*> AnimScript::s_AnimDopeSheetSets;

AnimScript::AnimDopeSheetSet::AnimDopeSheetSet(std::int32_t resourceId, GameObject* setOwner) : owner(setOwner)
{
    // Sized from the first loader's model, so that a file without entries
    // still follows every animation of it (without events).
    const SceneObject* model = owner ? owner->m_sceneObject : nullptr;
    // Without a model the count is 0, so no index is valid: the entries are still parsed, but each
    // is reported and dropped.
    sheetCount = model ? model->GetAnimationCount() : 0;
    sheets.resize(static_cast<std::size_t>(sheetCount));
    ResStream file(resourceId);
    if (!file.IsOpen())
        return;
    RecordReader in(&file);
    Read(in, resourceId);
    // The names are resolved by now. The set may outlive the object that loaded it, so the pointer
    // is not kept for later use.
    owner = nullptr;
}

// Each entry is an i32 that is skipped, a name length, the name, an event count, and then for each
// event its frame and its record. An entry is built in a local sheet and moved into the set only
// when complete, so a failure loses that entry and what follows, not the sheets before it.
void AnimScript::AnimDopeSheetSet::Read(RecordReader& in, std::int32_t resourceId)
{
    const char* failure = nullptr;
    std::int32_t entryStart = 0;
    while (!failure && in.Remaining() > 0) {
        // Remembered for the log line, which names the start of the entry that failed and not the
        // byte where reading stopped.
        entryStart = in.Tell();
        in.ReadInt();
        const std::int32_t nameLength = in.ReadInt();
        if (!in.IsBad() && (nameLength < 0 || nameLength > kMaxNameLength)) {
            failure = "animation name length out of range";
            break;
        }
        // ReadInt's result means nothing once the reader is bad, so the length is used only after
        // that test and the buffer stays empty otherwise.
        std::string name(static_cast<std::size_t>(in.IsBad() ? 0 : nameLength), '\0');
        if (!in.IsBad() && in.CheckCount(nameLength, 1))
            in.Read(name.data(), nameLength);
        if (in.IsBad()) {
            failure = "truncated entry";
            break;
        }
        const std::string resourceName = ResourceNameOf(name);
        const std::int32_t index = AnimationIndexOf(owner, resourceName);
        AnimDopeSheet sheet;
        const std::int32_t count = in.ReadInt();
        if (in.IsBad()) {
            failure = "truncated entry";
            break;
        }
        // Tests the count against the bytes left before the loop starts: 100 events need at least
        // 800 bytes. A huge count is refused here and not after many failed reads.
        if (count < 0 || !in.CheckCount(count, kMinEventBytes)) {
            failure = "event count out of range";
            break;
        }
        bool ordered = true;
        for (std::int32_t i = 0; i < count && !failure; ++i) {
            const std::int32_t frame = in.ReadInt();
            std::unique_ptr<Structs::AnimDope> event = in.IsBad() ? nullptr : CreateDope(in);
            // The reader is tested first because CreateDope returns null both for a truncated
            // record and for an unknown kind. Only with a good reader does null mean the kind.
            if (in.IsBad())
                failure = "truncated event";
            else if (!event)
                failure = "unknown event kind";
            else {
                // Equal frames count as ordered, so several events may share one frame.
                ordered &= sheet.frames.empty() || sheet.frames.back() <= frame;
                sheet.frames.push_back(frame);
                sheet.events.push_back(std::move(event));
            }
        }
        if (failure)
            break;
        sheet.eventCount = count;
        // The events have been consumed by this point, so the reader stands at the next entry and
        // skipping this one does not disturb the rest of the file.
        if (index < 0 || index >= sheetCount) {
            AKLogger::LogGeneral("ERROR: Invalid animation name in .dope file: %s\n", resourceName.c_str());
            continue;
        }
        // Order matters because Update stops at the first event that is not due. With frames 5
        // then 3, an update from frame 4 to 5 fires the first and then waits at the second, which
        // lies behind, until the next Reset.
        if (!ordered)
            AKLogger::Log(AKLP_GENERAL, 2, "WARNING: .dope file %d: events of %s are not in frame order\n",
                          resourceId, resourceName.c_str());
        // A second entry for the same animation replaces the sheet of the first; the two are not
        // merged.
        sheets[static_cast<std::size_t>(index)] = std::move(sheet);
    }
    if (failure)
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: .dope file %d breaks off at byte %d: %s\n", resourceId, entryStart,
                      failure);
}

// Finds or loads the set and takes one reference to it. The first owner's model decides which
// animation index each sheet belongs to, so scripts sharing a dope file need models that number
// their animations alike.
AnimScript::AnimScript(std::int32_t dopeResourceId, GameObject* owner)
    : m_owner(owner), m_dopeResourceId(dopeResourceId)
{
    assert(OnMainThread());
    auto found = s_AnimDopeSheetSets.find(dopeResourceId);
    if (found == s_AnimDopeSheetSets.end())
        found = s_AnimDopeSheetSets.emplace(dopeResourceId, new AnimDopeSheetSet(dopeResourceId, owner)).first;
    m_set = found->second;
    ++m_set->referenceCount;
}

// Stops this script's loops, then gives up its reference. The map entry goes before the set is
// deleted, so no later lookup can find a dangling pointer.
AnimScript::~AnimScript()
{
    assert(OnMainThread());
    StopAllSounds();
    if (--m_set->referenceCount == 0) {
        s_AnimDopeSheetSets.erase(m_dopeResourceId);
        delete m_set;
    }
}

// Picks the class by peeking at the kind, which leaves it in place for the record's Read, where it
// is the first field. A new kind needs a case here, or files using it break off at that event.
std::unique_ptr<Structs::AnimDope> AnimScript::CreateDope(RecordReader& in)
{
    std::unique_ptr<Structs::AnimDope> event;
    switch (in.PeekInt()) {
    case Structs::AnimDope::kSfx: event = std::make_unique<Structs::AnimDopeSfx>(); break;
    case Structs::AnimDope::kSfxOnNode: event = std::make_unique<Structs::AnimDopeSfxOnNode>(); break;
    case Structs::AnimDope::kSoundStep: event = std::make_unique<Structs::AnimDopeSoundStep>(); break;
    case Structs::AnimDope::kParticles: event = std::make_unique<Structs::AnimDopeParticles>(); break;
    case Structs::AnimDope::kFire: event = std::make_unique<Structs::AnimDopeFire>(); break;
    case Structs::AnimDope::kReload: event = std::make_unique<Structs::AnimDopeReload>(); break;
    case Structs::AnimDope::kMelee: event = std::make_unique<Structs::AnimDopeMelee>(); break;
    case Structs::AnimDope::kGrenade: event = std::make_unique<Structs::AnimDopeGrenade>(); break;
    case Structs::AnimDope::kGrabGrenade: event = std::make_unique<Structs::AnimDopeGrabGrenade>(); break;
    case Structs::AnimDope::kCallScript: event = std::make_unique<Structs::AnimDopeCallScript>(); break;
    case Structs::AnimDope::kQTE: event = std::make_unique<Structs::AnimDopeQTE>(); break;
    case Structs::AnimDope::kPlayVoice: event = std::make_unique<Structs::AnimDopePlayVoice>(); break;
    case Structs::AnimDope::kIncludeMotionRotation:
        event = std::make_unique<Structs::AnimDopeIncludeMotionRotation>();
        break;
    default: return nullptr;
    }
    event->Read(in);
    event->PostRead();
    // Tested before any sound is requested, so the sound ids of a half-read record are not loaded.
    if (in.IsBad())
        return nullptr;
    // Without a sound manager the event is still valid; only the loading is skipped.
    SoundManager* sounds = SoundManager::s_instance;
    if (!sounds)
        return event;
    if (const auto* sfx = dynamic_cast<const Structs::AnimDopeSfx*>(event.get()))
        sounds->LoadSound(sfx->soundId, true);
    else if (const auto* onNode = dynamic_cast<const Structs::AnimDopeSfxOnNode*>(event.get()))
        sounds->LoadSound(onNode->soundId, true);
    else if (const auto* fire = dynamic_cast<const Structs::AnimDopeFire*>(event.get())) {
        // A fire event may lack either sound: both ids start at -1, and a negative id is not
        // loaded.
        if (fire->soundId >= 0)
            sounds->LoadSound(fire->soundId, true);
        if (fire->silencedSoundId >= 0)
            sounds->LoadSound(fire->silencedSoundId, true);
    }
    return event;
}

// The last frame becomes -2 and not -1, so that an event stamped with frame -1 is still ahead of
// it and fires when Update is called with -1.
void AnimScript::Reset()
{
    m_lastFrame = -2;
    m_nextEvent = 0;
}

// Fires the events whose frames lie after the last frame seen and up to this one. The caller must
// pass restart when the same animation starts over: a frame that merely jumps back does not rewind
// m_nextEvent.
void AnimScript::Update(std::int32_t animationIndex, std::int32_t frame, bool restart)
{
    const auto sheetOf = [this](std::int32_t index) -> const AnimDopeSheet* {
        return index >= 0 && index < m_set->sheetCount ? &m_set->sheets[static_cast<std::size_t>(index)] : nullptr;
    };
    // Before a restart of the same animation the events not yet reached are fired, so a skipped
    // tail is not lost. With events at 3 and 20, a restart after frame 18 first runs to 20, then
    // begins again from the start.
    if (restart && animationIndex == m_currentAnimation) {
        const AnimDopeSheet* sheet = sheetOf(animationIndex);
        if (sheet && !sheet->frames.empty())
            Update(animationIndex, sheet->frames.back(), false);
    }
    if (animationIndex != m_currentAnimation || restart || frame == -1)
        Reset();
    if (animationIndex < -1 || animationIndex >= m_set->sheetCount)
        AKLogger::LogGeneral("Trying to use anim %d with dope sheet which only has %d dopes defined\n", animationIndex,
                             m_set->sheetCount);
    else
        m_currentAnimation = animationIndex;
    // No sheet for index -1, which stands for no animation and is accepted above without a log
    // line.
    const AnimDopeSheet* sheet = sheetOf(m_currentAnimation);
    if (!sheet)
        return;
    const std::int32_t count = static_cast<std::int32_t>(sheet->events.size());
    while (m_nextEvent < count) {
        const std::int32_t at = sheet->frames[static_cast<std::size_t>(m_nextEvent)];
        // The window is open below and closed above: going from frame 10 to 14, events at 12 and
        // 14 fire and one at 15 waits. A long step therefore fires every event it passes, in sheet
        // order.
        if (at <= m_lastFrame || at > frame)
            break;
        OnDopeEvent(sheet->events[static_cast<std::size_t>(m_nextEvent)].get());
        ++m_nextEvent;
    }
    m_lastFrame = frame;
}

// The id stays in its slot after a sound has ended on its own, so an occupied slot must also be
// checked with the engine.
std::int32_t AnimScript::FindFreeSoundSlot()
{
    for (std::int32_t i = 0; i < kSoundSlots; ++i)
        if (m_soundIds[i] == -1 || !tymp::TympEngine::GetTympEngine()->IsPlaying(m_soundHandles[i]))
            return i;
    return -1;
}

// Looks at this script's own slots, which hold loops alone; a one-shot started by an event is not
// found here.
bool AnimScript::IsSoundPlaying(std::int32_t soundId)
{
    for (std::int32_t i = 0; i < kSoundSlots; ++i)
        if (m_soundIds[i] != -1 && m_soundIds[i] == soundId &&
            tymp::TympEngine::GetTympEngine()->IsPlaying(m_soundHandles[i]))
            return true;
    return false;
}

// Fades out the loops this script started and empties their slots, so a second call does nothing.
// One-shot sounds hold no slot and play to their end.
void AnimScript::StopAllSounds()
{
    for (std::int32_t i = 0; i < kSoundSlots; ++i) {
        if (m_soundIds[i] == -1)
            continue;
        tymp::TympEngine::GetTympEngine()->Stop(m_soundHandles[i], kStopAllFade);
        m_soundHandles[i] = tymp::EmitterHandle();
        m_soundIds[i] = -1;
    }
}

// Claims a slot by its sound id and returns the handle that the caller passes to PlaySound. Null
// tells the caller not to play: either all five slots are playing or this sound already loops,
// which keeps a repeated event from stacking loops.
tymp::EmitterHandle* AnimScript::TakeLoopSlot(std::int32_t soundId)
{
    const std::int32_t slot = FindFreeSoundSlot();
    if (slot < 0 || IsSoundPlaying(soundId))
        return nullptr;
    m_soundIds[slot] = soundId;
    return &m_soundHandles[slot];
}

// What a fire event does depends on its target. A humanoid or a pair of arms only starts the
// weapon's shoot animation; the Fire event in the weapon's own script then arrives here with the
// weapon as owner, and that one fires the shot through the holder.
void AnimScript::Fire(const Structs::AnimDopeFire& fire)
{
    GameObject* target = m_owner;
    if (!fire.targetName.empty()) {
        m_owner->SetLinkedObjectByName(fire.targetName.c_str());
        target = m_owner->GetLinkedObject();
    }
    if (!target)
        return;
    if (fire.muzzleFlashOnly) {
        target->ShowMuzzleFlash();
        return;
    }
    if (target->IsCharacterOrVehicle()) {
        Character* character = target->AsCharacter();
        // A character that is not humanoid fires at once, with the sound of this event.
        if (character && !character->IsHumanoid()) {
            character->FireWeapon(fire.soundId, fire.loopSound);
            return;
        }
        if (character)
            StartShootAnimation(character);
        return;
    }
    if (target->m_type == GameObject::kTypeWeapon || target->m_type == GameObject::kTypeTurret) {
        // The weapon's own script: its holder fires the shot.
        Character* holder = target->m_owner ? target->m_owner->AsCharacter() : nullptr;
        const Weapon* weapon = holder ? holder->GetCurrentWeapon() : nullptr;
        // The clip is checked again here, at the moment of the shot, since the animation may have
        // started by another path than StartShootAnimation. The silencer picks between the event's
        // two sounds.
        if (weapon && weapon->GetClipAmmo() > 0)
            holder->FireWeapon(weapon->IsSilenced() ? fire.silencedSoundId : fire.soundId, fire.loopSound);
        return;
    }
    if (target->m_type == GameObject::kTypeFPArms) {
        if (Character* owner = target->m_owner ? target->m_owner->AsCharacter() : nullptr)
            StartShootAnimation(owner);
        return;
    }
    target->ShowMuzzleFlash();
}

// Starts the weapon's shoot animation when the character may fire: alive, or flagged to fire while
// dying, with a weapon in hand and rounds in its clip.
void AnimScript::StartShootAnimation(Character* character)
{
    if (character->health <= 0.0f && !character->fireWhileDying)
        return;
    Weapon* weapon = character->GetCurrentWeapon();
    if (!weapon || weapon->GetClipAmmo() <= 0)
        return;
    // The shot comes from the Fire event of the weapon's own script on its
    // shoot animation; one playing to its end is started again.
    SceneObject* model = weapon->m_sceneObject;
    // A shot still under way is left alone, so repeated fire events cannot cut it short.
    if (weapon->IsPlayingShootAnimation() && model && !model->IsAnimationAtEnd(g_slotMixed))
        return;
    weapon->PlayShootAnimation();
    // Without looping the animation comes to an end, which the test above waits for before the
    // next shot.
    if (model)
        model->SetLoop(false);
}

// Carries out one event. The static casts below rely on kind matching the class, which holds
// because CreateDope chose the class from the same integer that Read stores as kind.
void AnimScript::OnDopeEvent(const Structs::AnimDope* event)
{
    if (!event)
        return;
    const std::int32_t kind = event->kind;
    // Sounds, footsteps and fire events run for a remote player on a client as well. Other kinds,
    // such as melee, reload, grenades and script calls, are skipped there.
    const bool everywhere = kind == Structs::AnimDope::kSfx || kind == Structs::AnimDope::kSfxOnNode ||
                            kind == Structs::AnimDope::kSoundStep || kind == Structs::AnimDope::kFire;
    if (!everywhere && m_owner->IsRemotePlayerOnClient()) {
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "Skipping AnimScript %d on networkObjectSlave\n", kind);
        return;
    }
    SoundManager* sounds = SoundManager::s_instance;
    switch (kind) {
    case Structs::AnimDope::kSfx: {
        const auto& sfx = static_cast<const Structs::AnimDopeSfx&>(*event);
        // A record with play off is a stop command: it fades the sound out by id, and the tests
        // below do not apply.
        if (!sfx.play) {
            if (sounds)
                sounds->StopSound(sfx.soundId, sfx.fadeMs);
            return;
        }
        // Both skip tests come before TakeLoopSlot, so a slot is not claimed for a sound that will
        // not start.
        if (sfx.skipIfPlaying && sounds && sounds->IsPlaying(sfx.soundId, 0))
            return;
        if (sfx.skipIfSilentFootsteps && HasSilentFootsteps(m_owner))
            return;
        const float pitch = sfx.pitchFromAnimSpeed ? m_owner->m_animSpeed : 1.0f;
        tymp::EmitterHandle* handle = nullptr;
        // Only loops need a handle, as they have to be stopped later; a one-shot passes null.
        if (sfx.loop && !(handle = TakeLoopSlot(sfx.soundId)))
            return;
        m_owner->PlaySound(sfx.soundId, sfx.loop ? 1 : 0, sfx.highPriority ? 1 : 0, sfx.fadeMs, pitch, handle, nullptr,
                           nullptr);
        return;
    }
    case Structs::AnimDope::kSfxOnNode: {
        const auto& sfx = static_cast<const Structs::AnimDopeSfxOnNode&>(*event);
        zanith::scene::ISceneNode* node = m_owner->FindSceneNode(sfx.nodeName.c_str());
        tymp::EmitterHandle* handle = nullptr;
        if (sfx.loop && !(handle = TakeLoopSlot(sfx.soundId)))
            return;
        m_owner->PlaySound(sfx.soundId, sfx.loop ? 1 : 0, 0, sfx.fadeMs, 1.0f, handle, node, nullptr);
        return;
    }
    case Structs::AnimDope::kSoundStep:
        m_owner->PlayFootstep();
        return;
    case Structs::AnimDope::kFire:
        Fire(static_cast<const Structs::AnimDopeFire&>(*event));
        return;
    case Structs::AnimDope::kReload:
        // Completes the reload the character's reload action started.
        if (Character* character = ReloadCharacter(m_owner))
            if (character->IsPendingAction(kPendingReload))
                character->RefillClip(0);
        return;
    case Structs::AnimDope::kGrabGrenade:
        if (Character* character = EventCharacter(m_owner))
            character->TakeGrenadeInHand();
        return;
    case Structs::AnimDope::kMelee:
        if (Character* character = EventCharacter(m_owner))
            character->ApplyMeleeHit();
        return;
    case Structs::AnimDope::kGrenade:
        // An event in the character's own script releases the throw whatever the health; one from
        // the first-person arms needs a living character.
        if (Character* character = EventCharacter(m_owner))
            if (m_owner->IsCharacterOrVehicle() || character->health > 0.0f)
                character->ReleaseThrow(-1.0f);
        return;
    case Structs::AnimDope::kCallScript: {
        const auto& call = static_cast<const Structs::AnimDopeCallScript&>(*event);
        // The current link is saved before the named target replaces it, because the action runs
        // with that target linked. It is put back afterwards so that the call does not change what
        // the owner is linked to.
        GameObject* linked = m_owner->GetLinkedObject();
        const bool named = !call.targetName.empty();
        if (named)
            m_owner->SetLinkedObjectByName(call.targetName.c_str());
        // Action 419 takes the target's name as the game's hash of it, the
        // name kept in the world's table so that the hash can be read back.
        std::int32_t parameter = call.actionParam;
        if (call.actionId == kActionByTargetName) {
            const char* name = named ? call.targetName.c_str() : nullptr;
            World* world = m_owner->GetWorld();
            parameter = static_cast<std::int32_t>(world ? world->RegisterName(name) : HashString(name));
        }
        m_owner->ExecuteScriptAction(call.actionId, parameter);
        if (named)
            m_owner->SetLinkedObject(linked);
        return;
    }
    // With show off the prompt ends. Otherwise a node name takes precedence over the screen
    // position, which needs a HUD to measure against.
    case Structs::AnimDope::kQTE: {
        const auto& qte = static_cast<const Structs::AnimDopeQTE&>(*event);
        if (!qte.show) {
            m_owner->EndHudPrompt();
        } else if (!qte.nodeName.empty()) {
            m_owner->ShowHudPromptAtNode(qte.nodeName.c_str(), qte.qteParam);
        } else if (Hud* hud = Gameplay::CurrentHud()) {
            // Multiplied before dividing to keep the integer result: 50 percent of a width of 1280
            // is 64000 / 100 = 640, whereas 50 / 100 would already be 0.
            const std::int32_t x = qte.xPercent * hud->GetWidth() / 100;
            const std::int32_t y = qte.yPercent * hud->GetHeight() / 100;
            m_owner->ShowHudPromptAt({x, y}, qte.qteParam);
        }
        return;
    }
    case Structs::AnimDope::kPlayVoice: {
        const auto& voice = static_cast<const Structs::AnimDopePlayVoice&>(*event);
        // An empty node name means the voice is not tied to a node of the model.
        zanith::scene::ISceneNode* node =
            voice.nodeName.empty() ? nullptr : m_owner->FindSceneNode(voice.nodeName.c_str());
        m_owner->PlaySound(voice.soundId, 0, 0, 0, 1.0f, nullptr, node, nullptr);
        // The subtitle is given the length of the voice sound, or 0 without a sound manager.
        if (Hud* hud = Gameplay::CurrentHud())
            hud->ShowSubtitle(voice.subtitleId, sounds ? static_cast<float>(sounds->GetDuration(voice.soundId)) : 0.0f);
        return;
    }
    case Structs::AnimDope::kIncludeMotionRotation:
        m_owner->RequestMotionRotation();
        return;
    default:
        // Particles are only read.
        return;
    }
}
