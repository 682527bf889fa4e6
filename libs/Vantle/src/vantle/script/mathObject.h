#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

class ASObject;
class Player;

// A new Math object of the player: eight constants and eighteen functions,
// all lower case and not enumerable. Version-2 scripts reach it as "math"
// (names ignore case), version-3 scripts through the class "Math" that copies
// its members.
ASObject* createMathObject(Player* player);

// The functions of Math. Each reads its arguments as numbers (a missing one
// is undefined, so NaN) and computes in double precision.
void math_fabs(const FunctionCall& fn);
void math_acos(const FunctionCall& fn);
void math_asin(const FunctionCall& fn);
void math_atan(const FunctionCall& fn);
void math_ceil(const FunctionCall& fn);
void math_cos(const FunctionCall& fn);
void math_exp(const FunctionCall& fn);
void math_floor(const FunctionCall& fn);
void math_log(const FunctionCall& fn);
// The player's generator scaled to the closed range [0, 1].
void math_random(const FunctionCall& fn);
// floor(x + 0.5): halves go toward positive infinity.
void math_round(const FunctionCall& fn);
void math_sin(const FunctionCall& fn);
void math_sqrt(const FunctionCall& fn);
void math_tan(const FunctionCall& fn);
void math_atan2(const FunctionCall& fn);
// Two arguments, one comparison: an unordered comparison (NaN) keeps
// argument 0; further arguments are ignored.
void math_max(const FunctionCall& fn);
void math_min(const FunctionCall& fn);
void math_pow(const FunctionCall& fn);

} // namespace vantle
