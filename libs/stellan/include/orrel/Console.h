#pragma once

namespace orrel {

// The layer's log console: "[ORREL_<level name>] " lines on standard output for
// messages of the set level or lower numbers. The level is 0 at start, so the
// layer is silent unless someone raises it. Levels: 1 fatal, 2 major, 3 minor,
// 4 info, 5 and above verbose. No lock is taken: lines of different threads may
// interleave.
class Console
{
public:
    static void Print(unsigned int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void SetLogLevel(unsigned int level) { m_logLevel = level; }
    static unsigned int GetLogLevel() { return m_logLevel; }
    // One tab more (or less) before each line, only while the level is 5 or more.
    static void Indent();
    static void Unindent();
    static const char* LevelName(unsigned int level);

private:
    static unsigned int m_logLevel;
    static unsigned int m_indentLevel;
};

} // namespace orrel
