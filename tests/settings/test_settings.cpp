/*
 * Tests the settings module against a fake web view, with the program path pinned into a fresh
 * temporary folder for every test. Each test reads, writes or corrupts the settings file byte for
 * byte, then checks both the returned values and the exact bytes left on disk. The fixture's
 * helpers read the whole file (or a marker when it cannot be opened), overwrite it, and look in
 * the fake view's log for text-size calls. The expectations show one [SZ] section with CRLF line
 * ends, values encoded through text::encode, and new keys added after existing ones.
 */
#include "settings/settings.h"

#include "browsing/site.h"
#include "common/paths.h"
#include "common/text.h"
#include "support/fakewebview.h"
#include "support/modal.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

namespace {

using namespace testing_support;

class Settings : public ::testing::Test {
protected:
    // Points the program path at a name inside this test's own temporary folder, so
    // settings::filePath resolves under dir and no test sees another's file.
    Settings() { paths::fix(dir.path() + QStringLiteral("/sorvane")); }

    QByteArray fileBytes() const
    {
        QFile file(settings::filePath());
        // Returns the literal <missing> when the file cannot be opened, so a test can tell an
        // absent file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void putFile(const QByteArray& bytes) const
    {
        QFile file(settings::filePath());
        // An ASSERT in a void helper only returns from the helper, so the calling test keeps
        // running after a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // True if any logged line of the fake view mentions text size, meaning some level was applied
    // since the log was last cleared.
    bool textSizeApplied() const { return view.log.filter(QStringLiteral("text size")).size() > 0; }

    QTemporaryDir dir;
    QWidget window;
    // Declared after window so the view is built with its parent already alive, and destroyed
    // before it.
    FakeWebView view{&window};
};

TEST_F(Settings, FileLiesInTheProgramDirectory)
{
    // The file sits beside the program path handed to paths::fix, not in a folder named after it.
    EXPECT_EQ(settings::filePath(), dir.path() + QStringLiteral("/浏览器.ini"));
}

TEST_F(Settings, FirstStartWithoutAFileUsesTheDefaultsAndStoresTheTextSize)
{
    // With no file, read returns the given default and writes nothing; restoreTextSize then stores
    // level 2 as zt, and only markShutdown adds tzs=1 after it.
    EXPECT_EQ(settings::read(QStringLiteral("SCJ"), QStringLiteral("2")), QStringLiteral("2"));
    EXPECT_EQ(settings::restoreTextSize(view), 2);
    settings::openHomePage(view);
    EXPECT_EQ(view.textSize(), 2);
    EXPECT_EQ(view.navigations, QStringList{browsing::defaultHomePage()});
    EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=2\r\n");
    settings::markShutdown();
    EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=2\r\ntzs=1\r\n");
}

TEST_F(Settings, ValuesTravelInTheCodePage)
{
    const QString page = QStringLiteral("主页.例子/页面");
    settings::write(QStringLiteral("zy"), page);
    // The stored bytes are text::encode of the value rather than UTF-8, so the file is compared
    // against the encoder's own output.
    EXPECT_EQ(fileBytes(), "[SZ]\r\nzy=" + text::encode(page) + "\r\n");
    EXPECT_EQ(settings::read(QStringLiteral("zy"), QString()), page);

    // A value longer than the buffer comes back cut at a character, never half of one.
    settings::write(QStringLiteral("zy"), QString(6000, u'中'));
    EXPECT_EQ(settings::read(QStringLiteral("zy"), QString()), QString(5119, u'中'));
}

// Ads and trackers are blocked unless the file turns it off, and asking writes nothing.
TEST_F(Settings, BlockingAdsIsOnUnlessTurnedOff)
{
    EXPECT_TRUE(settings::blockingAds());
    EXPECT_EQ(fileBytes(), "<missing>");
    for (const auto& [value, on] : std::vector<std::pair<QByteArray, bool>>{
             {"0", false}, {" 0 ", false}, {"1", true}, {"", true}, {"off", true}, {"00", true}}) {
        // Each round replaces the whole file, so no earlier value carries into the next.
        putFile("[SZ]\r\ngg=" + value + "\r\n");
        EXPECT_EQ(settings::blockingAds(), on) << value.constData();
    }
}

TEST(ParseLevel, ReadsIntegersTheWayTheStoredLevelIsMeant)
{
    struct Case {
        QString text;
        int expected;
    };
    // Pins parseLevel as a leading-integer read: optional blanks (ASCII or ideographic), one
    // optional sign, then digits up to the first non-digit, with full-width digits and signs read
    // like ASCII ones, so "1２x" gives 12. Anything else before the digits, a blank after the sign
    // or two signs gives 0, and out-of-range values clamp to INT_MAX or INT_MIN.
    const Case cases[] = {
        {QStringLiteral("3"), 3},
        {QStringLiteral("03"), 3},
        {QStringLiteral("3x"), 3},
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {QStringLiteral("-1"), -1},
        {QStringLiteral("+4"), 4},
        {QStringLiteral("  \t2"), 2},
        {QStringLiteral("２"), 2},
        {QStringLiteral("　＋１"), 1},
        {QStringLiteral("－３"), -3},
        {QStringLiteral("1２x"), 12},
        {QStringLiteral("- 1"), 0},
        {QStringLiteral("+-1"), 0},
        {QStringLiteral("x3"), 0},
        {QStringLiteral("2147483647"), INT_MAX},
        {QStringLiteral("-2147483648"), INT_MIN},
        {QStringLiteral("99999999999999999999"), INT_MAX},
        {QStringLiteral("-99999999999999999999"), INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::parseLevel(c.text), c.expected) << c.text.toStdString();
}

TEST_F(Settings, RestoreTextSizeAppliesOnlyLevelsZeroToFour)
{
    struct Case {
        QByteArray stored;   // the value in the file, as bytes
        int level;           // -1: nothing applied
        QByteArray after;    // the value in the file afterwards
    };
    // Only parsed levels 0 to 4 are applied, and the file then holds that level's plain digits (03
    // becomes 3, abc becomes 0); a level outside that range is left in the file byte for byte and
    // nothing reaches the view.
    const Case cases[] = {
        {"abc", 0, "0"},
        {"7", -1, "7"},
        {"5", -1, "5"},
        {"-1", -1, "-1"},
        {"99999999999999999999", -1, "99999999999999999999"},
        {"3x", 3, "3"},
        {"03", 3, "3"},
        {"\xA3\xB2", 2, "2"},      // full-width two
        {"\xA1\xA1\xA3\xB4", 4, "4"},  // ideographic blank, full-width four
        {"1", 1, "1"},
        {"", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        view.log.clear();
        view.setTextSize(2);
        // Setting size 2 is itself logged, so the log is cleared again after it; the first clear
        // only empties the previous round.
        view.log.clear();
        // A second key follows zt, so rewriting zt must leave that key and the order of lines
        // alone.
        putFile("[SZ]\r\nzt=" + c.stored + "\r\nzy=kept\r\n");
        const std::optional<int> checked = settings::restoreTextSize(view);
        if (c.level < 0) {
            EXPECT_FALSE(textSizeApplied());
            EXPECT_EQ(view.textSize(), 2);
            EXPECT_EQ(checked, std::nullopt);
        } else {
            // Exactly one text-size call, even for level 2, which the view already has.
            EXPECT_EQ(view.log, QStringList{QStringLiteral("text size %1").arg(c.level)});
            EXPECT_EQ(checked, c.level);
        }
        EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=" + c.after + "\r\nzy=kept\r\n");
    }
}

TEST_F(Settings, ApplyTextSizeStoresTheLevelEvenWhenUnchangedAndRefusesOthers)
{
    // applyTextSize returns the level it applied and writes it, creating the file with its [SZ]
    // section on first use.
    EXPECT_EQ(settings::applyTextSize(3, view), 3);
    EXPECT_EQ(view.textSize(), 3);
    EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=3\r\n");

    // The same level again still stores "zt".
    putFile("[SZ]\r\nzt=1\r\n");
    EXPECT_EQ(settings::applyTextSize(3, view), 3);
    EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=3\r\n");

    // -1 and 5 sit just outside 0..4: both return nullopt and touch neither the view nor the file.
    for (int level : {-1, 5}) {
        view.log.clear();
        EXPECT_EQ(settings::applyTextSize(level, view), std::nullopt) << level;
        EXPECT_FALSE(textSizeApplied());
        EXPECT_EQ(fileBytes(), "[SZ]\r\nzt=3\r\n");
    }
}

TEST_F(Settings, OpenHomePageHandsTheStoredValueOverUnchanged)
{
    // Empty, an address with a port, and raw code-page bytes: each is decoded and handed to the
    // view unaltered, with no default put in place of the empty one.
    const QByteArray cases[] = {"", "127.0.0.1:8080/start", "\xD6\xF7\xD2\xB3"};
    for (const QByteArray& stored : cases) {
        view.navigations.clear();
        putFile("[SZ]\r\nzy=" + stored + "\r\n");
        settings::openHomePage(view);
        EXPECT_EQ(view.navigations, QStringList{text::decode(stored)});
    }
}

TEST_F(Settings, HomePageCommandStoresOnlyAConfirmedField)
{
    struct Case {
        QString typed;
        ModalAnswers::Answer close;
        QByteArray after;
    };
    const QString typed = QStringLiteral("127.0.0.1/home");
    // Only an accepted dialog writes zy, even with an empty field; Escape and the button with the
    // given label both leave the earlier value.
    const Case cases[] = {
        {typed, typeAndAccept(typed), "[SZ]\r\nzy=127.0.0.1/home\r\n"},
        {QString(), typeAndAccept(QString()), "[SZ]\r\nzy=\r\n"},  // an empty confirmed field stores empty
        {typed, pressEscape(), "[SZ]\r\nzy=before\r\n"},
        {typed, clickButton(QStringLiteral("取消")), "[SZ]\r\nzy=before\r\n"},
        {QString(), clickButton(QStringLiteral("取消")), "[SZ]\r\nzy=before\r\n"},
    };
    for (const Case& c : cases) {
        putFile("[SZ]\r\nzy=before\r\n");
        bool startedEmpty = false;
        // The one queued answer runs when the dialog opens: it records whether the field began
        // empty, types the case's text and closes the dialog the case's way.
        ModalAnswers answers({[&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            startedEmpty = edit->text().isEmpty();
            edit->setText(c.typed);
            c.close(dialog);
        }});
        // homePageCommand only stores the value and opens nothing, which the empty navigations
        // list confirms.
        settings::homePageCommand();
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_TRUE(startedEmpty) << "the field must not start with the stored home page";
        // The first recorded text must equal the given heading, and the prompt must be among the
        // texts seen.
        EXPECT_EQ(answers.seen().value(0), QStringLiteral("主页设置："));
        EXPECT_TRUE(answers.seen().contains(QStringLiteral("请输入你的主页地址！")));
        EXPECT_EQ(fileBytes(), c.after);
        EXPECT_TRUE(view.navigations.isEmpty());
    }
}

TEST_F(Settings, MarkShutdownKeepsTheOtherKeys)
{
    // A leading comment line and the keys in their own order must survive, with tzs added at the
    // end of the section.
    putFile("; mine\r\n[SZ]\r\nzt=4\r\nSCJ=1\r\nzy=\r\n");
    settings::markShutdown();
    EXPECT_EQ(fileBytes(), "; mine\r\n[SZ]\r\nzt=4\r\nSCJ=1\r\nzy=\r\ntzs=1\r\n");
}

}  // namespace
