#pragma once

#include "vantle/core/String.h"
#include "vantle/core/string_hash.h"

namespace vantle {

// Names to texts, the names matched without regard to case: the
// declarations of a style rule or of a style attribute, and the attributes
// of a markup tag. Values are kept exactly as they were written.
using PropertyTable = stringi_hash<String>;

} // namespace vantle
