// The declared window: every control, toolbar button and menu as designed.
#include "window_fixture.h"

#include "app/controls.h"
#include "app/apply.h"
#include "app/layout.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

namespace {

// One expected direct child of the client area; rows run from the front of the stacking order to
// the back.
struct ControlRow {
    const char* name;
    // Class name checked with inherits, so a subclass also passes.
    const char* kind;
    QRect place;  // designed place; empty for docked bars and invisible parts
    bool visible;
    bool enabled;
    // The text textOf must return; nullptr skips the check, an empty string requires empty text.
    const char* text;
};

// From the front of the stacking order to the back.
const ControlRow kControls[] = {
    {"按钮1", "QPushButton", {984, 8, 64, 24}, true, true, "百度一下"},
    {"编辑框1", "QLineEdit", {856, 8, 128, 24}, true, true, ""},
    {"滑块条1", "QSlider", {400, 8, 288, 32}, true, true, nullptr},
    {"标签2", "QLabel", {688, 9, 168, 23}, true, false, "不是每一款浏览器都是这样！"},
    {"标签1", "QLabel", {12, 54, 50, 11}, true, true, "地址(D)："},
    {"进度条1", "QProgressBar", {208, 429, 711, 14}, true, true, nullptr},
    {"超级按钮2", "QPushButton", {865, 49, 72, 22}, true, true, "转到"},
    {"超级按钮1", "QPushButton", {177, 77, 14, 13}, true, true, "X"},
    {"超级列表框1", "QTreeWidget", {0, 73, 194, 372}, true, true, nullptr},
    {"状态条1", "QStatusBar", {}, true, true, nullptr},
    {"超文本浏览框1", "QWidget", {198, 73, 748, 372}, true, true, nullptr},
    {"组合框1", "QComboBox", {69, 50, 774, 20}, true, true, ""},
    {"工具条2", "QToolBar", {}, true, true, nullptr},
    {"工具条1", "QToolBar", {}, true, true, nullptr},
};

// Reads the shown text of the four control types that carry one: a combo box gives its current
// text, and any other widget gives an empty string.
QString textOf(QWidget* w)
{
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

// Checks the window's title, size and white background, then each row's type, place, visibility,
// enabled state, accessible name, text and stacking position.
TEST_F(WindowTest, EveryControlIsDeclaredAsDesigned)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sorvane浏览器"));
    EXPECT_EQ(window->size(), QSize(1061, 514));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));

    // The client area's direct children in creation order, which is the order the stacking check
    // compares against.
    const QList<QWidget*> stacked = window->controls().clientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Starting one past the last index lets the first row's index pass any "less than" check.
    int previousIndex = stacked.size();
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        auto* w = window->controls().clientArea->findChild<QWidget*>(QString::fromUtf8(row.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(row.kind));
        // Docked bars and the web view's stand-alone parts have no designed rectangle, so their
        // geometry is not compared.
        if (!row.place.isEmpty()) {
            EXPECT_EQ(w->geometry(), row.place);
        }
        EXPECT_EQ(!w->isHidden(), row.visible);
        EXPECT_EQ(w->isEnabled(), row.enabled);
        EXPECT_FALSE(w->accessibleName().isEmpty());
        if (row.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(row.text));
        }
        // Later rows lie further back: created earlier, so earlier among the children.
        const int index = static_cast<int>(stacked.indexOf(w));
        EXPECT_LT(index, previousIndex);
        previousIndex = index;
    }
    // These three are non-widget objects, so they are searched for anywhere under the window, not
    // among the client area's children.
    for (const char* name : {"拖放对象1", "通用对话框1", "时钟1"})
        EXPECT_NE(window->findChild<QObject*>(QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(WindowTest, ControlSettings)
{
    // The slider runs from 50 to 255 and starts at 255, moving by 1 with the arrow keys and by 5 a
    // page, with a tick at every step.
    QSlider* s = window->controls().opacitySlider;
    EXPECT_EQ(std::tuple(s->minimum(), s->maximum(), s->value(), s->pageStep(), s->singleStep(), s->tickInterval()),
              std::tuple(50, 255, 255, 5, 1, 1));
    EXPECT_EQ(s->tickPosition(), QSlider::TicksBelow);

    QProgressBar* bar = window->controls().progressBar;
    EXPECT_EQ(std::tuple(bar->minimum(), bar->maximum(), bar->value()), std::tuple(0, 100, 0));

    // NoInsert keeps the combo box from adding typed text itself; the list starts empty.
    EXPECT_TRUE(window->controls().addressBox->isEditable());
    EXPECT_EQ(window->controls().addressBox->count(), 0);
    EXPECT_EQ(window->controls().addressBox->insertPolicy(), QComboBox::NoInsert);

    // The favourites list has a single header column, 190 wide, that cannot be clicked; rows are
    // selected one at a time and are never edited in place.
    QTreeWidget* list = window->controls().favouritesList;
    EXPECT_EQ(list->columnCount(), 1);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("收藏夹"));
    EXPECT_EQ(list->columnWidth(0), 190);
    EXPECT_FALSE(list->header()->sectionsClickable());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_EQ(list->topLevelItemCount(), 0);

    // None of the three push buttons may be default or auto-default.
    for (QPushButton* b : {window->controls().searchButton, window->controls().goButton, window->controls().panelCloseButton})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    QFont slogan = window->controls().sloganLabel->font();
    EXPECT_TRUE(slogan.bold());
    EXPECT_EQ(slogan.pixelSize(), 12);
    // The timer starts stopped, with an interval of 0.
    EXPECT_EQ(window->controls().timer->interval(), 0);
    EXPECT_FALSE(window->controls().timer->isActive());
    EXPECT_EQ(window->controls().statusBar->text(), QString());
    EXPECT_TRUE(window->controls().statusBar->isSizeGripEnabled());
}

// The save dialog is made at its first use, with the control's settings, and kept.
TEST_F(WindowTest, TheSaveDialogIsMadeWhenFirstUsed)
{
    // Before the first dialog() call no QFileDialog exists anywhere under the window.
    EXPECT_FALSE(window->controls().saveDialog->made());
    EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr);
    QFileDialog& dialog = window->controls().saveDialog->dialog();
    EXPECT_TRUE(window->controls().saveDialog->made());
    // A second call returns the same dialog, not a new one.
    EXPECT_EQ(&window->controls().saveDialog->dialog(), &dialog);
    EXPECT_EQ(dialog.parentWidget(), window.get());
    EXPECT_FALSE(dialog.isVisible());
    // The dialog opens existing files, with Qt's own dialog in place of the native one.
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

// The navigation toolbar holds 9 actions: a separator at 0, then eight buttons, of which 1, 2, 4,
// 5 and 7 are visible.
TEST_F(WindowTest, NavigationToolbarButtons)
{
    struct Row {
        const char* text;
        bool visible;
        bool enabled;
    };
    const Row rows[] = {{"", true, true},       {"后退", true, false}, {"前进", true, false},
                        {"停止", false, false}, {"刷新", true, true},  {"主页", true, true},
                        {"搜索", false, false}, {"收藏", true, true},  {"打印", false, false}};
    QToolBar* bar = window->controls().navigationToolbar;
    EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(bar->actions().size(), 9);
    // Row 0's text is never compared, since action 0 is the separator.
    EXPECT_TRUE(window->toolbarButton(0)->isSeparator());
    int shown = 0;
    for (int n = 0; n < 9; ++n) {
        SCOPED_TRACE(n);
        QAction* a = window->toolbarButton(n);
        EXPECT_EQ(bar->actions().at(n), a);
        if (n > 0) {
            EXPECT_EQ(a->text(), QString::fromUtf8(rows[n].text));
        }
        EXPECT_EQ(a->isVisible(), rows[n].visible);
        if (rows[n].visible) {
            // The enabled state is checked for visible buttons only.
            EXPECT_EQ(a->isEnabled(), rows[n].enabled);
        }
        // Counts visible buttons, the separator excluded; five are expected.
        shown += n > 0 && a->isVisible();
    }
    EXPECT_EQ(shown, 5);
}

// The menu bar as a list of lines: "menu", "  item\tshortcut [disabled] [checked]".
QStringList describe(const QMenu* menu, int depth)
{
    QStringList lines;
    for (const QAction* a : menu->actions()) {
        QString line = QString(depth * 2, u' ');
        if (a->isSeparator()) {
            lines.append(line + u'-');
            continue;
        }
        line += a->text();
        // The shortcut follows a tab in QKeySequence's text form, for example "Ctrl+N".
        if (!a->shortcut().isEmpty())
            line += u'\t' + a->shortcut().toString();
        if (!a->isEnabled())
            line += QStringLiteral(" [disabled]");
        if (a->isChecked())
            line += QStringLiteral(" [checked]");
        lines.append(line);
        if (a->menu())
            lines += describe(a->menu(), depth + 1);
    }
    return lines;
}

// Top-level menu titles go in unindented, and their items start at depth 1, so the whole menu bar
// reads as one list to compare.
TEST_F(WindowTest, MenuBarInOrder)
{
    QStringList lines;
    for (const QAction* top : window->controls().menuBar->actions()) {
        lines.append(top->text());
        lines += describe(top->menu(), 1);
    }
    const QStringList expected = {
        QStringLiteral("文件(&F)"),       QStringLiteral("  新建(&W)\tCtrl+N"),  QStringLiteral("  另存为(&A)"),
        QStringLiteral("  -"),            QStringLiteral("  打印(&P)\tCtrl+P"),  QStringLiteral("  打印预览(&V)"),
        QStringLiteral("  页面设置(&U)"), QStringLiteral("  -"),                 QStringLiteral("  退出(&Q)\tCtrl+Q"),
        QStringLiteral("查看(&V)"),       QStringLiteral("  前进(&F) [disabled]"), QStringLiteral("  后退(&B) [disabled]"),
        QStringLiteral("  刷新(&R)\tF5"), QStringLiteral("  停止(&P)"),          QStringLiteral("  -"),
        QStringLiteral("  查看网页源码"), QStringLiteral("收藏(&A)"),            QStringLiteral("  添加到收藏夹(&A)"),
        QStringLiteral("设置(&G)"),       QStringLiteral("  主页(&H)"),          QStringLiteral("  字体(&T)"),
        QStringLiteral("    较小"),       QStringLiteral("    小"),              QStringLiteral("    中等 [checked]"),
        QStringLiteral("    大"),         QStringLiteral("    较大"),            QStringLiteral("工具(&T)"),
        QStringLiteral("  截图(&P)"),     QStringLiteral("    开始截图"),        QStringLiteral("帮助(&H)"),
        QStringLiteral("  关于(&G)..."),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(WindowTest, PopupMenusStayOutOfTheMenuBar)
{
    // Only the six designed menus sit in the menu bar; the favourites and tray menus are popups of
    // their own.
    EXPECT_EQ(window->controls().menuBar->actions().size(), 6);
    for (const QAction* top : window->controls().menuBar->actions())
        for (QMenu* popup : {window->controls().favouritesMenu, window->controls().trayMenu})
            EXPECT_NE(top->menu(), popup);
    EXPECT_EQ(window->controls().favouritesMenu->title(), QStringLiteral("菜单"));
    EXPECT_EQ(describe(window->controls().favouritesMenu, 0),
              (QStringList{QStringLiteral("添加(&A)"), QStringLiteral("删除(&D)"), QStringLiteral("打开收藏夹目录(&F)")}));
    EXPECT_EQ(window->controls().trayMenu->title(), QStringLiteral("托盘菜单"));
    EXPECT_EQ(describe(window->controls().trayMenu, 0), (QStringList{QStringLiteral("显示窗口(&L)"), QStringLiteral("结束(&X)")}));
}

// Counts the events of one kind that reach an object.
class EventCounter : public QObject {
public:
    // Installs itself as an event filter on the target; it has no parent, so the code that makes
    // it owns it.
    EventCounter(QObject* target, QEvent::Type type) : m_type(type) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds 1 for each event of the counted kind and lets every event through unchanged.
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

// While a page loads the status text changes many times; each change is one repaint of the
// text, not a new layout (and a repaint) of the whole status bar.
TEST_F(WindowTest, StatusTextChangesLeaveTheStatusBarsLayoutAlone)
{
    window->show();
    QCoreApplication::processEvents();
    // The status text is a label inside the status bar named after the bar and its first part.
    const auto* text = window->controls().statusBar->findChild<QLabel*>(QStringLiteral("状态条1.部分0"));
    ASSERT_NE(text, nullptr);
    const QRect place = text->geometry();
    // The label starts past the first 16 pixels and takes more than half the bar's width.
    EXPECT_GT(place.left(), 16);
    EXPECT_GT(place.width(), window->controls().statusBar->width() / 2);

    // Counts layout requests on the bar while the text changes.
    EventCounter layouts(window->controls().statusBar, QEvent::LayoutRequest);
    // A long address, an empty string, a percentage and a done message; none may cause a layout
    // request or move the label.
    for (const QString& status : {QStringLiteral("正在行动中“http://127.0.0.1/a/very/long/address/of/a/page”"),
                                  QString(), QStringLiteral("还有10%"), QStringLiteral("完毕!(页面)")}) {
        window->controls().statusBar->setText(status);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->controls().statusBar->text(), status);
    }
    EXPECT_EQ(layouts.count, 0);
    EXPECT_EQ(text->geometry(), place);
}

TEST_F(WindowTest, BarsAreDockedAcrossTheClientArea)
{
    // Docked bars span the client area: the navigation bar at its top-left, the address bar right
    // below it, the status bar on its last row, and the client area starts under the menu bar.
    window->resize(800, 600);
    const int w = window->controls().clientArea->width();
    const QRect nav = window->controls().navigationToolbar->geometry();
    const QRect address = window->controls().addressToolbar->geometry();
    const QRect status = window->controls().statusBar->geometry();
    EXPECT_EQ(nav.topLeft(), QPoint(0, 0));
    EXPECT_EQ(address.top(), nav.bottom() + 1);
    EXPECT_EQ(status.bottom(), window->controls().clientArea->height() - 1);
    for (const QRect& r : {nav, address, status})
        EXPECT_EQ(r.width(), w);
    EXPECT_EQ(window->controls().clientArea->y(), window->controls().menuBar->height());
}

// Too narrow for one row, the navigation toolbar wraps its buttons into more rows, none
// hidden behind an overflow button; the address toolbar lies below them, and the layout
// reads its bottom B as it is then.
TEST_F(WindowTest, ANarrowWindowWrapsTheToolbarAndTheAddressToolbarFollows)
{
    window->show();
    auto* nav = static_cast<app::WrappingToolBar*>(window->controls().navigationToolbar);
    int oneRow = 0;
    // The last pass goes back to 1061 to prove the toolbar returns to one row.
    for (const int width : {1061, 300, 160, 1061}) {
        SCOPED_TRACE(width);
        window->resize(width, 514);
        QCoreApplication::processEvents();
        // The height at the first width, 1061, is the one-row height the narrower widths are
        // compared with.
        if (!oneRow)
            oneRow = nav->height();
        EXPECT_EQ(nav->height() > oneRow, width < 1061);
        // The five visible buttons stay visible and fully inside the bar at every width.
        for (const int number : {1, 2, 4, 5, 7}) {
            const QWidget* button = nav->buttonFor(window->toolbarButton(number));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << number;
            EXPECT_TRUE(nav->rect().contains(button->geometry())) << number;
        }
        // Every visible tool button must carry an action, so no overflow button is shown.
        for (const QToolButton* shown : nav->findChildren<QToolButton*>()) {
            if (shown->isVisible()) {
                EXPECT_NE(shown->defaultAction(), nullptr) << "an overflow button";
            }
        }
        // The address toolbar starts where the navigation toolbar ends, and B is the sum of their
        // heights; the view and the list both start 2 below B.
        EXPECT_EQ(window->controls().addressToolbar->y(), nav->height());
        const app::layout::Frame f = app::apply::frame(*window);
        EXPECT_EQ(f.addressBottom, nav->height() + window->controls().addressToolbar->height());
        EXPECT_EQ(window->webViewWidget()->y(), f.addressBottom + 2);
        EXPECT_EQ(window->controls().favouritesList->y(), f.addressBottom + 2);
    }
}

// A left press drags the window from the bare background, the two labels and the progress
// bar; not from the toolbars or the status bar, whose unused presses also reach the
// background they lie on.
TEST_F(WindowTest, TheWindowIsDraggedOnlyFromItsBackgroundLabelsAndProgressBar)
{
    window->show();
    QCoreApplication::processEvents();
    QWidget* area = window->controls().clientArea;
    // A point of the control that no other control covers.
    auto bareOf = [area](QWidget* control) {
        const QRect r = control->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (area->childAt(QPoint(x, y)) == control)
                    return std::optional<QPoint>(QPoint(x, y));
        return std::optional<QPoint>();
    };
    const QWidget* view = window->webViewWidget();
    // Two pixels left of the view falls in the 4-pixel gap between the list, which ends at 194,
    // and the view at 198, where no control lies.
    const QPoint background(view->x() - 2, view->y() + 10);  // between the panel and the view
    ASSERT_EQ(area->childAt(background), nullptr);
    EXPECT_TRUE(window->movesWindowAt(background));
    const struct {
        QWidget* control;
        bool moves;
    } cases[] = {
        {window->controls().addressLabel, true},        {window->controls().sloganLabel, true},     {window->controls().progressBar, true},
        {window->controls().navigationToolbar, false},  {window->controls().addressToolbar, false}, {window->controls().statusBar, false},
        {window->controls().favouritesList, false},     {window->controls().goButton, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        const std::optional<QPoint> at = bareOf(c.control);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(window->movesWindowAt(*at), c.moves);
    }
    // The status bar's text and the toolbar's buttons are parts of their bars.
    const QRect status = window->controls().statusBar->geometry();
    // A point 40 into the status bar lies on its text label, which must not start a drag either.
    EXPECT_FALSE(window->movesWindowAt(QPoint(status.left() + 40, status.center().y())));
    const QWidget* back = static_cast<app::WrappingToolBar*>(window->controls().navigationToolbar)->buttonFor(window->toolbarButton(1));
    EXPECT_FALSE(window->movesWindowAt(back->geometry().center()));
}

}  // namespace
