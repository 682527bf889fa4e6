#include "records/Record.h"

namespace Structs {

Record::~Record() = default;

} // namespace Structs
