/*
 * Reads a small XML subset into an XmlDocument, strictly enough that malformed output is refused
 * rather than repaired. ReadXml decodes the bytes to UTF-32, drops a leading byte order mark,
 * checks the characters and turns line ends into LF, and only then hands the text to Reader.
 * Reader is a recursive descent parser over one string and one position, m_at, which its methods
 * move forward as they accept input. A failing method records the first error through Fail and
 * returns false, and its callers pass that false up without trying anything else.
 */
#include "XmlReader.h"

#include <set>

namespace brellin::test {
namespace {

// UTF-8 to UTF-32, strictly (no overlong forms, no surrogates).
bool DecodeUtf8(const std::string& bytes, std::u32string* out)
{
    // Each pass decodes one sequence: the lead byte gives the number of continuation bytes and the
    // top bits of c, and each continuation byte adds six more. C3 A9 starts with c = 3 and extra =
    // 1, then becomes (3 << 6) | 0x29 = 0xE9.
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input fails here, before the loop below could read
        // past it.
        if (i + static_cast<size_t>(extra) >= bytes.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (n & 0x3F);
        }
        // Indexed by extra: the smallest code point that needs that many continuation bytes. C0 80
        // decodes to 0, below 0x80, so it is refused as overlong.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out->push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStart(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

bool IsNameChar(char32_t c)
{
    return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7;
}

std::wstring Wide(const std::u32string& s)
{
    std::wstring out;
    for (const char32_t c : s) {
        // Above U+FFFF a 16-bit wchar_t needs a surrogate pair: U+1F600 leaves 0xF600, which
        // splits into 0xD83D and 0xDE00. With a wider wchar_t the code point is stored as it is.
        if (sizeof(wchar_t) == 2 && c >= 0x10000) { // UTF-16 on Windows
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

class Reader {
public:
    explicit Reader(std::u32string text) : m_s(std::move(text)) {}

    bool Document(XmlDocument* doc)
    {
        // The declaration is optional but has to be the very first thing: Misc runs after this
        // test, so one that follows a blank is taken for an element and fails on its name.
        if (Starts(U"<?xml") && !Declaration(doc))
            return false;
        Misc();
        if (!Starts(U"<"))
            return Fail("no root element");
        if (!Element(&doc->root))
            return false;
        Misc();
        if (m_at != m_s.size())
            return Fail("something after the root element");
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& what)
    {
        // Keeps the first message only. The position counts code points from 0 in the normalised
        // text, so it can differ from the byte offset in the file.
        if (error.empty())
            error = what + " at character " + std::to_string(m_at);
        return false;
    }
    // Relies on m_at never passing the end of m_s, where compare would throw. At the end itself it
    // compares an empty rest and gives false.
    bool Starts(const std::u32string& s) const { return m_s.compare(m_at, s.size(), s) == 0; }
    bool Eat(const std::u32string& s)
    {
        if (!Starts(s))
            return false;
        m_at += s.size();
        return true;
    }
    static bool Space(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool SkipSpace()
    {
        const size_t from = m_at;
        while (m_at < m_s.size() && Space(m_s[m_at]))
            ++m_at;
        return m_at > from;
    }
    // Blanks and comments between the top-level parts.
    void Misc()
    {
        for (;;) {
            SkipSpace();
            if (!Starts(U"<!--"))
                return;
            // The search starts after the four characters of the opening, so the dashes of <!-->
            // cannot also serve as its end. A comment that never closes is left in place and makes
            // Document fail at the next step.
            const size_t end = m_s.find(U"-->", m_at + 4);
            if (end == std::u32string::npos)
                return;
            m_at = end + 3;
        }
    }
    bool Name(std::u32string* name)
    {
        if (m_at >= m_s.size() || !IsNameStart(m_s[m_at]))
            return Fail("a name expected");
        const size_t from = m_at;
        while (m_at < m_s.size() && IsNameChar(m_s[m_at]))
            ++m_at;
        *name = m_s.substr(from, m_at - from);
        return true;
    }
    // After "&": an entity or a character reference, up to its ";".
    bool Reference(std::u32string* out)
    {
        // Entered with m_at just after the &. At most ten characters may stand before the
        // semicolon, enough for #x10FFFF, so a stray & does not pair with a semicolon far away.
        const size_t semi = m_s.find(U';', m_at);
        if (semi == std::u32string::npos || semi - m_at > 10)
            return Fail("& that starts no reference");
        const std::u32string ref = m_s.substr(m_at, semi - m_at);
        m_at = semi + 1;
        static const std::pair<std::u32string, char32_t> kEntities[] = {
            {U"amp", '&'}, {U"lt", '<'}, {U"gt", '>'}, {U"quot", '"'}, {U"apos", '\''}};
        // The decoded character goes straight to the output and is not scanned again, so &amp;lt;
        // yields the four characters &lt; and not a <.
        for (const auto& [name, c] : kEntities)
            if (ref == name)
                return out->push_back(c), true;
        if (ref.size() < 2 || ref[0] != '#')
            return Fail("unknown entity");
        // Only a lower-case x marks hexadecimal; with #X41 the X is read as a decimal digit and
        // refused. #x41 gives 4, then 4 * 16 + 1 = 65, the letter A.
        const bool hex = ref[1] == 'x';
        const size_t digits = hex ? 2 : 1;
        if (ref.size() <= digits)
            return Fail("empty character reference");
        char32_t c = 0;
        for (size_t i = digits; i < ref.size(); ++i) {
            const char32_t d = ref[i];
            int v = -1;
            if (d >= '0' && d <= '9')
                v = static_cast<int>(d - '0');
            else if (hex && d >= 'a' && d <= 'f')
                v = static_cast<int>(d - 'a' + 10);
            else if (hex && d >= 'A' && d <= 'F')
                v = static_cast<int>(d - 'A' + 10);
            if (v < 0)
                return Fail("bad digit in a character reference");
            c = c * (hex ? 16 : 10) + static_cast<char32_t>(v);
            // Checked after every digit, so c stays small enough that the next multiplication
            // cannot overflow 32 bits.
            if (c > 0x10FFFF)
                return Fail("character reference out of range");
        }
        // ReadXml checks only the literal characters, so a reference such as &#0; has to be
        // refused here.
        if (!IsXmlChar(c))
            return Fail("character reference to a character XML does not allow");
        out->push_back(c);
        return true;
    }
    bool AttributeValue(std::u32string* value)
    {
        if (m_at >= m_s.size() || (m_s[m_at] != '"' && m_s[m_at] != '\''))
            return Fail("attribute value without quotes");
        const char32_t quote = m_s[m_at++];
        for (;;) {
            if (m_at >= m_s.size())
                return Fail("attribute value not closed");
            const char32_t c = m_s[m_at];
            if (c == quote) {
                ++m_at;
                return true;
            }
            if (c == '<')
                return Fail("< in an attribute value");
            // A referenced character skips the normalisation below: &#10; stays a line feed in the
            // value, while a literal line feed becomes a blank.
            if (c == '&') {
                ++m_at;
                if (!Reference(value))
                    return false;
                continue;
            }
            // Attribute-value normalisation: white space characters become blanks.
            value->push_back(Space(c) ? U' ' : c);
            ++m_at;
        }
    }
    bool Declaration(XmlDocument* doc)
    {
        Eat(U"<?xml");
        std::set<std::u32string> seen;
        // Each pseudo-attribute needs white space before it. Without it the loop ends and the
        // missing ?> is reported instead.
        while (SkipSpace() && !Starts(U"?>")) {
            std::u32string name, value;
            if (!Name(&name))
                return false;
            SkipSpace();
            if (!Eat(U"="))
                return Fail("= expected");
            SkipSpace();
            if (!AttributeValue(&value))
                return false;
            if (!seen.insert(name).second)
                return Fail("repeated pseudo-attribute");
            if (name == U"version")
                doc->version = Wide(value);
            else if (name == U"encoding")
                doc->encoding = Wide(value);
            else if (name != U"standalone")
                return Fail("unknown pseudo-attribute in the declaration");
        }
        if (!Eat(U"?>"))
            return Fail("declaration not closed");
        if (doc->version.empty())
            return Fail("declaration without a version");
        return true;
    }
    bool Element(XmlElement* element)
    {
        // Limits the recursion: the root is depth 1, and an element at depth 101 fails. The error
        // paths don't count back down, since the first failure ends the whole parse.
        if (++m_depth > 100)
            return Fail("too deep");
        Eat(U"<");
        std::u32string name;
        if (!Name(&name))
            return false;
        element->name = Wide(name);
        std::set<std::u32string> seen;
        for (;;) {
            // Remembered because blanks are optional before > and /> but required before an
            // attribute: a="1"b="2" fails.
            const bool spaced = SkipSpace();
            if (Eat(U"/>")) {
                --m_depth;
                return true;
            }
            if (Eat(U">"))
                break;
            if (!spaced)
                return Fail("blank expected before an attribute");
            std::u32string attribute, value;
            if (!Name(&attribute))
                return false;
            SkipSpace();
            if (!Eat(U"="))
                return Fail("= expected after an attribute name");
            SkipSpace();
            if (!AttributeValue(&value))
                return false;
            if (!seen.insert(attribute).second)
                return Fail("repeated attribute");
            element->attributes.emplace_back(Wide(attribute), Wide(value));
        }
        // Collects the character data around child elements and comments into one string: a, a
        // child, then c gives "ac". Text inside a child goes to that child.
        std::u32string text;
        for (;;) {
            if (m_at >= m_s.size())
                return Fail("element not closed");
            // The end tag is tried before comments and comments before children, since all three
            // begin with <. Other markup, such as <? or <![CDATA[, falls through to Element and
            // fails for lack of a name.
            if (Eat(U"</")) {
                std::u32string end;
                if (!Name(&end))
                    return false;
                SkipSpace();
                if (!Eat(U">"))
                    return Fail("> expected in an end tag");
                if (end != name)
                    return Fail("end tag does not match");
                element->text = Wide(text);
                --m_depth;
                return true;
            }
            if (Starts(U"<!--")) {
                const size_t end = m_s.find(U"-->", m_at + 4);
                if (end == std::u32string::npos)
                    return Fail("comment not closed");
                m_at = end + 3;
                continue;
            }
            if (Starts(U"<")) {
                element->children.emplace_back();
                // The child is filled in place. The pointer stays valid during the call because
                // the recursion adds only to the child's own list, never to this one.
                if (!Element(&element->children.back()))
                    return false;
                continue;
            }
            if (Eat(U"&")) {
                if (!Reference(&text))
                    return false;
                continue;
            }
            // A lone > is accepted as text; only the full ]]> is refused. Written as ]]&gt; it
            // passes, as the reference is handled above.
            if (Starts(U"]]>"))
                return Fail("]]> in character data");
            text.push_back(m_s[m_at++]);
        }
    }

    std::u32string m_s;
    size_t m_at = 0;
    int m_depth = 0;
};

} // namespace

bool ReadXml(const std::string& bytes, XmlDocument* document, std::string* error)
{
    std::u32string text;
    if (!DecodeUtf8(bytes, &text)) {
        *error = "not UTF-8";
        return false;
    }
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);
    for (const char32_t c : text)
        if (!IsXmlChar(c)) {
            *error = "a character XML does not allow";
            return false;
        }
    // Line ends are read as LF, as XML parsers normalise them.
    std::u32string lines;
    // CR LF and a lone CR each become one LF. Doing this before parsing leaves a CR written as
    // &#13; untouched.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines.push_back(text[i]);
        }
    }
    // The document is emptied just before parsing, so on a parse error it holds whatever had been
    // read so far; the earlier failures leave it as the caller passed it.
    Reader reader(std::move(lines));
    *document = {};
    if (!reader.Document(document)) {
        *error = reader.error;
        return false;
    }
    return true;
}

} // namespace brellin::test
