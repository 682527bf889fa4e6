#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// The framework's console: printf-style lines (formatted by brum::Vsnprintf)
// with a small colour markup in braces, written to standard output, to the file
// "consoleOutput.txt" in the home folder and to the file logger. Silent until
// SetOutputDebugString(true).
//
// Markup: "{push:red}", "{set:lblue}", "{pop}" select colours; "{clear}",
// "{bgpush:...}", "{bgset:...}", "{bgpop}" and "{bgclear}" are recognised and
// ignored. Braces of a tag never reach the output; "{{" writes one '{'.
namespace brum {

// Console and log output happen only while this is set; off at start.
extern std::atomic<bool> gIsOutputDebugString;

// Sets the output switch; answers its previous value.
bool SetOutputDebugString(bool on);

// The text with a line feed added; cut to 1022 characters before the line feed.
void Println(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VPrintln(const char* format, va_list arguments);
// The text as it is; cut to 1023 characters.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VPrint(const char* format, va_list arguments);

// Sixteen console colours ("lblack" .. "lwhite", "black" .. "white"); index 16
// stands for no colour.
constexpr int kColorCount = 16;
const char* GetColorName(int index);
// The first colour whose name equals text over the shorter of length and the
// name's length; 16 when none does.
int GetColorIndex(const char* text, std::uint32_t length);
// The eight markup commands; index 8 stands for no command.
constexpr int kConsoleCommandCount = 8;
const char* GetConsoleCommandName(int index);

// Colour hooks of the markup; a plain terminal keeps its colours.
void PushConsoleColor(int index);
void PopConsoleColor();
void SetConsoleColor(int index);
int GetDefaultConsoleColor();

// The size at which "consoleOutput.txt" is moved to "consoleOutput.txt.old"
// and started again.
constexpr std::size_t kConsoleFileLimit = 8 * 1024 * 1024;

// Writes one text to the console file and to standard output.
void WriteConsole(const char* text);
// The console file's reset point: it is closed, and the next write opens it
// again (emptied) in the home folder of that moment.
void ResetConsoleFile();
// One chunk of console output: to the file logger, then to the console.
void LogLine(const char* text);
// Text from outside (a peer, a file) made safe to print through the markup:
// cut to maxLength bytes, each '{' doubled so that no tag is read from it, and
// control characters shown as '?' so that it cannot start lines of its own.
std::string EscapeMarkup(const std::string& text, std::size_t maxLength);

// Parses the markup and hands the plain text to LogLine in chunks of at most
// 255 characters, one more at every tag and at the end.
void PrintMarkup(const char* text);

} // namespace brum
