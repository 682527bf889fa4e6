#pragma once

#include "records/ObjectivePure.h"

namespace Structs {

// The record of an objective list (type 1): the fields of a single
// objective; its children and fail conditions follow it in the stream.
class ObjectiveListPure : public ObjectivePure
{
};

} // namespace Structs
