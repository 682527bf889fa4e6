#pragma once

namespace vantle {

class File;

// The inflating reader of compressed movies: a File whose bytes are the
// inflated content of the zlib stream that starts at the current position of
// another File. It reads its input 4096 bytes at a time and seeks the other
// File only to rewind (a backward seek inflates again from the start) and,
// when closed, to give back the input that zlib did not take.
namespace zlib_adapter {

struct InflaterState;

// A new File over in (not owned; it must stay open until this File is
// closed). When zlib cannot start, the File delivers nothing.
File* make_inflater(File* in);

int inflate_read(void* dst, int bytes, void* data);
int inflate_write(const void* src, int bytes, void* data);
// Seeks answer the new position in the inflated stream.
int inflate_seek(int position, void* data);
int inflate_seek_to_end(void* data);
int inflate_tell(const void* data);
bool inflate_get_eof(void* data);
int inflate_close(void* data);

} // namespace zlib_adapter
} // namespace vantle
