#pragma once

// The keyed-animation writer as the tests and benchmarks name it.

#include "SceneDatabaseBuilder.h"
#include "bsdb/KeyedAnimationBuilder.h"

namespace zanith {
namespace test {

using bsdb::keyedElements;
using bsdb::keyedSegment;
using bsdb::SKeyedAnimationSpec;
using bsdb::SKeyedTrackSpec;
using bsdb::writeKeyedAnimation;

} // namespace test
} // namespace zanith
