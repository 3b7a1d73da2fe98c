/*
 * Drives the blocking dialogs of common/dialogs.h through ModalAnswers, which answers each dialog
 * as it opens with a scripted action and records the texts it saw, the caption first. The message
 * box cases check the code returned for each flag set and button. The input box cases check three
 * things: the field starts fully selected, OK writes the field back into the caller's string, and
 * Cancel or Escape leaves that string alone. They also check that the prompt is shown as plain
 * text over the parent passed in.
 */
#include "common/dialogs.h"
#include "support/modal.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

TEST(MessageBox, ReturnsTheButtonPressed)
{
    // One scripted run: the flags passed to messageBox, the action that closes the box, and the
    // code the call must return.
    struct Case {
        unsigned flags;
        ModalAnswers::Answer answer;
        int expected;
    };
    // The raw value 49 is used as it stands beside the named flags; on it, Escape must return the
    // same code as the Cancel button.
    const Case cases[] = {
        {dialogs::MB_OK, clickButton(QStringLiteral("确定")), dialogs::Ok},
        {49, clickButton(QStringLiteral("确定")), dialogs::Ok},
        {49, clickButton(QStringLiteral("取消")), dialogs::Cancel},
        {49, pressEscape(), dialogs::Cancel},
        {dialogs::MB_YESNO, clickButton(QStringLiteral("否(&N)")), dialogs::No},
        {dialogs::MB_YESNOCANCEL, clickButton(QStringLiteral("是(&Y)")), dialogs::Yes},
        {dialogs::MB_ABORTRETRYIGNORE, clickButton(QStringLiteral("忽略(&I)")), dialogs::Ignore},
        {dialogs::MB_RETRYCANCEL, clickButton(QStringLiteral("重试(&R)")), dialogs::Retry},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so each messageBox call meets only this case's single answer.
        ModalAnswers answers({c.answer});
        EXPECT_EQ(dialogs::messageBox(QStringLiteral("text"), QStringLiteral("caption"), c.flags), c.expected)
            << "flags " << c.flags;
        // The first recorded text must be the caption, not the body text.
        EXPECT_EQ(answers.seen().value(0), QStringLiteral("caption"));
    }
}

TEST(InputBox, OkGivesTheFieldAndCancelKeepsTheText)
{
    {
        QString text = QStringLiteral("initial");
        // Before typing, the field must hold the initial text fully selected. Accepting an empty
        // field still returns true and empties the caller's string.
        ModalAnswers answers({[](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->selectedText(), QStringLiteral("initial"));  // selected in full
            typeAndAccept(QString())(dialog);
        }});
        // The first argument is the prompt and the second the box title; the checks below find the
        // prompt anywhere and the title first.
        EXPECT_TRUE(dialogs::inputBox(QStringLiteral("输入名称！"), QStringLiteral("添加到收藏夹："), text));
        EXPECT_EQ(text, QString());
        EXPECT_TRUE(answers.seen().contains(QStringLiteral("输入名称！")));
        EXPECT_EQ(answers.seen().value(0), QStringLiteral("添加到收藏夹："));
    }
    // After the field is changed, Escape and the Cancel button must both return false and leave
    // the string as it was.
    for (auto answer : {pressEscape(), clickButton(QStringLiteral("取消"))}) {
        QString text = QStringLiteral("kept");
        ModalAnswers answers({[answer](QWidget* dialog) {
            dialog->findChild<QLineEdit*>()->setText(QStringLiteral("typed"));
            answer(dialog);
        }});
        EXPECT_FALSE(dialogs::inputBox(QStringLiteral("p"), QStringLiteral("t"), text));
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

// A page's prompt: shown as it is over the page's window, never read as markup.
TEST(InputBox, ShowsAPromptAsItIsOverItsParent)
{
    QWidget window;
    const QString prompt = QStringLiteral("<b>名字</b> & <i>x</i>");
    QString text = QStringLiteral("默认");
    ModalAnswers answers({[&](QWidget* dialog) {
        EXPECT_EQ(dialog->parentWidget(), &window);
        bool shown = false;
        // The prompt holds tags and an ampersand. Only a label whose text matches it verbatim and
        // whose format is PlainText shows it was not rendered as markup.
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == prompt) {
                shown = true;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        EXPECT_TRUE(shown);
        typeAndAccept(QStringLiteral("答"))(dialog);
    }});
    EXPECT_TRUE(dialogs::inputBox(prompt, QStringLiteral("来自网页的消息"), text, &window));
    EXPECT_EQ(text, QStringLiteral("答"));
    // Exactly one dialog must have been answered.
    EXPECT_EQ(answers.answered(), 1);
}

}  // namespace
