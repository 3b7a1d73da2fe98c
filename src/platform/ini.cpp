#include "platform/ini.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/fileio.h"
#include "platform/platform.h"
#include "platform/virtualstore.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform::ini {
namespace {

// What the file's names and values are trimmed of; names given by the caller lose spaces only.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

using codepage::charLength;

char foldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
    std::size_t begin = 0;    // first byte of the line (after a byte order mark)
    std::size_t end = 0;      // end of the content, line ending excluded
    std::size_t next = 0;     // first byte of the following line
    Kind kind = Kind::Blank;
    std::string_view name;    // section or key name, trimmed
    std::size_t nameEnd = 0;  // key lines: just after the name as written
    std::string_view value;   // key lines: the value, trimmed, quotes still on
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Line classify(std::string_view file, std::size_t begin, std::size_t end, std::size_t next)
{
    Line line{begin, end, next, Kind::Blank, {}, 0, {}};
    const std::string_view content = file.substr(begin, end - begin);
    const std::string_view t = trimBlanks(content);
    if (t.empty())
        return line;
    if (t.front() == ';') {
        line.kind = Kind::Comment;
        return line;
    }
    if (t.front() == '[') {
        // The name ends at the first "]", or at the end of the line when there is none.
        line.kind = Kind::Section;
        std::size_t i = 1;
        while (i < t.size() && t[i] != ']')
            i += charLength(t, i);
        line.name = trimBlanks(t.substr(1, std::min(i, t.size()) - 1));
        return line;
    }
    const std::size_t eq = content.find('=');  // '=' is never part of a double-byte character
    if (eq == std::string_view::npos) {
        line.kind = Kind::Other;
        return line;
    }
    const std::string_view name = trimBlanks(content.substr(0, eq));
    if (name.empty()) {
        line.kind = Kind::Other;
        return line;
    }
    line.kind = Kind::Key;
    line.name = name;
    line.nameEnd = static_cast<std::size_t>(name.data() + name.size() - file.data());
    line.value = trimBlanks(content.substr(eq + 1));
    return line;
}

// Walks a file line by line without keeping the lines.
class LineReader {
public:
    explicit LineReader(std::string_view file)
        : m_file(file), m_pos(file.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0)
    {
    }
    // A line ends at CR LF, at a lone LF or at a lone CR.
    bool next(Line& line)
    {
        if (m_pos >= m_file.size())
            return false;
        const std::size_t end = std::min(m_file.find_first_of("\r\n", m_pos), m_file.size());
        std::size_t next = end;
        if (end < m_file.size())
            next += m_file.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        line = classify(m_file, m_pos, end, next);
        m_pos = next;
        return true;
    }

private:
    std::string_view m_file;
    std::size_t m_pos;
};

std::vector<Line> splitLines(std::string_view file)
{
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
    LineReader reader(file);
    for (Line line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

std::string_view lineEnding(std::string_view file)
{
    const std::size_t at = file.find_first_of("\r\n");
    // CR CR LF is what a CR LF file becomes after one conversion too many.
    if (at == std::string_view::npos || file.compare(at, 2, "\r\n") == 0 || file.compare(at, 3, "\r\r\n") == 0)
        return "\r\n";
    return file[at] == '\r' ? std::string_view("\r") : std::string_view("\n");
}

// Lines [header, end) of a section: its header and everything up to the next header.
struct Span {
    std::size_t header;
    std::size_t end;
};

std::size_t spanEnd(const std::vector<Line>& lines, std::size_t header)
{
    std::size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::Section)
        ++i;
    return i;
}

std::vector<Span> sectionsNamed(const std::vector<Line>& lines, std::string_view section)
{
    std::vector<Span> spans;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            spans.push_back({i, spanEnd(lines, i)});
    return spans;
}

std::optional<Span> firstSection(const std::vector<Line>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
            return Span{i, spanEnd(lines, i)};
    return std::nullopt;
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value.substr(0, value.find('\0'));
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Whether the "]" after the name starts a character of its own: after a lone lead byte it
// would be read as that character's trail byte, and the header would not read back.
bool closesHeader(std::string_view section)
{
    const std::string header = std::string(section) + ']';
    std::size_t i = 0;
    while (i < section.size())
        i += charLength(header, i);
    return i == section.size();
}

// The text to put after "=" so that reading gives back exactly `value`.
std::string storedForm(std::string_view value)
{
    const bool blankEnds = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (blankEnds || quoted)
        return '"' + std::string(value) + '"';
    return std::string(value);
}

std::string removeRanges(std::string_view file, const std::vector<std::pair<std::size_t, std::size_t>>& ranges)
{
    std::string out;
    out.reserve(file.size());
    std::size_t pos = 0;
    for (const auto& [from, to] : ranges) {
        out.append(file.substr(pos, from - pos));
        pos = to;
    }
    out.append(file.substr(pos));
    return out;
}

}  // namespace

std::string_view trimBlanks(std::string_view bytes)
{
    std::size_t from = 0;
    while (from < bytes.size() && isBlank(bytes[from]))
        ++from;
    return trimTrailingBlanks(bytes.substr(from));
}

std::string_view trimTrailingBlanks(std::string_view bytes)
{
    std::size_t to = bytes.size();
    while (to > 0 && isBlank(bytes[to - 1]))
        --to;
    return bytes.substr(0, to);
}

std::string_view trimSpaces(std::string_view bytes)
{
    const std::size_t from = std::min(bytes.find_first_not_of(' '), bytes.size());
    return trimTrailingSpaces(bytes.substr(from));
}

std::string_view trimTrailingSpaces(std::string_view bytes)
{
    const std::size_t last = bytes.find_last_not_of(' ');
    return bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = charLength(a, i);
        if (n != charLength(b, i))
            return false;
        if (n == 1 ? foldedAscii(a[i]) != foldedAscii(b[i]) : a.substr(i, n) != b.substr(i, n))
            return false;
        i += n;
    }
    return true;
}

std::size_t fittingLength(std::string_view bytes, std::size_t limit)
{
    if (bytes.size() <= limit)
        return bytes.size();
    std::size_t n = 0;
    while (n < bytes.size()) {
        const std::size_t step = charLength(bytes, n);
        if (n + step > limit)
            break;
        n += step;
    }
    return n;
}

std::optional<std::string> lookup(std::string_view file, std::string_view section, std::string_view key)
{
    section = trimSpaces(section);
    key = trimSpaces(key);
    LineReader reader(file);
    Line line;
    bool inSection = false;
    while (reader.next(line)) {
        if (line.kind == Kind::Section) {
            if (inSection)
                return std::nullopt;  // only the first section of the name counts
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == Kind::Key && sameName(line.name, key)) {
            return std::string(unquoted(line.value));
        }
    }
    return std::nullopt;
}

std::vector<std::string> sectionNames(std::string_view file)
{
    std::vector<std::string> names;
    for (const Line& line : splitLines(file))
        if (line.kind == Kind::Section)
            names.emplace_back(line.name);
    return names;
}

std::vector<std::string> keyNames(std::string_view file, std::string_view section)
{
    std::vector<std::string> names;
    const std::vector<Line> lines = splitLines(file);
    const std::optional<Span> span = firstSection(lines, trimSpaces(section));
    if (!span)
        return names;
    // A name that appears twice is listed twice, as Windows does.
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (lines[i].kind == Kind::Key)
            names.emplace_back(lines[i].name);
    return names;
}

std::optional<std::string> withValue(std::string_view file, std::string_view section, std::string_view key,
                                     std::string_view value)
{
    section = trimSpaces(section);
    key = trimSpaces(key);
    // A name with other blanks at its ends would be written, but read as another name.
    const auto blankEnds = [](std::string_view name) { return isBlank(name.front()) || isBlank(name.back()); };
    if (section.empty() || key.empty() || blankEnds(section) || blankEnds(key) || hasLineBreak(section) ||
        hasLineBreak(key) || hasLineBreak(value) ||
        section.find(']') != std::string_view::npos || !closesHeader(section) || key.find('=') != std::string_view::npos ||
        key.front() == ';' || key.front() == '[')
        return std::nullopt;
    const std::string_view eol = lineEnding(file);
    const std::string stored = storedForm(value);
    const std::vector<Line> lines = splitLines(file);
    std::string out(file);

    const std::optional<Span> span = firstSection(lines, section);
    if (!span) {
        const bool onlyMark = file.empty() || file == kByteOrderMark;  // part of a mark is not one
        if (!onlyMark && file.back() != '\n' && file.back() != '\r')
            out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(stored).append(eol);
        return out;
    }
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const Line& line = lines[i];
        if (line.kind == Kind::Key && sameName(line.name, key)) {
            // Indentation and the name as written stay; the rest of the line is the new value.
            std::string replacement = "=" + stored;
            if (file.substr(line.nameEnd, line.end - line.nameEnd) == replacement)
                return out;  // the line stays as it is, line ending or none
            if (line.next == line.end)  // a changed last line gets the line ending it lacked
                replacement.append(eol);
            out.replace(line.nameEnd, line.end - line.nameEnd, replacement);
            return out;
        }
    }
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (lines[i].kind == Kind::Key || lines[i].kind == Kind::Other)
            last = i;
    std::string added;
    if (lines[last].next == lines[last].end)  // the file's last line, without a line ending
        added.append(eol);
    added.append(key).append("=").append(stored).append(eol);
    out.insert(lines[last].next, added);
    return out;
}

std::string withoutKey(std::string_view file, std::string_view section, std::string_view key)
{
    section = trimSpaces(section);
    key = trimSpaces(key);
    const std::vector<Line> lines = splitLines(file);
    const std::optional<Span> span = firstSection(lines, section);
    if (!span)
        return std::string(file);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
            ranges.emplace_back(lines[i].begin, lines[i].next);
    return removeRanges(file, ranges);
}

std::string withoutSection(std::string_view file, std::string_view section)
{
    const std::vector<Line> lines = splitLines(file);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    // Comments stay, as Windows keeps them; every other line of the section goes.
    for (const Span& span : sectionsNamed(lines, trimSpaces(section)))
        for (std::size_t i = span.header; i < span.end; ++i)
            if (lines[i].kind != Kind::Comment)
                ranges.emplace_back(lines[i].begin, lines[i].next);
    return removeRanges(file, ranges);
}

}  // namespace platform::ini

// The file side: bounded reads, and writes as one atomic replace under a lock file that
// every instance of the program takes around its read-modify-write.
namespace platform {
namespace {

using namespace std::chrono_literals;

struct Contents {
    std::string bytes;
    bool exists = false;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

std::optional<std::string> readForLookup(const char* fileName)
{
    // A copy kept in the user's store for a read-only program folder comes first.
    FileBytes file = virtualstore::read(fileName, ini::kMaxFileBytes);
    return file.read() ? std::optional<std::string>(std::move(file.bytes)) : std::nullopt;
}

// The current contents for a rewrite; nothing when the name is taken by something we must
// not replace (a link, a folder, a file over the cap) or cannot be read.
std::optional<Contents> readForRewrite(const char* fileName)
{
    FileBytes file = readFile(fileName, ini::kMaxFileBytes, Links::Refuse);
    if (file.status == ReadStatus::Missing)
        return Contents{};
    if (!file.read())
        return std::nullopt;
    return Contents{std::move(file.bytes), true};
}

// An exclusive lock on "<file>.lock", shared by every instance. A holder that never lets
// go (a hung process) makes the write fail after a while instead of freezing this one.
class WriteLock {
public:
    explicit WriteLock(const std::string& fileName)
        : m_fd(::open((fileName + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666))
    {
        struct stat st {};
        if (!m_fd.valid() || fstat(m_fd.get(), &st) != 0) {
            m_error = errno;
            return;
        }
        if (!S_ISREG(st.st_mode))
            return;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        auto pause = 50us;
        for (;;) {
            if (flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                m_error = 0;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, 1ms);
        }
    }
    ~WriteLock()
    {
        if (m_locked)
            flock(m_fd.get(), LOCK_UN);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool locked() const { return m_locked; }
    // Why the lock could not be had: the lock file's errno, or EBUSY.
    int error() const { return m_error; }

private:
    FileDescriptor m_fd;
    bool m_locked = false;
    int m_error = EBUSY;
};

uint32_t copyValue(std::string_view value, char* returned, uint32_t size)
{
    const std::size_t n = ini::fittingLength(value, size - 1);
    std::memcpy(returned, value.data(), n);
    returned[n] = 0;
    return static_cast<uint32_t>(n);
}

// Names one after another, each ended by a zero byte, the list by a second one; a list that
// does not fit is cut and still ends in two zero bytes (the count is then size - 2).
uint32_t copyNames(const std::vector<std::string>& names, char* returned, uint32_t size)
{
    if (size < 2) {
        returned[0] = 0;
        return 0;
    }
    std::string list;
    for (const std::string& name : names)
        list.append(name).push_back('\0');
    if (list.size() + 1 <= size) {
        std::memcpy(returned, list.data(), list.size());
        returned[list.size()] = 0;
        return static_cast<uint32_t>(list.empty() ? 0 : list.size());
    }
    std::memcpy(returned, list.data(), size - 2);
    returned[size - 2] = 0;
    returned[size - 1] = 0;
    return size - 2;
}

// One read-modify-write of `path` under the lock, written to `target`: the path itself, or
// its copy in the user's store, which starts from the program folder's own file. Returns 0
// or errno; only the lock and the replace report errno values that may redirect the write.
int rewriteProfile(const char* section, const char* key, const char* value, const std::string& path,
                   const std::string& target)
{
    const WriteLock lock(target);
    if (!lock.locked())
        return lock.error();
    const std::optional<std::string> from = target == path ? path : virtualstore::forReading(path);
    const std::optional<Contents> current = from ? readForRewrite(from->c_str()) : Contents{};
    if (!current)
        return EINVAL;
    std::string updated;
    if (!key) {
        updated = ini::withoutSection(current->bytes, section);
    } else if (!value) {
        updated = ini::withoutKey(current->bytes, section, key);
    } else {
        std::optional<std::string> stored = ini::withValue(current->bytes, section, key, value);
        if (!stored)
            return EINVAL;
        updated = std::move(*stored);
    }
    if (current->exists ? updated == current->bytes : updated.empty())
        return 0;  // nothing to change
    if (updated.size() > ini::kMaxFileBytes)
        return EFBIG;
    return replaceFile(target, updated);
}

}  // namespace

// A missing or unreadable file, section or key gives the default, with its trailing spaces
// (only spaces) trimmed as the original does. A value longer than the buffer is cut at a character's start.
uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* returned,
                                  uint32_t size, const char* fileName)
{
    if (!returned || size == 0)
        return 0;
    const std::optional<std::string> file = fileName ? readForLookup(fileName) : std::nullopt;
    if (!section)
        return copyNames(file ? ini::sectionNames(*file) : std::vector<std::string>{}, returned, size);
    if (!key)
        return copyNames(file ? ini::keyNames(*file, section) : std::vector<std::string>{}, returned, size);
    if (file) {
        if (const std::optional<std::string> value = ini::lookup(*file, section, key))
            return copyValue(*value, returned, size);
    }
    return copyValue(ini::trimTrailingSpaces(defaultValue ? defaultValue : ""), returned, size);
}

// key null deletes the section, value null deletes the key. Fails, leaving the file as it
// was, when the lock cannot be had, the name is a link or not a regular file, the file is
// over the size cap or cannot be read, or the names or value cannot be stored. A program
// folder that refuses the write (lock file included) has it made in the user's store.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* fileName)
{
    if (!section || !fileName || !*fileName)
        return false;
    const std::string path(fileName);
    return virtualstore::write(path, [&](const std::string& target) {
        return rewriteProfile(section, key, value, path, target);
    }) == 0;
}

}  // namespace platform
