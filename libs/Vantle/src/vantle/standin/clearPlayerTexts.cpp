/*
 * The body is empty, so texts stay as they are.
 */
#include "vantle/standin/clearPlayerTexts.h"

namespace vantle {

void clearPlayerTexts(Player*) {}

} // namespace vantle
