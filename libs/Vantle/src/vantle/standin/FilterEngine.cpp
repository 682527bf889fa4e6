/*
 * Defines the shared engine pointer, which starts out null.
 */
#include "vantle/standin/FilterEngine.h"

namespace vantle {

FilterEngine* FilterEngine::s_instance = nullptr;

} // namespace vantle
