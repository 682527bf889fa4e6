/*
 * Release adds no step of its own to the directional state's.
 */
#include "objects/MoveState.h"

void MoveState::OnRelease() { DirectionalBlendState::OnRelease(); }
