// Script targets of game objects: target names, the target list, the user
// and the event bits that scripts send, and the alive test.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "objects/GameObject.h"
#include "objects/GameObjectList.h"
#include "objects/IterationConditionPrefix.h"
#include "random/GameRandom.h"
#include "records/GameObjectBasic.h"
#include "records/Character.h"
#include "records/RoomDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "multiplayer/CWlanIPhone.h"
#include "characters/Character.h"
#include "shell/Gameplay.h"
#include "level/SceneRoom.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"
#include "weapons/SpawnPoint.h"
#include "weapons/ThrownKinds.h"

namespace {

// The byte of a character's network block that holds its alive bit.
constexpr std::int32_t kNetworkStatusByte = 6;
constexpr std::uint8_t kNetworkAliveBit = 0x10;

// Damage types of a script's damage: in single player, and a thrown knife's.
constexpr std::int32_t kDamageScripted = 5;
constexpr std::int32_t kDamageThrownKnife = 0;

// The multiplayer transport, null outside a networked game.
const CWlanIPhone* Transport()
{
    return Application::s_instance ? Application::s_instance->m_transport : nullptr;
}

// False when there is no synchronizer, so a game without one does not count as a server. The
// remote player and client tests further down ask the transport instead.
bool IsServerDevice()
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    return synchronizer && synchronizer->IsServer();
}

// A numbered family's name: literal text around exactly one integer field
// (%d or %i with the flags "-+ 0#" and a width), "%%" for a per cent sign.
// Level data never reaches a printf format: the numbers are written here.
struct NumberedName
{
    // The literal text on either side of the field, with "%%" already reduced to a single per cent
    // sign.
    std::string before;
    std::string after;
    bool leftAlign = false;
    bool zeroPad = false;
    // Zero for no sign, otherwise the '+' or space to put before the number.
    char sign = 0;
    std::size_t width = 0;

    // Splits "Door%%_%03d_b" into before "Door%_", zero padding, width 3 and after "_b". It adds
    // to the members without resetting them, so each name needs a fresh NumberedName. False means
    // the text is not a numbered name, and the members may then be half filled.
    bool Parse(const char* name)
    {
        bool field = false;
        for (const char* c = name; *c; ++c) {
            std::string& text = field ? after : before;
            if (*c != '%') {
                text += *c;
                continue;
            }
            if (c[1] == '%') {
                text += '%';
                ++c;
                continue;
            }
            // A second field would need a second number, so the name is refused.
            if (field)
                return false;
            ++c;
            // The test of *c is needed because strchr also finds the terminating zero. Without it,
            // a name ending in '%' would be read past its end.
            for (; *c && std::strchr("-+ 0#", *c); ++c) {
                leftAlign |= *c == '-';
                zeroPad |= *c == '0';
                // A '+' wins over a space in either order, as in printf: both "%+ d" and "% +d"
                // give '+'.
                if (*c == '+' || (*c == ' ' && sign != '+'))
                    sign = *c;
            }
            for (; *c >= '0' && *c <= '9'; ++c) {
                width = width * 10 + static_cast<std::size_t>(*c - '0');
                // Tested after each digit, so the width can never overflow, and a name cannot ask
                // for huge padding: 32 is accepted, 33 is not.
                if (width > 32)
                    return false;
            }
            // This also catches a name that ends inside its field, as the terminating zero is
            // neither letter. The outer loop therefore never steps past it.
            if (*c != 'd' && *c != 'i')
                return false;
            field = true;
        }
        // Text without any field is refused, since every number would give the same name.
        return field;
    }

    // Expects a number of 0 or more, as ResolveFamily passes. With before "Door_", zero padding
    // and width 3, the number 7 becomes "Door_007".
    std::string Format(std::int32_t number) const
    {
        std::string digits = std::to_string(number);
        if (sign)
            digits.insert(digits.begin(), sign);
        if (digits.size() < width) {
            const std::size_t pad = width - digits.size();
            // Left alignment beats zero padding, as in printf. Zeros go in behind the sign, so
            // "%+04d" turns 7 into "+007", while spaces go in front of it.
            if (leftAlign)
                digits.append(pad, ' ');
            else if (zeroPad)
                digits.insert(sign ? 1 : 0, pad, '0');
            else
                digits.insert(0, pad, ' ');
        }
        return before + digits + after;
    }
};

// The range check lets callers pass an index that has run off either end, such as the -1 that
// "last" leaves on an empty list or the count that "next" leaves after the final entry.
GameObject* Entry(GameObject* const* targets, std::int32_t count, std::int32_t index)
{
    return targets && index >= 0 && index < count ? targets[index] : nullptr;
}

// The family 0, 1, ... up to its first gap (at most as many as the list has
// objects) becomes the target list, unless the list holds it already: then
// the current entry answers.
GameObject* ResolveFamily(GameObject& self, const NumberedName& family)
{
    GameObjectList* list = self.m_list;
    // This count bounds the search below. It stays 0 without a list, so the loop never touches a
    // null list.
    std::int32_t objects = 0;
    for (GameObject* object = list ? list->GetHead() : nullptr; object; object = object->m_next)
        ++objects;
    std::vector<GameObject*> members;
    for (std::int32_t i = 0; i < objects; ++i) {
        GameObject* member = list->FindObjectByName(family.Format(i).c_str());
        // With members 0, 1 and 3 present the family is just 0 and 1.
        if (!member)
            break;
        members.push_back(member);
    }
    const auto n = static_cast<std::int32_t>(members.size());
    // The same objects in the same order keep the index, so a script that names the family again
    // midway, say at entry 2, gets entry 2 and not the start.
    if (n >= 1 && n == self.m_targetCount && self.m_targetIndex >= 0 && self.m_targetIndex < n && self.m_targets &&
        std::equal(members.begin(), members.end(), self.m_targets))
        return self.m_targets[self.m_targetIndex];
    // The array holds at least m_targetCount entries, so it can be reused for a family no larger
    // than that. The comparison needs the old count, which is why m_targetCount is set only after
    // the copy.
    if (n > self.m_targetCount || !self.m_targets) {
        CustomFree(self.m_targets);
        self.m_targets = n > 0 ? static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * n)) : nullptr;
    }
    std::copy(members.begin(), members.end(), self.m_targets);
    self.m_targetCount = n;
    self.m_targetIndex = 0;
    return Entry(self.m_targets, n, 0);
}

} // namespace

// The user is replaced on every call, even by null, whereas a null triggerer leaves the earlier
// one in place.
void GameObject::Trigger(GameObject* user, std::int32_t event, GameObject* triggerer)
{
    // Only the low byte counts: 0x105 sets bit 5. A low byte of 32 or more sets no bit, but the
    // rest of the call still takes effect. ConsumeEvent reduces its number in the same way.
    const std::int32_t bit = event & 0xff;
    if (bit < 32)
        m_eventBits |= 1u << bit;
    SetUser(user);
    if (m_room)
        m_room->SetActive(this);
    if (m_type == kTypeSpawnPoint)
        if (auto* point = dynamic_cast<SpawnPoint*>(this))
            point->MarkBusy();
    if (triggerer)
        m_triggerer = triggerer;
}

void GameObject::SetEnabled(GameObject* user, bool enabled)
{
    // Only a real change asks for a redraw and activates the object in its room, so the old flag
    // has to be compared before it is overwritten. The user is set even when nothing changes.
    if (enabled != ((m_flags & kFlagEnabled) != 0)) {
        m_runtimeFlags |= kRuntimeToBeDrawn;
        if (m_room)
            m_room->SetActive(this);
    }
    if (enabled)
        m_flags |= kFlagEnabled;
    else
        m_flags &= ~kFlagEnabled;
    SetUser(user);
}

bool GameObject::IsAlive()
{
    // Objects that are neither characters nor vehicles are judged by their life time.
    if (!IsCharacterOrVehicle())
        return m_immortal || m_lifeTime > 0;
    // The server holds the characters' health itself: a character lives
    // while its health is above 0, as its damage and death rules say; its
    // life time is no character's.
    if (IsServerDevice()) {
        const Character* character = AsCharacter();
        return m_immortal || (character && character->health > 0.0f);
    }
    // Any device that is not the server reads the alive bit from the network block. A character
    // without a block counts as dead.
    const std::uint8_t* state = GetNetworkState();
    return state && (state[kNetworkStatusByte] & kNetworkAliveBit) != 0;
}

GameObject* GameObject::GetTargetAt(std::int32_t index) const
{
    return Entry(m_targets, m_targetCount, index);
}

GameObject* GameObject::GetFirstTarget() const
{
    // Relies on the rule that a positive m_targetCount means m_targets is not null, which each
    // place that sets the count has to keep. With an empty list the linked object stands in.
    return m_targetCount > 0 ? m_targets[0] : m_linkedObject;
}

GameObject* GameObject::GetRandomTarget() const
{
    // The result is used directly as an index, so the upper bound of Range has to be exclusive:
    // three targets allow 0 to 2.
    return m_targetCount > 0 ? m_targets[GameRandom::Range(0, m_targetCount)] : m_linkedObject;
}

// Gives what "next" in ResolveTarget would give, but leaves the index alone. With three targets at
// index 2 the answer is null, or entry 0 when the record's list loops.
GameObject* GameObject::PeekNextTarget() const
{
    if (!m_targets || m_targetCount <= 0)
        return nullptr;
    const std::int32_t next = m_targetIndex + 1;
    if (next < m_targetCount)
        return m_targets[next];
    return m_record && m_record->targetListLoops ? m_targets[0] : nullptr;
}

// Replaces the list, starts it at entry 0 and links that entry; an empty list clears the link. The
// objects must not lie in m_targets itself when the count differs, because the old array is freed
// before the copy.
void GameObject::SetTargetList(GameObject* const* objects, std::int32_t count)
{
    if (count < 0)
        count = 0;
    // An array of the same length is written over in place.
    if (count != m_targetCount || !m_targets) {
        CustomFree(m_targets);
        m_targets = count > 0 ? static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * count)) : nullptr;
    }
    for (std::int32_t i = 0; i < count; ++i)
        m_targets[i] = objects[i];
    m_targetCount = count;
    m_targetIndex = 0;
    SetLinkedObject(count > 0 ? m_targets[0] : nullptr);
}

void GameObject::SetLinkedObjectByName(const char* name)
{
    // An empty name changes nothing, but a name that resolves to null does clear the link.
    if (name && *name)
        SetLinkedObject(ResolveTarget(name));
}

void GameObject::SetUser(GameObject* user)
{
    // Stored before the link is renewed, because resolving "user" reads m_user. An object whose
    // initial target is "user" thus follows each new user, and loses its link when the user is
    // null.
    m_user = user;
    if (m_record && m_record->initialTargetName && std::strcmp(m_record->initialTargetName, "user") == 0)
        SetLinkedObjectByName("user");
}

// Clears all the bits at once, so a ConsumeEvent that follows finds none of them.
bool GameObject::ConsumeAnyEvent()
{
    const bool any = m_eventBits != 0;
    m_eventBits = 0;
    return any;
}

bool GameObject::ConsumeEvent(std::int32_t event)
{
    const std::int32_t bit = event & 0xff;
    // A shift by 32 or more is undefined for a 32-bit value, and Trigger never records such events
    // anyway.
    if (bit >= 32)
        return false;
    const std::uint32_t mask = 1u << bit;
    const bool set = (m_eventBits & mask) != 0;
    m_eventBits &= ~mask;
    return set;
}

// The reserved words are tested before any object name, so an object called "self" cannot be
// reached by it. Resolving is not a pure lookup: "first", "last", "previous" and "next" move the
// index, and names with '*' or '%' can replace the target list. Setting the link is left to the
// caller.
GameObject* GameObject::ResolveTarget(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // Only the first character is tested, so every name that begins with 0 empties the list. The
    // array itself is kept and just the count drops.
    if (name[0] == '0') {
        m_targetCount = 0;
        return nullptr;
    }
    const std::string word(name);
    if (word == "owner")
        return m_owner;
    if (word == "user")
        return m_user;
    if (word == "triggerer")
        return m_triggerer;
    if (word == "CutsceneStarter")
        return m_world ? m_world->m_scriptValueB : nullptr;
    if (word == "first") {
        m_targetIndex = 0;
        return Entry(m_targets, m_targetCount, 0);
    }
    if (word == "last") {
        // On an empty list the index becomes -1, which Entry answers with null.
        m_targetIndex = m_targetCount - 1;
        return Entry(m_targets, m_targetCount, m_targetIndex);
    }
    // Wraps to the last entry whether or not the record's list loops: with three targets, index 0
    // goes to 2.
    if (word == "previous") {
        if (--m_targetIndex < 0)
            m_targetIndex = m_targetCount - 1;
        return Entry(m_targets, m_targetCount, m_targetIndex);
    }
    if (word == "current")
        return Entry(m_targets, m_targetCount, m_targetIndex);
    if (word == "next") {
        if (!m_targets)
            return nullptr;
        if (++m_targetIndex >= m_targetCount) {
            // Without looping the index is parked at the count. Further calls of "next" then keep
            // returning null, and "previous" steps back to the last entry.
            if (!(m_record && m_record->targetListLoops)) {
                m_targetIndex = m_targetCount;
                return nullptr;
            }
            m_targetIndex = 0;
        }
        return Entry(m_targets, m_targetCount, m_targetIndex);
    }
    // These two words read the linked object's list, not this object's own, and fall back to that
    // object's link when its list is empty.
    if (word == "fromtarget")
        return m_linkedObject ? m_linkedObject->GetRandomTarget() : nullptr;
    if (word == "targetstarget")
        return m_linkedObject ? m_linkedObject->GetFirstTarget() : nullptr;
    if (word == "initial") {
        const char* initial = m_record ? m_record->initialTargetName : nullptr;
        // An object made by a spawn point without an initial target of its own takes the spawn
        // point's. The name is resolved on the owner, so "self" or "user" there means the spawn
        // point or its user.
        if ((!initial || !*initial) && m_owner && m_owner->m_type == kTypeSpawnPoint && m_owner->m_record)
            return m_owner->ResolveTarget(m_owner->m_record->initialTargetName);
        // "initial" as its own initial target would never end.
        return initial && std::strcmp(initial, "initial") != 0 ? ResolveTarget(initial) : nullptr;
    }
    if (word == "self")
        return this;
    // On an object that is no character these words give null and are not tried as object names.
    if (word == "shoot" || word == "detected" || word == "grenade" || word == "pinned") {
        const Character* character = AsCharacter();
        if (!character)
            return nullptr;
        if (word == "shoot")
            return character->target;
        if (word == "detected")
            return character->detectedObject;
        return word == "grenade" ? character->incomingGrenade : character->m_pinnedBy;
    }

    GameObjectList* list = m_list;
    // A star anywhere leads here, but just the last character is cut off, so the star belongs at
    // the end: "WayPoint_Artillery*" searches for "WayPoint_Artillery". The old list is dropped
    // first, so unlike a numbered family the index restarts at 0 each time, and a search without a
    // match leaves the list empty.
    if (word.find('*') != std::string::npos) {
        CustomFree(m_targets);
        m_targets = nullptr;
        m_targetCount = 0;
        m_targetIndex = 0;
        if (!list)
            return nullptr;
        // The condition keeps the text, not a copy.
        const std::string prefixText = word.substr(0, word.size() - 1);
        IterationConditionPrefix prefix(prefixText.c_str());
        // A fixed array on the stack, which is why the search is given the same limit.
        GameObject* found[kMaxWildcardTargets];
        std::int32_t count = 0;
        list->FindObjects(&prefix, kMaxWildcardTargets, found, &count, true, false);
        if (count > 0) {
            m_targets = static_cast<GameObject**>(CustomAlloc(sizeof(GameObject*) * count));
            std::memcpy(m_targets, found, sizeof(GameObject*) * count);
        }
        m_targetCount = count;
        return Entry(m_targets, m_targetCount, 0);
    }
    // A name that fails to parse, such as one with "%s" or two fields, goes on to the plain lookup
    // below.
    if (word.find('%') != std::string::npos) {
        NumberedName family;
        if (family.Parse(name))
            return ResolveFamily(*this, family);
        AKLogger::Log(AKLP_GENERAL, 2, "WARNING: target %s (from %s) is no numbered name: taken as a name\n", name,
                      GetName() ? GetName() : "");
    }
    // A plain name leaves the target list and its index as they were.
    GameObject* found = list ? list->FindRandomObjectByPrefix(name) : nullptr;
    if (!found)
        AKLogger::LogGeneral("!!!!WARNING target %s (from %s) not found!!!!\n", name, GetName() ? GetName() : "");
    return found;
}

Character* GameObject::AsCharacter()
{
    // The cheap type test spares other objects the dynamic cast. Callers have to expect null.
    return IsCharacterOrVehicle() ? dynamic_cast<Character*>(this) : nullptr;
}

// An object whose descriptor is not a character record gets 0, which matches neither the 1 of the
// ally test nor the 2 of the enemy test below.
std::int32_t GameObject::GetRecordFaction()
{
    const auto* record = dynamic_cast<const Structs::Character*>(GetDescriptor());
    return record ? record->GetFaction() : 0;
}

const char* GameObject::GetAIProfile()
{
    return m_record ? m_record->automatonProfileName : nullptr;
}

bool GameObject::IsPlayer()
{
    const Character* character = AsCharacter();
    return character && (character->characterFlags & Character::kCharacterPlayer);
}

bool GameObject::IsPlayerOrOwnedByPlayer()
{
    GameObject* object = this;
    // The object itself is step 0, so a weapon owned by a player succeeds at step 1. The step
    // limit ends the walk even if owners form a ring.
    for (std::int32_t step = 0; object && step < kMaxOwnerChain; ++step, object = object->m_owner)
        if (object->IsPlayer())
            return true;
    return false;
}

bool GameObject::IsHeldByFirstPersonCharacter()
{
    const Character* holder = m_type == kTypeWeapon && m_owner ? m_owner->AsCharacter() : nullptr;
    return holder && holder->fpArms;
}

bool GameObject::IsLivingHumanPlayer()
{
    const Character* character = AsCharacter();
    return character && character->IsHumanoid() && !IsRemotePlayer() && (m_flags & kFlagHumanControlled);
}

bool GameObject::IsLivingAIHumanoid()
{
    const Character* character = AsCharacter();
    // Differs from the human test above only in the control flag, so a humanoid that is not a
    // remote player passes exactly one of the two.
    return character && character->IsHumanoid() && !IsRemotePlayer() && !(m_flags & kFlagHumanControlled);
}

bool GameObject::IsRemotePlayerOnHost() const
{
    const CWlanIPhone* transport = Transport();
    // Without a transport this is false, and so is the client variant below, so neither is the
    // negation of the other.
    return transport && transport->IsServer() && (m_flags & kFlagRemotePlayer);
}

bool GameObject::IsRemotePlayerOnClient() const
{
    const CWlanIPhone* transport = Transport();
    return transport && !transport->IsServer() && (m_flags & kFlagRemotePlayer);
}

bool GameObject::IsNetworkClient()
{
    const CWlanIPhone* transport = Transport();
    return transport && !transport->IsServer();
}

bool GameObject::IsLivingEnemyCharacter()
{
    const Character* character = AsCharacter();
    return character && GetRecordFaction() == 2 && character->IsHumanoid();
}

bool GameObject::IsLivingAllyCharacter()
{
    const Character* character = AsCharacter();
    return character && GetRecordFaction() == 1 && character->IsHumanoid();
}

// Tries three sources in turn: a random character under open sky, a random artillery waypoint,
// then the world's main character.
void GameObject::ChooseArtilleryTarget()
{
    if (!m_world)
        return;
    std::int32_t count = 0;
    GameObject** characters = m_world->GetCharacters(&count);
    const Character* ownerMP = m_ownerMP ? m_ownerMP->AsCharacter() : nullptr;
    // A team of -1 means there is no owning character, and the team filter below is then off.
    const std::int32_t team = ownerMP ? ownerMP->GetTeam() : -1;
    const bool onlineServer =
        Application::s_instance && Application::s_instance->IsOnlineMode() && IsServerDevice();
    std::vector<GameObject*> marked;
    for (std::int32_t i = 0; i < count; ++i) {
        Character* character = characters[i]->AsCharacter();
        if (!character || !character->IsHumanoid() || character->health <= 0.0f)
            continue;
        // Only rooms under the sky (a sun level in their user properties).
        const Structs::RoomDescriptor* room =
            character->m_room ? character->m_room->GetUserProperties() : nullptr;
        // While this device serves an online game, players are passed over and only other
        // humanoids can be picked. A character without a room, or in a room with no properties, is
        // skipped as well.
        if ((onlineServer && character->IsPlayer()) || !room || room->GetField(Structs::RoomDescriptor::kSunLevel) == 0)
            continue;
        if (team != -1 && character->GetTeam() == team)
            continue;
        marked.push_back(character);
    }
    if (!marked.empty()) {
        SetLinkedObject(marked[GameRandom::Range(0, static_cast<std::int32_t>(marked.size()))]);
        return;
    }
    // Resolving the wildcard refills this object's target list with the waypoints. Linking the
    // result at once also clears an old link when there are none, which the fallback to the main
    // character depends on.
    SetLinkedObject(ResolveTarget("WayPoint_Artillery*"));
    if (m_targetCount > 0)
        SetLinkedObject(m_targets[GameRandom::Range(0, m_targetCount)]);
    if (!m_linkedObject)
        SetLinkedObject(m_world->m_mainCharacter);
}

void GameObject::DamageTarget(float amount)
{
    Character* target = m_linkedObject ? m_linkedObject->AsCharacter() : nullptr;
    if (!target)
        return;
    std::int32_t type = kDamageScripted;
    // In multiplayer only the server may deal this damage, and only for a throwing knife, with
    // damage type 0. Any other case is logged and dropped. Single player uses type 5 for every
    // object.
    if (m_world && m_world->IsMultiplayer()) {
        if (!IsServerDevice() || m_metatype != weapons::kMetatypeThrowingKnife) {
            AKLogger::Log(AKLP_MULTIPLAYER, 1,
                          "GameObject::DamageTarget - It works only on server and with a grenade knife\n");
            return;
        }
        type = kDamageThrownKnife;
    }
    // When DamageHealth returns true the link is dropped, so further calls do nothing until a new
    // target is linked.
    if (target->DamageHealth(this, amount, type, false))
        SetLinkedObject(nullptr);
}
