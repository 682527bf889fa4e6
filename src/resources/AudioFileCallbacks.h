#pragma once

#include <cstddef>
#include <cstdint>

// The audio engine's file callbacks over the game's streams: sounds are read
// from the audio archive "data_1". A handle is a FileStream the callbacks own
// from open to close. The audio engine's threads call them, each handle from
// one thread at a time.

// Access modes 0 (read) and 6 (read binary) only; others log
// "ERROR: CustomOpen unssuported mode" and open nothing.
void* CustomOpen(const char* path, std::int32_t mode);
// Whole items read; a request larger than a stream can count is cut to the
// items that fit.
std::size_t CustomRead(void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle);
// Sounds are never written: logs "ERROR: unable to CustomWrite file".
std::size_t CustomWrite(const void* buffer, std::size_t itemSize, std::size_t itemCount, void* handle);
// Origins 0 start, 1 position, 2 end (size + offset), clamped to the file;
// -1 without a handle.
int CustomSeek(void* handle, long offset, int origin);
long CustomTell(void* handle);
// Closes and deletes the stream.
int CustomClose(void* handle);

// Makes the callbacks above the audio engine's file access. Called before the
// audio engine opens its first file.
void InstallAudioFileCallbacks();
