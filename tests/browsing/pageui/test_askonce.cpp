// Questions asked once per key: requests that come while the question is open wait for its
// answer, and kept answers are given at once.
#include "browsing/pageui/askonce.h"
#include "browsing/pageui/certificates.h"
#include "browsing/pageui/permissions.h"
#include "browsing/pageui/texts.h"

#include "support/modal.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace pageui = browsing::pageui;
using pageui::AskOnce;
using testing_support::ModalAnswers;

namespace {

// Where one request's answer lands.
struct Answer {
    // Stays empty until the request is answered, so has_value() tells whether any answer arrived.
    std::optional<bool> value;
    // The returned callback captures this, so the Answer must stay alive until its request is
    // answered.
    std::function<void(bool)> callback()
    {
        return [this](bool given) {
            // A second call for one request fails the test, but it still overwrites the value.
            EXPECT_FALSE(value.has_value()) << "answered twice";
            value = given;
        };
    }
};

}  // namespace

TEST(AskOnce, RequestsWhileTheQuestionIsOpenWaitForItsAnswer)
{
    // Keep::Every keeps every answer, but here the key "a" is asked again while its question is
    // still open, before anything can be kept.
    AskOnce once(AskOnce::Keep::Every);
    int asked = 0;
    Answer first, second, other;
    // From inside the open question for "a", the test asks "a" again, which must wait for this
    // answer instead of running its own question. It also asks "b", a different key, which gets
    // its own question.
    once.ask(QStringLiteral("a"),
             [&] {
                 ++asked;
                 // The same request again while the user reads the question, and another one.
                 once.ask(QStringLiteral("a"), [&] { return ++asked, false; }, second.callback());
                 once.ask(QStringLiteral("b"), [&] { return ++asked, false; }, other.callback());
                 return true;
             },
             first.callback());
    // ask() must return without delivering the answer. The answer comes only once the event loop
    // runs, which qWaitFor below does.
    EXPECT_FALSE(first.value.has_value()) << "asked within the engine's call";
    // The test does not wait for second: it shares the key "a", so it must be answered by the time
    // first is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && other.value.has_value(); }));
    // Worked count: the outer question for "a" makes 1 and the one for "b" makes 2; the inner
    // question for "a" must never run.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(first.value, true);
    // The waiting request gets the outer question's true, not the false its own question would
    // have returned.
    EXPECT_EQ(second.value, true);
    EXPECT_EQ(other.value, false);
}

// One row holds the keep policy, the answer the question gives, and whether a second ask for the
// same key runs the question again.
struct KeepCase {
    AskOnce::Keep keep;
    bool answer;
    bool askedAgain;
};

class AskOnceKeeps : public testing::TestWithParam<KeepCase> {};

TEST_P(AskOnceKeeps, AKeptAnswerIsGivenAtOnceAndAnotherIsAskedAgain)
{
    AskOnce once(GetParam().keep);
    int asked = 0;
    Answer before, after;
    // Counts each run of the question and returns the row's answer, so asked shows how often the
    // user would have been asked.
    const auto question = [&] { return ++asked, GetParam().answer; };
    once.ask(QStringLiteral("k"), question, before.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.value.has_value(); }));
    // When the first answer was kept, this ask answers before it returns, so in that case no wait
    // follows before the value is checked.
    once.ask(QStringLiteral("k"), question, after.callback());
    if (GetParam().askedAgain) {
        // A question that is asked again is not answered within ask(), just as for the first
        // request.
        EXPECT_FALSE(after.value.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return after.value.has_value(); }));
    }
    EXPECT_EQ(after.value, GetParam().answer);
    // Example: YesOnly with false keeps nothing, so the second ask runs the question and asked is
    // 2.
    EXPECT_EQ(asked, GetParam().askedAgain ? 2 : 1);
}

// Every keeps both answers, YesOnly keeps only true, and Nothing keeps neither.
INSTANTIATE_TEST_SUITE_P(Keeps, AskOnceKeeps, testing::Values(
    KeepCase{AskOnce::Keep::Every, true, false},
    KeepCase{AskOnce::Keep::Every, false, false},
    KeepCase{AskOnce::Keep::YesOnly, true, false},
    KeepCase{AskOnce::Keep::YesOnly, false, true},
    KeepCase{AskOnce::Keep::Nothing, true, true},
    KeepCase{AskOnce::Keep::Nothing, false, true}));

// The real dialog: a page asking twice before the user answers sees one dialog, and both
// requests get its answer.
TEST(AskPermissionOnce, ASecondRequestWhileTheDialogIsOpenOpensNoSecondDialog)
{
    // There are two scripted clicks for two possible dialogs. Only one dialog should open, so the
    // second click stays unused and answered() stays at 1.
    ModalAnswers answers({testing_support::clickButton(QStringLiteral("允许(&A)")),
                          testing_support::clickButton(QStringLiteral("拒绝(&D)"))});
    Answer first, second;
    // The first two requests and the later one share this key. Kept answers last the whole run, so
    // a test reusing the key would find this answer already kept.
    const QString key = QStringLiteral("http://127.0.0.1:1|test|twice");
    const QString text = QStringLiteral("“127.0.0.1”想要显示通知。");
    pageui::askPermissionOnce(key, text, nullptr, first.callback());
    // This request is made before the event loop runs, so it must join the first request's dialog
    // rather than open its own.
    pageui::askPermissionOnce(key, text, nullptr, second.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && second.value.has_value(); }));
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(second.value, true);
    // seen() gathers the texts the dialogs showed, and the permission text must be among them.
    EXPECT_TRUE(answers.seen().contains(text));

    // Answered for the rest of the run, without a dialog.
    Answer later;
    // There is no qWaitFor here: the kept answer must arrive before askPermissionOnce returns.
    pageui::askPermissionOnce(key, text, nullptr, later.callback());
    EXPECT_EQ(later.value, true);
    EXPECT_EQ(answers.answered(), 1);
}

// name serves both as the test name and as the end of the key. keptBy says who keeps a go-on
// answer, and overridable selects the question text and the spare button.
struct CertificateCase {
    const char* name;
    pageui::GoingOnKeptBy keptBy;
    bool overridable;
    const char* button;    // what the user clicks in the one dialog
    bool goOn;             // what both errors are answered
    bool laterAskedAgain;  // whether a later error with the same key opens a dialog again
};

class AskCertificateOnce : public testing::TestWithParam<CertificateCase> {};

// A page that fails twice on the same certificate before the user answers sees one dialog,
// and both errors get its answer.
TEST_P(AskCertificateOnce, ASecondErrorWhileTheDialogIsOpenOpensNoSecondDialog)
{
    const CertificateCase& c = GetParam();
    // Putting the case name in the key keeps one case's kept answer from reaching another, since
    // kept answers last the whole run.
    const QString key = QStringLiteral("127.0.0.1|8443|") + QString::fromUtf8(c.name);
    const QString host = QStringLiteral("127.0.0.1");
    const QString why = QStringLiteral("证书已过期或尚未生效。");
    // The first click answers the one dialog, and the second is for the later request. Its label
    // depends on the buttons an overridable or a non-overridable dialog shows.
    ModalAnswers answers({testing_support::clickButton(QString::fromUtf8(c.button)),
                          testing_support::clickButton(c.overridable ? QStringLiteral("返回(&B)") : QStringLiteral("确定"))});
    Answer first, second;
    pageui::askCertificateOnce(key, host, why, c.overridable, nullptr, c.keptBy, first.callback());
    pageui::askCertificateOnce(key, host, why, c.overridable, nullptr, c.keptBy, second.callback());
    // Both errors are raised before the event loop runs, so neither may be answered within its
    // call.
    EXPECT_FALSE(first.value.has_value()) << "asked within the engine's call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && second.value.has_value(); }));
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(first.value, c.goOn);
    EXPECT_EQ(second.value, c.goOn);
    EXPECT_TRUE(answers.seen().contains(QStringLiteral("安全警告")));
    // The dialog body must be the text certificateQuestion builds for the same host, reason and
    // overridable flag.
    EXPECT_TRUE(answers.seen().contains(pageui::certificateQuestion(host, why, c.overridable)));

    Answer later;
    pageui::askCertificateOnce(key, host, why, c.overridable, nullptr, c.keptBy, later.callback());
    // A later dialog takes the spare click, which answers no in every row, hence false and a
    // second answered dialog.
    if (c.laterAskedAgain) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return later.value.has_value(); }));
        EXPECT_EQ(answers.answered(), 2);
        EXPECT_EQ(later.value, false);
    } else {
        // Only a go-on kept by the program lands here, and it is answered before
        // askCertificateOnce returns.
        EXPECT_EQ(later.value, true) << "not answered at once";
        EXPECT_EQ(answers.answered(), 1);
    }
}

// Only going on kept by the program is remembered. With Engine, the same choice is asked again at
// this level, and going back or a non-overridable error is never kept.
INSTANTIATE_TEST_SUITE_P(Answers, AskCertificateOnce, testing::Values(
    CertificateCase{"GoOnKeptByTheProgram", pageui::GoingOnKeptBy::Program, true, "仍然继续(&C)", true, false},
    CertificateCase{"GoOnKeptByTheEngine", pageui::GoingOnKeptBy::Engine, true, "仍然继续(&C)", true, true},
    CertificateCase{"GoBack", pageui::GoingOnKeptBy::Program, true, "返回(&B)", false, true},
    CertificateCase{"GoBackEngine", pageui::GoingOnKeptBy::Engine, true, "返回(&B)", false, true},
    CertificateCase{"NotOverridable", pageui::GoingOnKeptBy::Program, false, "确定", false, true}),
    [](const testing::TestParamInfo<CertificateCase>& info) { return std::string(info.param.name); });
