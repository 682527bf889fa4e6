/*
 * Walks an XML text once from front to back and decides whether it may go to TinyXML, without
 * building a document. Run moves from '<' to '<', sorts each construct by its opening characters
 * and lets SkipPast, StartTag and Attribute carry the shared cursor m_at past it, while m_depth
 * counts the elements open there. When a construct cannot be read to its end, WorstCase gives the
 * verdict from the place where that construct began.
 */
#include "tymp_soundpack_text_check.h"

#include <cctype>
#include <cstring>

namespace tymp {
namespace {

// Good for one Run, since the cursor and counters are not reset. The text is borrowed and must
// outlive the scanner.
class Scanner {
public:
    Scanner(const char* text, std::size_t size) : m_text(text), m_size(size) {}

    bool Run()
    {
        while (m_at < m_size) {
            if (m_text[m_at] != '<') {
                ++m_at;
                continue;
            }
            m_from = m_at;
            bool fine = true;
            // The longer openers are tested first: comments and CDATA sections also begin with
            // "<!", and the first '>' inside them would otherwise end them too early.
            if (StartsWith("<!--"))
                fine = SkipPast("-->");
            else if (StartsWith("<![CDATA["))
                fine = SkipPast("]]>");
            else if (StartsWith("</")) {
                // A stray end tag at the top must not take the depth below 0, or the elements
                // after it would be counted too low.
                if (m_depth > 0)
                    --m_depth;
                fine = SkipPast(">");
            } else if (StartsWith("<!") || StartsWith("<?") || !OpensElement(At(m_at + 1))) {
                // Declarations and anything else the parser does not take for an
                // element end at the first '>'.
                fine = SkipPast(">");
            } else {
                fine = StartTag();
            }
            if (m_depth > SoundPackTextCheck::kMaxDepth || m_tooManyAttributes)
                return false;
            if (!fine)
                return WorstCase();
        }
        return true;
    }

private:
    // Gives -1 past the end, so looking ahead needs no bounds check. Bytes are read as unsigned so
    // that the test for 127 and above in OpensElement works.
    int At(std::size_t i) const { return i < m_size ? static_cast<unsigned char>(m_text[i]) : -1; }

    bool StartsWith(const char* prefix) const
    {
        std::size_t length = std::strlen(prefix);
        return m_size - m_at >= length && std::memcmp(m_text + m_at, prefix, length) == 0;
    }

    // Moves past the next occurrence of the marker; false when there is none.
    bool SkipPast(const char* marker)
    {
        std::size_t length = std::strlen(marker);
        for (std::size_t i = m_at; i + length <= m_size; ++i) {
            if (std::memcmp(m_text + i, marker, length) == 0) {
                m_at = i + length;
                return true;
            }
        }
        m_at = m_size;
        return false;
    }

    static bool OpensElement(int c) { return c == '_' || c >= 127 || (c > 0 && std::isalpha(c)); }
    // The parser's white space: isspace in the C locale.
    static bool IsSpace(int c) { return c > 0 && std::isspace(c); }

    void SkipSpace()
    {
        while (IsSpace(At(m_at)))
            ++m_at;
    }

    // "<name attributes>" or "<name attributes/>"; false where the text stops
    // looking like a tag.
    bool StartTag()
    {
        ++m_at;
        while (m_at < m_size && !IsSpace(At(m_at)) && At(m_at) != '/' && At(m_at) != '>')
            ++m_at;
        int attributes = 0;
        for (;;) {
            SkipSpace();
            int c = At(m_at);
            if (c == -1)
                return false;
            if (c == '>') {
                ++m_at;
                ++m_depth;
                return true;
            }
            if (c == '/') {
                if (At(m_at + 1) != '>')
                    return false;
                m_at += 2;
                return true;
            }
            // The 257th attribute returns true on an unfinished tag: the flag makes Run refuse at
            // once, where false would lead to WorstCase, which may still accept.
            if (++attributes > SoundPackTextCheck::kMaxAttributes) {
                m_tooManyAttributes = true;
                return true;
            }
            if (!Attribute())
                return false;
        }
    }

    // name = "value", name = 'value' or name = value (up to a space, '/' or '>').
    bool Attribute()
    {
        std::size_t start = m_at;
        while (m_at < m_size && !IsSpace(At(m_at)) && At(m_at) != '=' && At(m_at) != '/' && At(m_at) != '>') {
            if (At(m_at) == '<' || At(m_at) == '"' || At(m_at) == '\'')
                return false;
            ++m_at;
        }
        // An empty name is refused, so each accepted attribute moves the cursor and the loop in
        // StartTag ends.
        if (m_at == start)
            return false;
        SkipSpace();
        if (At(m_at) != '=')
            return false;
        ++m_at;
        SkipSpace();
        int quote = At(m_at);
        if (quote == '"' || quote == '\'') {
            const char marker[2] = {char(quote), '\0'};
            ++m_at;
            return SkipPast(marker);
        }
        while (m_at < m_size && !IsSpace(At(m_at)) && At(m_at) != '/' && At(m_at) != '>') {
            if (At(m_at) == '"' || At(m_at) == '\'')
                return false;
            ++m_at;
        }
        return true;
    }

    // From the construct that went wrong on, every '<' may open one more element.
    bool WorstCase() const
    {
        // Counting starts at the failed construct's own '<'. With 60 elements open, four such
        // characters reach 64 and pass; a fifth refuses the text.
        long depth = m_depth;
        for (std::size_t i = m_from; i < m_size; ++i)
            if (m_text[i] == '<' && ++depth > SoundPackTextCheck::kMaxDepth)
                return false;
        return true;
    }

    const char* m_text;
    std::size_t m_size;
    std::size_t m_at = 0;
    std::size_t m_from = 0;
    int m_depth = 0;
    bool m_tooManyAttributes = false;
};
}

bool SoundPackTextCheck::IsParsable(const char* text, std::size_t size)
{
    return text && Scanner(text, size).Run();
}
}
