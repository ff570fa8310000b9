#include "pages/RichText.h"

#include "util/TextFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace irvalta::pages::richtext {
namespace {

// Deeper groups are still counted, so that their closing braces match, but
// they keep the state of the deepest one kept: memory stays bounded on any
// input.
constexpr std::size_t kMaxDepth = 256;
// Longer control words and parameters are read whole but not interpreted.
constexpr std::size_t kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;

// Destinations whose text is not part of the note.
constexpr std::array<std::string_view, 47> kSkippedDestinations = {
    "author",    "bkmkend",   "bkmkstart", "buptim",    "colortbl",     "colorschememapping",
    "comment",   "company",   "creatim",   "datastore", "doccomm",      "docvar",
    "falt",      "fldinst",   "filetbl",   "fonttbl",   "footer",       "footerf",
    "footerl",   "footerr",   "footnote",  "generator", "header",       "headerf",
    "headerl",   "headerr",   "info",      "keywords",  "latentstyles", "listoverridetable",
    "listtable", "listtext",  "object",    "operator",  "pict",         "pntext",
    "pntxta",    "pntxtb",    "printim",   "revtbl",    "rsidtbl",      "stylesheet",
    "subject",   "themedata", "title",     "userprops", "xmlnsf",
};

struct Special {
    std::string_view word;
    char16_t character;
};

// Control words that stand for one character.
constexpr std::array<Special, 14> kCharacters = {{
    {"par", u'\n'},
    {"line", u'\n'},
    {"sect", u'\n'},
    {"page", u'\n'},
    {"row", u'\n'},
    {"tab", u'\t'},
    {"cell", u'\t'},
    {"emdash", u'\u2014'},
    {"endash", u'\u2013'},
    {"bullet", u'\u2022'},
    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},
    {"ldblquote", u'\u201C'},
    {"rdblquote", u'\u201D'},
}};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct GroupState {
    bool skipped = false;  // inside a destination whose text is dropped
    int fallbackCount = 1; // \ucN: characters that follow \uN as its fallback
};

class Reducer {
public:
    Reducer(const QByteArray &bytes, qsizetype start) : m_bytes(bytes), m_pos(start) {}

    QString run()
    {
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                controlSequence();
                break;
            case '\r':
            case '\n':
                break; // line ends of the markup, not of the text
            default:
                textByte(c);
                break;
            }
        }
        flushBytes();
        return m_text;
    }

private:
    GroupState &state() { return m_groups.back(); }

    void openGroup()
    {
        flushBytes();
        m_pendingFallback = 0;
        m_destinationExpected = true;
        if (m_groups.size() < kMaxDepth)
            m_groups.push_back(m_groups.back());
        else
            ++m_overflow;
    }

    void closeGroup()
    {
        flushBytes();
        m_pendingFallback = 0;
        m_destinationExpected = false;
        if (m_overflow > 0)
            --m_overflow;
        else if (m_groups.size() > 1)
            m_groups.pop_back();
    }

    // Whether this character is the fallback of a preceding \uN, and so
    // dropped.
    bool consumedAsFallback()
    {
        if (m_pendingFallback <= 0)
            return false;
        --m_pendingFallback;
        return true;
    }

    void textByte(char c)
    {
        m_destinationExpected = false;
        if (consumedAsFallback() || state().skipped)
            return;
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t')
            return;
        m_pendingBytes.append(c);
    }

    void append(QChar character)
    {
        if (state().skipped)
            return;
        flushBytes();
        m_text.append(character);
    }

    // Bytes of the document's code page, decoded together so that a
    // character of two bytes (\'hh\'hh in an Asian code page) stays whole.
    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        if (m_codePage == 1252) {
            m_text += cp1252::decode(m_pendingBytes);
        } else {
            QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(m_codePage)).constData());
            m_text += decoder.isValid() ? decoder.decode(m_pendingBytes) : cp1252::decode(m_pendingBytes);
        }
        m_pendingBytes.clear();
    }

    void controlSequence()
    {
        if (m_pos >= m_bytes.size())
            return; // a backslash at the very end
        const char c = m_bytes[m_pos];
        if (isLetter(c))
            controlWord();
        else
            controlSymbol();
    }

    void controlSymbol()
    {
        const char c = m_bytes[m_pos++];
        const bool destinationMark = c == '*' && m_destinationExpected;
        m_destinationExpected = false;
        if (destinationMark) {
            state().skipped = true; // an optional destination this reader does not know
            return;
        }
        if (c == '\'') {
            hexByte();
            return;
        }
        if (consumedAsFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            textByte(c);
            break;
        case '~':
            append(QChar(0x00A0));
            break;
        case '_':
            append(QLatin1Char('-'));
            break;
        case '\r':
        case '\n':
            append(QLatin1Char('\n'));
            break;
        default:
            break; // \- optional hyphen, \| and the others print nothing
        }
    }

    void hexByte()
    {
        if (m_pos + 2 > m_bytes.size()) {
            m_pos = m_bytes.size(); // cut short at the end
            return;
        }
        const int high = hexValue(m_bytes[m_pos]);
        const int low = hexValue(m_bytes[m_pos + 1]);
        if (high < 0 || low < 0)
            return; // not an escape: the characters read as they stand
        m_pos += 2;
        if (consumedAsFallback() || state().skipped)
            return;
        m_pendingBytes.append(char(high * 16 + low));
    }

    void controlWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size() && isLetter(m_bytes[m_pos]))
            ++m_pos;
        const std::string_view word(m_bytes.constData() + start, std::size_t(m_pos - start));
        const std::optional<std::int32_t> parameter = readParameter();
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
            ++m_pos; // the space that ends the word belongs to it
        const bool destination = m_destinationExpected;
        m_destinationExpected = false;
        if (word.size() > kMaxWordLength)
            return;
        interpret(word, parameter, destination);
    }

    std::optional<std::int32_t> readParameter()
    {
        bool negative = false;
        if (m_pos + 1 < m_bytes.size() && m_bytes[m_pos] == '-' && isDigit(m_bytes[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        if (m_pos >= m_bytes.size() || !isDigit(m_bytes[m_pos]))
            return std::nullopt;
        std::int64_t value = 0;
        int digits = 0;
        while (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) {
            if (digits++ < kMaxParameterDigits)
                value = value * 10 + (m_bytes[m_pos] - '0');
            ++m_pos;
        }
        value = std::min<std::int64_t>(value, INT32_MAX);
        return std::int32_t(negative ? -value : value);
    }

    void interpret(std::string_view word, std::optional<std::int32_t> parameter, bool destination)
    {
        if (word == "bin") {
            // Raw bytes follow; skipped whole.
            const qsizetype count = std::max<std::int64_t>(0, parameter.value_or(0));
            m_pos += std::min(count, m_bytes.size() - m_pos);
            return;
        }
        if (word == "u") {
            unicodeCharacter(parameter.value_or(0));
            return;
        }
        if (word == "uc") {
            state().fallbackCount = std::clamp<std::int32_t>(parameter.value_or(1), 0, 16);
            return;
        }
        if (word == "ansicpg") {
            flushBytes();
            m_codePage = parameter.value_or(1252);
            return;
        }
        if (destination
            && std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word)
                != kSkippedDestinations.end()) {
            state().skipped = true;
            return;
        }
        if (consumedAsFallback())
            return;
        for (const Special &special : kCharacters) {
            if (special.word == word) {
                append(QChar(special.character));
                return;
            }
        }
    }

    void unicodeCharacter(std::int32_t value)
    {
        if (!state().skipped) {
            // Values above 32767 are written as negative 16-bit numbers.
            const auto unit = char16_t(value < 0 ? value + 65536 : value);
            if (value >= -32768 && value <= 65535 && unit != 0)
                append(QChar(unit));
        }
        m_pendingFallback = state().fallbackCount;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos;
    std::vector<GroupState> m_groups{GroupState{}};
    std::size_t m_overflow = 0;
    bool m_destinationExpected = false; // right after "{": a destination may start
    int m_pendingFallback = 0;
    int m_codePage = 1252;
    QByteArray m_pendingBytes;
    QString m_text;
};

// Where "{\\rtf" opens the document, after blanks; -1 when it does not.
qsizetype headerStart(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf" ? i : -1;
}

} // namespace

bool isRichText(const QByteArray &bytes)
{
    return headerStart(bytes) >= 0;
}

QString plainTextOf(const QByteArray &bytes)
{
    const qsizetype start = headerStart(bytes);
    if (start < 0)
        return cp1252::decode(bytes);
    return Reducer(bytes, start).run();
}

} // namespace irvalta::pages::richtext
