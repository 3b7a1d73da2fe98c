// Questions asked once per key: requests that come while the question is open wait for its
// answer, and kept answers are given at once.
#include "browsing/askonce.h"

#include <QTest>

#include "support/answer.h"

#include <gtest/gtest.h>

#include <optional>

using browsing::AskOnce;
using testing_support::Answer;


TEST(AskOnce, RequestsWhileTheQuestionIsOpenWaitForItsAnswer)
{
    // Keep::Every still cannot answer the nested ask for "a", because nothing is kept while its
    // question is open.
    AskOnce once(AskOnce::Keep::Every);
    int asked = 0;
    Answer first, second, other;
    // Inside the open question for "a", a second "a" must wait for this answer, while "b", another
    // key, must get a question of its own.
    once.ask(QStringLiteral("a"),
             [&] {
                 ++asked;
                 // The same request again while the user reads the question, and another one.
                 once.ask(QStringLiteral("a"), [&] { return ++asked, false; }, second.callback());
                 once.ask(QStringLiteral("b"), [&] { return ++asked, false; }, other.callback());
                 return true;
             },
             first.callback());
    // The answer arrives only once qWaitFor spins the event loop, never before ask() returns.
    EXPECT_FALSE(first.value.has_value()) << "asked within the engine's call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.value.has_value() && other.value.has_value(); }));
    // The outer "a" and the "b" question make 2; the nested "a" question never runs.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(first.value, true);
    // second gets the outer true, not its own question's false.
    EXPECT_EQ(second.value, true);
    EXPECT_EQ(other.value, false);
}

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
    // asked counts how often the user would be asked.
    const auto question = [&] { return ++asked, GetParam().answer; };
    once.ask(QStringLiteral("k"), question, before.callback());
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.value.has_value(); }));
    // With a kept answer, this ask answers before it returns, so the check below needs no wait.
    once.ask(QStringLiteral("k"), question, after.callback());
    if (GetParam().askedAgain) {
        EXPECT_FALSE(after.value.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return after.value.has_value(); }));
    }
    EXPECT_EQ(after.value, GetParam().answer);
    // Example: Keep::Nothing asks again, so asked is 2 for either answer.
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
