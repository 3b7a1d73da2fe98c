// Reading a whole file up to a limit: what each kind of entry under the name gives.

#include "platform/fileio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::Links;
using platform::ReadStatus;

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ReadCase {
    const char* name;
    // Puts an entry at `path` (in an empty folder) and returns the path to read.
    std::function<std::string(const std::string& path)> make;
    std::size_t limit;
    Links links;
    ReadStatus status;
    std::optional<std::string> bytes;  // what is read; none: anything but nothing
};

std::string file(const std::string& path, const std::string& bytes)
{
    writeBytes(path, bytes);
    return path;
}

std::string link(const std::string& path, const std::string& bytes)
{
    writeBytes(path + ".target", bytes);
    EXPECT_EQ(::symlink((path + ".target").c_str(), path.c_str()), 0);
    return path;
}

class ReadFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadFile, GivesAllBytesOrSaysWhyNot)
{
    const ReadCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = c.make(folder.filePath(QStringLiteral("entry")).toStdString());
    const platform::FileBytes result = platform::readFile(path, c.limit, c.links);
    EXPECT_EQ(result.status, c.status);
    if (c.bytes)
        EXPECT_EQ(result.bytes, *c.bytes);
    else
        EXPECT_FALSE(result.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, ReadFile, testing::Values(
    ReadCase{"Missing", [](const std::string& p) { return p; }, 8, Links::Follow, ReadStatus::Missing, ""},
    ReadCase{"InAMissingFolder", [](const std::string& p) { return p + "/below"; }, 8, Links::Follow,
             ReadStatus::Missing, ""},
    ReadCase{"Empty", [](const std::string& p) { return file(p, ""); }, 8, Links::Follow, ReadStatus::Read, ""},
    ReadCase{"EmptyWithNoRoom", [](const std::string& p) { return file(p, ""); }, 0, Links::Follow,
             ReadStatus::Read, ""},
    ReadCase{"ExactlyTheLimit", [](const std::string& p) { return file(p, "12345678"); }, 8, Links::Follow,
             ReadStatus::Read, "12345678"},
    ReadCase{"OneByteOver", [](const std::string& p) { return file(p, "123456789"); }, 8, Links::Follow,
             ReadStatus::TooLarge, ""},
    ReadCase{"ZeroBytesKept", [](const std::string& p) { return file(p, std::string("a\0b\r\n", 5)); }, 8,
             Links::Follow, ReadStatus::Read, std::string("a\0b\r\n", 5)},
    ReadCase{"AFolder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700), p; }, 8, Links::Follow,
             ReadStatus::Unreadable, ""},
    // Opening a FIFO for reading waits for a writer unless told not to: this must not hang.
    ReadCase{"AFifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600), p; }, 8, Links::Follow,
             ReadStatus::Unreadable, ""},
    ReadCase{"ALinkFollowed", [](const std::string& p) { return link(p, "linked"); }, 8, Links::Follow,
             ReadStatus::Read, "linked"},
    ReadCase{"ALinkRefused", [](const std::string& p) { return link(p, "linked"); }, 8, Links::Refuse,
             ReadStatus::Unreadable, ""},
    ReadCase{"ADanglingLink", [](const std::string& p) { return ::symlink("nowhere", p.c_str()), p; }, 8,
             Links::Follow, ReadStatus::Missing, ""},
    // A file whose size says 0 but that holds more: read to its end, and held to the limit.
    ReadCase{"LargerThanItsSizeSays", [](const std::string&) { return std::string("/proc/self/status"); },
             std::size_t(1) << 20, Links::Follow, ReadStatus::Read, std::nullopt},
    ReadCase{"LargerThanItsSizeSaysAndOverTheLimit",
             [](const std::string&) { return std::string("/proc/self/status"); }, 16, Links::Follow,
             ReadStatus::TooLarge, ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
