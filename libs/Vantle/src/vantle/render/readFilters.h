#pragma once

namespace vantle {

class Effect;
class Stream;

// Reads one filter list of a place-object or button record (a count byte,
// then per entry a kind byte and its body) and appends the drop shadows,
// blurs, glows and colour matrices to the effect's list, decoded; bevels,
// gradient filters and convolutions are read to their end and dropped, and a
// kind above 7 has no body. The stream is left right after the list.
//
// The list comes from a movie file: a body is read only while the stream
// holds it, and a truncated list stops with one log line, keeping what was
// read before. A list that owns its storage is sized to the count first (a
// count of 0 frees it); a list over storage of its owner is never grown or
// freed, and what does not fit is refused.
void readFilters(Stream* in, Effect* effect);

} // namespace vantle
