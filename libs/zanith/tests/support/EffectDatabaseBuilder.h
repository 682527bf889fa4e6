#pragma once

// The effect writer as the material tests name it.

#include "SceneDatabaseBuilder.h"
#include "bsdb/EffectDatabaseBuilder.h"

namespace zanith {
namespace test {

using bsdb::EffectDatabaseBuilder;

} // namespace test
} // namespace zanith
