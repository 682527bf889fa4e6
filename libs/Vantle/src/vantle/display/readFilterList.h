#pragma once

namespace vantle {

class Effect;
class Stream;

// Reads a u8 count and that many filter records into the effect's filter
// list: each record keeps its type and the first bytes of its body. An
// unknown filter type ends the list, since its size is unknown.
void readFilterList(Stream* in, Effect* effect);

} // namespace vantle
