// Who is whose enemy: teams in a match (drones and vehicles judged as the
// character that launched them), record sides in the campaign; and the
// tagging of enemies for the local player.

#include "characters/Character.h"

#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"

namespace {

// A drone or vehicle launched by a character stands for its launcher.
Character* LauncherOf(Character* character)
{
    if (character->IsHumanoid() || !character->m_launcher || !character->m_launcher->IsCharacterOrVehicle())
        return nullptr;
    return character->m_launcher->AsCharacter();
}

} // namespace

std::int32_t Character::GetOpponentTeam() const
{
    if (!Gameplay::CurrentSynchronizer())
        return -1;
    const std::int32_t team = GetTeam();
    return team == 0 || team == 1 ? 1 - team : 0;
}

bool Character::IsEnemyOf(GameObject* other)
{
    Character* a = this;
    Character* b = other ? other->AsCharacter() : nullptr;
    if (!b || a == b)
        return false;
    if (IsInMultiplayerGame()) {
        for (std::int32_t step = 0; step < kMaxLauncherSteps; ++step) {
            if (Character* launcher = LauncherOf(a))
                a = launcher;
            else if (Character* launcherB = LauncherOf(b))
                b = launcherB;
            else
                break;
            if (a == b)
                return false;
        }
        return a->GetTeam() == -1 || a->GetTeam() != b->GetTeam();
    }
    return GetRecordSide(a) != GetRecordSide(b);
}

void Character::TagPlayer(Character* tagged, Character* tagger)
{
    if (!tagged || !tagger || IsEnemyOf(tagger))
        return;
    WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (synchronizer && synchronizer->AddTaggedPlayer(tagged))
        tagged->tagTimer = kTagTime;
}
