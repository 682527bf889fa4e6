#include "hud/Hud.h"

// The HUD operations whose steps are not built yet: each does nothing and
// answers the neutral value (no placement conflict, no target, nothing
// shown), so that the game can call the final names now. A step that is
// built moves out of this file into the one that holds its subject.

bool Hud::IsMoveStickPressed() const { return false; }
std::int32_t Hud::GetCameraStickValue() const { return 0; }
void Hud::SetForcedTarget(GameObject*) {}
void Hud::SetReticleTargetterState(std::int32_t) {}
void Hud::ClearReticleTargetterFlag() {}
void Hud::SetDisplayNameFlag(std::int32_t) {}
void Hud::ShowStringMessage(std::int32_t) {}
void Hud::ShowStringMessageWithArg(std::int32_t, std::int32_t) {}
void Hud::ShowStringMessagePlain(std::int32_t) {}
void Hud::ShowSyncNotice() {}
void Hud::ShowSyncNoticeAlt() {}
void Hud::ShowRankMessage(std::int32_t, std::int32_t) {}
void Hud::ShowChallengeCompleted(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Hud::ShowXpMessage(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Hud::ShowKillstreakMessage(std::int32_t, std::int32_t, std::int32_t) {}
void Hud::ShowPlayerMessage(GameObject*, std::int32_t, std::int32_t, bool, std::int32_t) {}
void Hud::ShowSpawnMessage(GameObject*) {}
void Hud::StartGameEventMessage(GameObject*, std::int32_t, std::int32_t) {}
void Hud::ShowKillMessage(Character*, Character*) {}
void Hud::SetMessageAvailable(std::int32_t) {}
void Hud::SetMessageReadyState(std::int32_t) {}
void Hud::ClearMessages() {}
void Hud::CloseHints() {}
void Hud::ResetHintState() {}
void Hud::HideHintImmediately() {}
void Hud::SetHintText(const char*) {}
void Hud::ShowPurchaseRefusal(std::int32_t) {}
void Hud::CloseDialog() {}
void Hud::ShowDialog(std::int32_t) {}
void Hud::UpdateDialog(std::int32_t, std::int32_t) {}
void Hud::RefreshDisplayNamesFor(GameObject*) {}
void Hud::UpdateDisplayNameHealth(Character*) {}
void Hud::HideDisplayNames() {}
void Hud::RefreshObjectiveMarker() {}
void Hud::SetObjectiveMarkerWanted(bool) {}
void Hud::ShowTrophy(std::int32_t, std::int32_t, std::int32_t) {}
void Hud::SetKillSignVisible(bool) {}
void Hud::SetTargetNameString(std::int32_t) {}
void Hud::ClearTargetNameFlag() {}
void Hud::ShowHitMarker() {}
void Hud::HideHitMarker() {}
void Hud::ClearDamageEffects() {}
float Hud::GetDirectionAngle(const Vector3&) const { return 0; }
float Hud::GetElevationAngle(const Vector3&) const { return 0; }
void Hud::AddDamageEvent(GameObject*) {}
void Hud::ShowDamageSplatter(GameObject*) {}
void Hud::RefreshDamageDirection(std::int32_t) {}
bool Hud::PopDamageEvent() { return false; }
bool Hud::PopThreatEvent() { return false; }
void Hud::ClearThreatEvents() {}
void Hud::HideDamageOverlays() {}
void Hud::CollectScreenTargets() {}
bool Hud::ProjectScreenTarget(GameObject*, ScreenTarget*) { return false; }
void Hud::AddScreenTarget(const ScreenTarget&) {}
void Hud::ClearScreenTargets() {}
void Hud::AddReticleHit(ScreenTarget*) {}
void Hud::ClearReticleHits() {}
void Hud::UpdateReticleTargets() {}
bool Hud::IsCloserToPlayer(const ScreenTarget*, const ScreenTarget*) const { return false; }
void Hud::SetLockTarget(const ScreenTarget&) {}
void Hud::MaintainLock(bool) {}
bool Hud::CanLockTarget(const ScreenTarget&) const { return false; }
bool Hud::IsInAimZone(const ScreenRect&, const Vector2&, std::int32_t, std::int32_t) const { return false; }
bool Hud::IsInWeaponRange(GameObject*, std::int32_t) const { return false; }
bool Hud::IsInLockRange(GameObject*) const { return false; }
GameObject* Hud::GetLauncherLockTarget() const { return nullptr; }
bool Hud::IsLauncherLockComplete() const { return false; }
bool Hud::IsCharacterOrVehicle(GameObject*) const { return false; }
std::int32_t Hud::ResolveShot(GameObject**, Vector3*) { return 0; }
void Hud::AddThreatEvent(Character*) {}
void Hud::RefreshThreats(std::int32_t) {}
bool Hud::IsRecentAttacker(Character*) const { return false; }
bool Hud::IsRadarJammed() const { return false; }
bool Hud::AddThrowbackGrenade(GameObject*) { return false; }
void Hud::RemoveThrowbackGrenade(GameObject*) {}
void Hud::RefreshThrowbackGrenades() {}
bool Hud::IsObjectVisible(GameObject*, bool) { return false; }
bool Hud::IsTargetAssistAllowed() const { return false; }
void Hud::UpdateTimers(std::int32_t) {}
void Hud::PlaySound(std::int32_t, bool) {}
Hud::Vector2 Hud::GetReticleScreenPosition() const { return Vector2(0.0f, 0.0f); }
Hud::Vector2 Hud::GetTargetterPosition() const { return Vector2(0.0f, 0.0f); }
Hud::Vector2 Hud::GetTargetterOffset() const { return Vector2(0.0f, 0.0f); }
bool Hud::IsPointInControl(HUDControl*, const Vector2&) const { return false; }
void Hud::UpdateParkourButton() {}
std::int32_t Hud::FindNavKindAhead(std::int32_t, std::int32_t, std::int32_t) { return 0; }
void Hud::UpdateReticleTargeting(std::int32_t) {}
bool Hud::ProjectToRadar(GameObject*, float*, float*, float*, bool, float) { return false; }
void Hud::AddRadarMarker(GameObject*, bool, float, float, float, float, bool) {}
void Hud::ReprojectRadarMarker(ObjectMarker&, bool) {}
bool Hud::IsPerkEnemyNear() const { return false; }
bool Hud::IsThreat(Character*) const { return false; }
void Hud::UpdateGameModeScores() {}
void Hud::UpdateFlagIndicators() {}
void Hud::UpdateVipIndicators(bool) {}
