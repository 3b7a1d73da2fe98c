/*
 * Reads and writes skin files: a small binary wrapper around UTF-8 text that names a skin, defines
 * variables, sets palette colours and carries a Qt style sheet. parse checks the wrapper in a
 * fixed order (size cap, magic, version, exact length, CRC-32, no zero byte, valid UTF-8) and
 * hands the text to TextParser, whose run reads it line by line through the preamble and the
 * [vars], [palette] and [style] sections, in that order. pack builds the wrapper that parse
 * expects, and readFile loads a file's bytes under the same size cap. Every failure comes back as
 * a Result with an Error and a detail text, and a failed text parse also empties the skin.
 */
#include "skin/engine/skinfile.h"

#include "platform/fileio.h"

#include <QStringDecoder>

#include <array>

namespace skinfile {
namespace {

// Built at compile time: each entry is its byte run through eight shift-and-xor steps, giving the
// table crc32 uses to consume one byte per step.
constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Little-endian: bytes 0x10 0x00 at offset 4 with size 2 give 16. The caller keeps offset + size
// within bytes; parse checks the length before each read.
uint32_t readLe(QByteArrayView bytes, int offset, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// Writes the low `size` bytes, lowest first: 16 with size 2 gives 0x10 0x00; higher bytes are
// dropped.
void appendLe(QByteArray& out, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct RoleName {
    const char16_t* name;
    QPalette::ColorRole role;
};
// roleByName matches these names exactly, case included; a role not listed here cannot be set from
// a skin file.
constexpr RoleName kRoles[] = {
    {u"Window", QPalette::Window},
    {u"WindowText", QPalette::WindowText},
    {u"Base", QPalette::Base},
    {u"AlternateBase", QPalette::AlternateBase},
    {u"Text", QPalette::Text},
    {u"Button", QPalette::Button},
    {u"ButtonText", QPalette::ButtonText},
    {u"BrightText", QPalette::BrightText},
    {u"Highlight", QPalette::Highlight},
    {u"HighlightedText", QPalette::HighlightedText},
    {u"ToolTipBase", QPalette::ToolTipBase},
    {u"ToolTipText", QPalette::ToolTipText},
    {u"PlaceholderText", QPalette::PlaceholderText},
    {u"Link", QPalette::Link},
    {u"LinkVisited", QPalette::LinkVisited},
    {u"Light", QPalette::Light},
    {u"Midlight", QPalette::Midlight},
    {u"Mid", QPalette::Mid},
    {u"Dark", QPalette::Dark},
    {u"Shadow", QPalette::Shadow},
};

struct GroupName {
    const char16_t* name;
    QPalette::ColorGroup group;
};
// The groups a palette key may name before a colon, as in "Disabled:Text".
constexpr GroupName kGroups[] = {
    {u"Active", QPalette::Active},
    {u"Inactive", QPalette::Inactive},
    {u"Disabled", QPalette::Disabled},
};

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// A variable name starts with a lower-case letter and holds only lower-case letters, digits, '.'
// and '-': "bg.main-2" passes, "Bg" and "2bg" do not.
bool isVarName(QStringView name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || name[0] < u'a' || name[0] > u'z')
        return false;
    for (QChar c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

// Skin names allow letters of either case, digits, '_' and '-', but neither '.' nor '/'.
bool isSkinName(QStringView name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    for (QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-'))
            return false;
    return true;
}

// "#1a2B3c" gives 0xFF1A2B3C: six hex digits of either case, shifted in four bits at a time, with
// alpha always set opaque; "#abc" and "1a2b3c" give nothing.
std::optional<QRgb> parseColour(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    QRgb rgb = 0;
    for (QChar c : text.mid(1)) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return std::nullopt;
        rgb = (rgb << 4) | static_cast<QRgb>(digit);
    }
    return rgb | 0xFF000000u;
}

// One to three ASCII digits, leading zeros allowed ("007"), no sign, so 0..999.
bool isSmallNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 3)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Braces must pair up one level deep (a Qt style sheet does not nest), and comments and
// strings must end; the rest is Qt's to read.
bool sheetIsWellFormed(QStringView sheet)
{
    int depth = 0;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        // A comment is skipped whole, braces and quotes inside it included; i lands on the closing
        // '/' and the loop's ++i passes it.
        if (c == u'/' && i + 1 < sheet.size() && sheet[i + 1] == u'*') {
            const qsizetype end = sheet.indexOf(u"*/", i + 2);
            if (end < 0)
                return false;
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            // A string ends at its own quote on the same line; a backslash skips the next
            // character, so an escaped quote does not end it, and a jump past the end counts as
            // unclosed.
            qsizetype j = i + 1;
            while (j < sheet.size() && sheet[j] != c && sheet[j] != u'\n')
                j += sheet[j] == u'\\' ? 2 : 1;
            if (j >= sheet.size() || sheet[j] != c)
                return false;
            i = j;
        } else if (c == u'{') {
            // Example: "a{b:c}" reaches depth 1 and closes; "a{b{}}" is refused at the second '{'.
            if (++depth > 1)
                return false;
        } else if (c == u'}') {
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

// Holds only a reference to the text, which must outlive the parser; parse keeps it in a local for
// the one call to run. The section state only moves forward, and m_line counts the lines read so
// an error detail can name one.
class TextParser {
public:
    explicit TextParser(const QString& text) : m_text(text) {}

    Result run()
    {
        Result result;
        qsizetype position = 0;
        // Lines are split at '\n' and trimmed, so a CRLF file reads the same; the loop stops right
        // after the "[style]" line, leaving position at the first character of the sheet.
        while (position < m_text.size() && m_section != Section::Style) {
            qsizetype end = m_text.indexOf(u'\n', position);
            if (end < 0)
                end = m_text.size();
            ++m_line;
            const QStringView line = QStringView(m_text).mid(position, end - position).trimmed();
            position = end + 1;
            if (!readLine(line, result.skin))
                return fail(result);
        }
        if (m_section == Section::Style) {
            // The sheet is everything after the "[style]" line, untrimmed; "[style]" as the last
            // line without a newline leaves position past the end and an empty sheet.
            const QString sheet = position < m_text.size() ? m_text.mid(position) : QString();
            if (!substitute(sheet, result.skin))
                return fail(result);
        }
        // These checks run after the whole text, so their detail names the last line read.
        if (result.skin.name.isEmpty()) {
            m_detail = QStringLiteral("no name");
            return fail(result);
        }
        // colour() counts only Active or group-less entries, so a Window given only as
        // "Disabled:Window" is still missing.
        if (!result.skin.colour(QPalette::Window) || !result.skin.colour(QPalette::Button)) {
            m_detail = QStringLiteral("the palette needs Window and Button");
            return fail(result);
        }
        return result;
    }

private:
    enum class Section { Preamble, Vars, Palette, Style };

    Result fail(Result& result)
    {
        result.error = Error::BadContent;
        result.detail = QStringLiteral("line %1: %2").arg(m_line).arg(m_detail);
        result.skin = Skin();
        return result;
    }

    bool refuse(const QString& why)
    {
        m_detail = why;
        return false;
    }

    bool readLine(QStringView line, Skin& skin)
    {
        // Blank lines and lines starting with ';' are skipped in every section before [style].
        if (line.isEmpty() || line.startsWith(u';'))
            return true;
        if (line.startsWith(u'['))
            return enterSection(line);
        // Split at the first '=', so a value may itself hold '='; a line starting with '[' is
        // always taken as a section header, never as a key.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return refuse(QStringLiteral("expected name = value"));
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1).trimmed();
        switch (m_section) {
        case Section::Preamble:
            return readName(key, value, skin);
        case Section::Vars:
            return readVar(key, value, skin);
        case Section::Palette:
            return readPaletteEntry(key, value, skin);
        // Not reached: run stops reading lines once the style section begins.
        case Section::Style:
            break;
        }
        return false;
    }

    bool enterSection(QStringView line)
    {
        Section next;
        if (line == u"[vars]")
            next = Section::Vars;
        else if (line == u"[palette]")
            next = Section::Palette;
        else if (line == u"[style]")
            next = Section::Style;
        else
            return refuse(QStringLiteral("unknown section"));
        // Relies on the enumerators' declared order: sections may be skipped, but [palette]
        // followed by [vars], or [vars] twice, is refused. Headers must match exactly, so "[ vars
        // ]" is unknown.
        if (next <= m_section)
            return refuse(QStringLiteral("section out of order or repeated"));
        m_section = next;
        return true;
    }

    bool readName(QStringView key, QStringView value, Skin& skin)
    {
        if (key != u"name")
            return refuse(QStringLiteral("only the name comes before the sections"));
        if (!skin.name.isEmpty())
            return refuse(QStringLiteral("name given twice"));
        if (!isSkinName(value))
            return refuse(QStringLiteral("bad skin name"));
        skin.name = value.toString();
        return true;
    }

    bool readVar(QStringView key, QStringView value, Skin& skin)
    {
        if (!isVarName(key))
            return refuse(QStringLiteral("bad variable name"));
        if (skin.var(key.toString()))
            return refuse(QStringLiteral("variable defined twice"));
        if (skin.vars.size() >= kMaxVars)
            return refuse(QStringLiteral("too many variables"));
        // The value keeps its text for substitution in the style; only a #rrggbb value also gets a
        // colour, so a number variable can be used in the style but not in the palette.
        Var var {key.toString(), value.toString(), parseColour(value)};
        if (!var.colour && !isSmallNumber(value))
            return refuse(QStringLiteral("a variable is #rrggbb or a number 0..999"));
        skin.vars.append(var);
        return true;
    }

    bool readPaletteEntry(QStringView key, QStringView value, Skin& skin)
    {
        PaletteEntry entry {};
        const qsizetype colon = key.indexOf(u':');
        // With no group prefix the entry's group stays unset, which colour() treats like Active.
        if (colon >= 0) {
            const QStringView groupName = key.left(colon);
            bool found = false;
            for (const GroupName& g : kGroups)
                if (groupName == QStringView(g.name)) {
                    entry.group = g.group;
                    found = true;
                }
            if (!found)
                return refuse(QStringLiteral("unknown colour group"));
            key = key.mid(colon + 1);
        }
        const std::optional<QPalette::ColorRole> role = roleByName(key);
        if (!role)
            return refuse(QStringLiteral("unknown palette role"));
        entry.role = *role;
        std::optional<QRgb> colour;
        // "@bg@" names a variable; "@@" is too short and falls to parseColour, which refuses it. A
        // variable that is unknown or holds a number leaves colour empty.
        if (value.size() > 2 && value.startsWith(u'@') && value.endsWith(u'@')) {
            const Var* var = skin.var(value.mid(1, value.size() - 2).toString());
            if (var)
                colour = var->colour;
        } else {
            colour = parseColour(value);
        }
        if (!colour)
            return refuse(QStringLiteral("a palette colour is #rrggbb or a colour variable"));
        entry.colour = *colour;
        // Entries are appended, not replaced: a role given twice keeps both, and colour() returns
        // the later one.
        skin.palette.append(entry);
        return true;
    }

    bool substitute(const QString& sheet, Skin& skin)
    {
        QString out;
        out.reserve(sheet.size());
        qsizetype i = 0;
        // Each "@name@" is replaced by that variable's text, so "padding: @pad@px" with pad = 4
        // gives "padding: 4px". Scanning resumes after the closing '@', so inserted text is never
        // rescanned; a lone '@', a name longer than kMaxNameLength or an unknown name is refused,
        // so the sheet cannot hold a literal '@'.
        while (i < sheet.size()) {
            const qsizetype at = sheet.indexOf(u'@', i);
            if (at < 0) {
                out += QStringView(sheet).mid(i);
                break;
            }
            out += QStringView(sheet).mid(i, at - i);
            const qsizetype close = sheet.indexOf(u'@', at + 1);
            const Var* var = close < 0 || close - at - 1 > kMaxNameLength
                                 ? nullptr
                                 : skin.var(sheet.mid(at + 1, close - at - 1));
            if (!var) {
                m_line += int(QStringView(sheet).left(at).count(u'\n')) + 1;
                return refuse(QStringLiteral("unknown variable in the style"));
            }
            out += var->value;
            i = close + 1;
        }
        // Checked after substitution, on the text that is stored for Qt.
        if (!sheetIsWellFormed(out))
            return refuse(QStringLiteral("the style's braces, comments or strings do not close"));
        skin.styleSheet = out;
        return true;
    }

    const QString& m_text;
    Section m_section = Section::Preamble;
    int m_line = 0;
    QString m_detail;
};

// Used for the wrapper's failures, before any text is parsed: the skin stays empty and the detail
// names no line.
Result failure(Error error, const char* detail)
{
    Result result;
    result.error = error;
    result.detail = QString::fromLatin1(detail);
    return result;
}

}  // namespace

const char* errorName(Error error)
{
    switch (error) {
    case Error::None: return "none";
    case Error::Unreadable: return "unreadable";
    case Error::TooLarge: return "too large";
    case Error::BadMagic: return "bad magic";
    case Error::BadVersion: return "bad version";
    case Error::Truncated: return "truncated";
    case Error::BadChecksum: return "bad checksum";
    case Error::BadText: return "bad text";
    case Error::BadContent: return "bad content";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

// Linear search, first match; readVar already refuses a second definition of a name.
const Var* Skin::var(const QString& varName) const
{
    for (const Var& v : vars)
        if (v.name == varName)
            return &v;
    return nullptr;
}

// Only Active and group-less entries count, and the last matching one wins.
std::optional<QRgb> Skin::colour(QPalette::ColorRole role) const
{
    std::optional<QRgb> found;
    for (const PaletteEntry& e : palette)
        if (e.role == role && (!e.group || *e.group == QPalette::Active))
            found = e.colour;
    return found;
}

std::optional<QPalette::ColorRole> roleByName(QStringView name)
{
    for (const RoleName& r : kRoles)
        if (name == QStringView(r.name))
            return r.role;
    return std::nullopt;
}

// The common CRC-32, with an all-ones start and final xor and one table step per byte: "123456789"
// gives 0xCBF43926.
uint32_t crc32(QByteArrayView bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = kCrcTable[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Header, all little-endian: 4 magic bytes, a 2-byte version, 2 zero bytes, a 4-byte payload
// length and a 4-byte CRC of the payload, then the payload; parse reads the fields back at offsets
// 4, 6, 8 and 12.
QByteArray pack(QByteArrayView payload)
{
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    out.append(kMagic, 4);
    appendLe(out, kVersion, 2);
    appendLe(out, 0, 2);
    appendLe(out, static_cast<uint32_t>(payload.size()), 4);
    appendLe(out, crc32(payload), 4);
    out.append(payload.data(), payload.size());
    return out;
}

Result parse(QByteArrayView bytes)
{
    // The size cap comes first, so an oversized input is never scanned.
    if (bytes.size() > kMaxFileSize)
        return failure(Error::TooLarge, "file too large");
    if (bytes.size() < 4)
        return failure(Error::Truncated, "shorter than the magic");
    // The magic is checked before the full header length, so a short file with other first bytes
    // is reported as not a skin file rather than as truncated.
    if (QByteArrayView(bytes.data(), 4) != QByteArrayView(kMagic, 4))
        return failure(Error::BadMagic, "not a skin file");
    if (bytes.size() < kHeaderSize)
        return failure(Error::Truncated, "shorter than the header");
    if (readLe(bytes, 4, 2) != kVersion || readLe(bytes, 6, 2) != 0)
        return failure(Error::BadVersion, "unknown version");
    const qint64 length = readLe(bytes, 8, 4);
    // The stored length must equal the bytes after the header exactly; trailing bytes are refused
    // just as missing ones are.
    if (length != bytes.size() - kHeaderSize)
        return failure(Error::Truncated, "length does not match the file");
    const QByteArrayView payload = bytes.sliced(kHeaderSize);
    if (crc32(payload) != readLe(bytes, 12, 4))
        return failure(Error::BadChecksum, "checksum does not match");
    // A zero byte is refused even though UTF-8 can encode it.
    if (payload.contains('\0'))
        return failure(Error::BadText, "zero byte in the text");
    // The whole payload is decoded in one stateless call; any invalid sequence sets hasError.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(payload);
    if (decode.hasError())
        return failure(Error::BadText, "not UTF-8");
    return TextParser(text).run();
}

Error readFile(const char* path, QByteArray& bytes)
{
    bytes.clear();
    // bytes was cleared first, so it is empty on every failure; a null or empty path never reaches
    // the file system.
    if (!path || !*path)
        return Error::Unreadable;
    const platform::FileBytes file = platform::readFile(path, static_cast<std::size_t>(kMaxFileSize));
    switch (file.status) {
    case platform::ReadStatus::Read: bytes = QByteArray::fromStdString(file.bytes); return Error::None;
    case platform::ReadStatus::TooLarge: return Error::TooLarge;
    // A missing file and an unreadable one both come back as Unreadable.
    case platform::ReadStatus::Missing:
    case platform::ReadStatus::Unreadable: break;
    }
    return Error::Unreadable;
}

}  // namespace skinfile
