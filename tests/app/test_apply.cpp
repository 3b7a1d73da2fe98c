// The decisions' values on the window's controls.
#include "window_fixture.h"

#include "app/apply.h"
#include "app/controls.h"
#include "settings/settings.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

#include <memory>
#include <vector>

namespace {

QStringList numbered(int n)
{
    QStringList entries;
    for (int i = n - 1; i >= 0; --i)
        entries.append(QString::number(i));
    return entries;
}

TEST_F(WindowTest, ProgressShowsAndHidesTheBarInTurn)
{
    struct Step {
        qint64 progress, maximum;
        QString text;
        int position;
        bool visible;
    };
    window->show();
    // Visible at first; 0 and -1 leave visibility alone; 1..99 show; 100 hides.
    const Step steps[] = {
        {0, 100, QStringLiteral("还有0%"), 0, true},
        {100, 100, QStringLiteral("完毕!(当前页)"), 100, false},
        {0, 100, QStringLiteral("还有0%"), 0, false},
        {-1, 100, QStringLiteral("还有-1%"), 0, false},
        {1, 2, QStringLiteral("还有50%"), 50, true},
        {-1, 100, QStringLiteral("还有-1%"), 0, true},
        {5, 0, QStringLiteral("完毕!(当前页)"), 100, false},  // maximum 0 counts as 100
        {999, 100, QStringLiteral("还有999%"), 100, false},
    };
    view->currentTitleText = QStringLiteral("当前页");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        view->raiseLoadProgress(s.progress, s.maximum);
        EXPECT_EQ(window->controls().statusBar->text(), s.text);
        EXPECT_EQ(window->controls().progressBar->value(), s.position);
        EXPECT_EQ(!window->controls().progressBar->isHidden(), s.visible);
    }
}

TEST_F(WindowTest, DocumentCompleteChangesTheTextNotTheList)
{
    window->controls().addressBox->addItem(QStringLiteral("kept"));
    window->controls().addressBox->setEditText(QStringLiteral("typed"));
    // Frames complete one after another; the last one wins.
    view->raiseDocumentComplete(QStringLiteral("http://127.0.0.1/frame1"));
    view->raiseDocumentComplete(QStringLiteral("http://127.0.0.1/top"));
    EXPECT_EQ(window->controls().addressBox->currentText(), QStringLiteral("http://127.0.0.1/top"));
    EXPECT_EQ(app::apply::history(*window->controls().addressBox), QStringList{QStringLiteral("kept")});
}

// A new list leaves the text the box shows alone, whether it is one more entry on top, a
// shorter one or a wholly different one.
TEST_F(WindowTest, ANewHistoryKeepsTheShownText)
{
    QComboBox& box = *window->controls().addressBox;
    for (const QStringList& entries : {numbered(3), numbered(4), QStringList{"new"} + numbered(4).mid(0, 3),
                                       numbered(60), QStringList{"x"} + numbered(60), QStringList{}, QStringList{""}}) {
        SCOPED_TRACE(entries.join(u' ').toStdString());
        box.setEditText(QStringLiteral("typed"));
        app::apply::setHistory(box, entries);
        EXPECT_EQ(app::apply::history(box), entries);
        EXPECT_EQ(box.currentText(), QStringLiteral("typed"));
    }
}

TEST_F(WindowTest, GoKeepsFiftyAndTheTypedText)
{
    app::apply::setHistory(*window->controls().addressBox, numbered(50));
    window->controls().addressBox->setEditText(QStringLiteral("http://127.0.0.1/go"));
    window->controls().goButton->click();
    EXPECT_EQ(app::apply::history(*window->controls().addressBox), QStringList{"http://127.0.0.1/go"} + numbered(50).mid(0, 49));
    EXPECT_EQ(window->controls().addressBox->currentText(), QStringLiteral("http://127.0.0.1/go"));
    EXPECT_EQ(view->navigations.last(), QStringLiteral("http://127.0.0.1/go"));
}

// The menu's items follow the level the settings give back: one checked, even where they
// are not an exclusive group, and none touched for no level.
TEST(TextSizeItems, TheLevelsItemAloneIsChecked)
{
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction*> items;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(std::make_unique<QAction>());
        owned.back()->setCheckable(true);
        owned.back()->setChecked(true);
        items.append(owned.back().get());
    }
    app::apply::checkTextSize(items, std::nullopt);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(items[i]->isChecked()) << i;
    app::apply::checkTextSize(items, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->isChecked(), i == 0) << i;
}

TEST_F(WindowTest, TextSizeItemsCheckTheChosenLevelAndStoreIt)
{
    const QList<QAction*> items = window->textSizeItems();
    items[4]->trigger();
    EXPECT_EQ(view->textSize(), 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->isChecked(), i == 4) << i;
    EXPECT_EQ(settings::read(QStringLiteral("zt"), QString()), QStringLiteral("4"));
    items[4]->trigger();  // choosing the checked one keeps it checked
    EXPECT_TRUE(items[4]->isChecked());
}

}  // namespace
