/*
 * Defines the destructor of a plain automaton state, which adds no cleanup.
 */
#include "hud/HUDControlState.h"

HUDControlState::~HUDControlState() = default;
