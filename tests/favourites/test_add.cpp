// What adding a favourite asks and writes, with scripted answers instead of dialogs.
#include "common/paths.h"
#include "favourites/favourites.h"
#include "favourites/folder.h"
#include "favourites/shortcut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const QString kTooLongName(252, u'a');
const QString kLongest(251, u'a');

struct AddCase {
    const char* name;
    QStringList existing;                      // favourites already in the folder
    std::vector<std::optional<QString>> names;  // the name box's answers; none: Cancel
    std::vector<bool> overwrites;              // the overwrite question's answers
    QStringList asked;                         // the questions, in order
    std::optional<QString> listed;             // the row to append
    QStringList written;                       // the favourites that hold the new address
};

void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

class Add : public testing::TestWithParam<AddCase> {
protected:
    void SetUp() override { paths::fix(dir.filePath(QStringLiteral("sorvane"))); }

    QByteArray fileOf(const QString& name) const
    {
        QFile f(favourites::filePath(favourites::folderPath(), name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_P(Add, AsksAndWrites)
{
    const AddCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(favourites::folderPath()));
    const QByteArray old = favourites::shortcutBytes(QStringLiteral("http://old/"));
    for (const QString& name : c.existing) {
        QFile f(favourites::filePath(favourites::folderPath(), name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QString address = QStringLiteral("http://127.0.0.1/page");
    QStringList asked;
    size_t names = 0, overwrites = 0;
    const favourites::Page page{[] { return QStringLiteral("页面标题"); }, [&address] { return address; }};
    const favourites::Questions ask{
        [&](const QString& offered) {
            asked.append(QStringLiteral("name ") + offered);
            // The page moves on while the box is open: the address is the one of the writing.
            address = QStringLiteral("http://127.0.0.1/later");
            return names < c.names.size() ? c.names[names++] : std::nullopt;
        },
        [&] { asked.append(QStringLiteral("too long")); },
        [&] {
            asked.append(QStringLiteral("overwrite"));
            return overwrites < c.overwrites.size() && c.overwrites[overwrites++];
        },
    };
    EXPECT_EQ(favourites::add(page, ask), c.listed);
    EXPECT_EQ(asked, c.asked);
    for (const QString& name : c.written) {
        EXPECT_EQ(fileOf(name), favourites::shortcutBytes(QStringLiteral("http://127.0.0.1/later"))) << name.toStdString();
    }
    for (const QString& name : c.existing) {
        if (!c.written.contains(name)) {
            EXPECT_EQ(fileOf(name), old) << name.toStdString();
        }
    }
    EXPECT_EQ(QDir(favourites::folderPath()).entryList(QDir::Files).size(), c.existing.size() + (c.listed ? 1 : 0));
}

const QString kTitle = QStringLiteral("name 页面标题");

INSTANTIATE_TEST_SUITE_P(
    Answers, Add,
    testing::Values(
        AddCase{"cancel", {}, {std::nullopt}, {}, {kTitle}, std::nullopt, {}},
        AddCase{"empty_name", {}, {QString()}, {}, {kTitle}, std::nullopt, {}},
        AddCase{"new_name", {}, {QStringLiteral("我的站点")}, {}, {kTitle}, QStringLiteral("我的站点"), {QStringLiteral("我的站点")}},
        // An existing name is overwritten on OK, and not listed twice.
        AddCase{"overwrite_ok", {QStringLiteral("站点")}, {QStringLiteral("站点")}, {true}, {kTitle, "overwrite"},
                std::nullopt, {QStringLiteral("站点")}},
        // Cancel asks for the name again, offering the title again.
        AddCase{"overwrite_cancel", {QStringLiteral("站点")}, {QStringLiteral("站点"), std::nullopt}, {false},
                {kTitle, "overwrite", kTitle}, std::nullopt, {}},
        AddCase{"overwrite_cancel_then_other_name", {QStringLiteral("站点")}, {QStringLiteral("站点"), QStringLiteral("别的")},
                {false}, {kTitle, "overwrite", kTitle}, QStringLiteral("别的"), {QStringLiteral("别的")}},
        // A name too long for a file is refused and offered again to be shortened.
        AddCase{"too_long_then_shorter", {}, {kTooLongName, kLongest}, {}, {kTitle, "too long", "name " + kTooLongName},
                kLongest, {kLongest}},
        AddCase{"too_long_then_cancel", {}, {kTooLongName, std::nullopt}, {}, {kTitle, "too long", "name " + kTooLongName},
                std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is made for the question, even when nothing is written.
TEST(AddFolder, IsMadeEvenWhenCancelled)
{
    QTemporaryDir dir;
    paths::fix(dir.filePath(QStringLiteral("sorvane")));
    const favourites::Page page{[] { return QString(); }, [] { return QString(); }};
    const favourites::Questions ask{[](const QString&) { return std::optional<QString>(); }, [] {}, [] { return false; }};
    EXPECT_EQ(favourites::add(page, ask), std::nullopt);
    EXPECT_TRUE(QDir(favourites::folderPath()).exists());
    EXPECT_TRUE(QDir(favourites::folderPath()).isEmpty());
}

}  // namespace
