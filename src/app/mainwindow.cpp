#include "app/mainwindow.h"

#include "app/controls.h"
#include "app/layout.h"
#include "app/pictures.h"
#include "common/lifecycle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <span>

namespace app {
namespace {

void place(QWidget* widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, layout::clampSize(w), layout::clampSize(h));
}

template <class T>
T* named(T* object, const char* objectName)
{
    object->setObjectName(QString::fromUtf8(objectName));
    return object;
}

// A control's object name, and the name a screen reader says: its role, as a user calls it.
template <class T>
T* named(T* widget, const char* objectName, const char* accessibleName)
{
    widget->setAccessibleName(QString::fromUtf8(accessibleName));
    return named(widget, objectName);
}

}  // namespace

MainWindow::MainWindow(const browsing::WebViewFactory& webViewFactory)
{
    setObjectName(QStringLiteral("启动窗口"));
    setWindowTitle(QStringLiteral("Sorvane浏览器"));
    setWindowIcon(pictures::programIcon());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    buildMenus();
    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("客户区"));
    buildControls(webViewFactory);

    resize(kDesignedWidth, kDesignedHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    dockBars();
    // Accelerators, the toolbar's missing tooltips and the free move are decided before any
    // control sees the event.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The view's widget is a child of the client area; let the view own its teardown first.
    m_webView->setEvents(nullptr);
    m_webView.reset();
}

void MainWindow::buildMenus()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("菜单栏"));
    menuBar->setNativeMenuBar(false);

    const std::span<const CommandRow> rows = commands();
    m_items.assign(rows.size(), nullptr);
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CommandRow& row = rows[i];
        if (row.menu || row.popup) {
            if (row.menu) {
                menu = menuBar->addMenu(QString::fromUtf8(row.menu));
            } else {
                // The favourites context menu comes first, then the tray menu.
                menu = new QMenu(QString::fromUtf8(row.popup), this);
                (favouritesMenu ? trayMenu : favouritesMenu) = menu;
            }
            submenu = nullptr;
            continue;
        }
        if (row.submenu) {
            submenu = menu->addMenu(QString::fromUtf8(row.submenu));
            continue;
        }
        if (!row.itemText())
            continue;  // on the toolbar only
        QMenu* into = row.subitem ? submenu : menu;
        if (row.item)
            submenu = nullptr;
        const QString text = QString::fromUtf8(row.itemText());
        if (text == u"-") {
            into->addSeparator();
            continue;
        }
        QAction* action = into->addAction(text);
        action->setEnabled(!(row.state & Disabled));
        action->setCheckable(row.state & Checkable);
        action->setChecked(row.state & Checked);
        if (*row.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
            m_accelerators.append(action);
        }
        m_items[i] = action;
    }
}

void MainWindow::buildControls(const browsing::WebViewFactory& webViewFactory)
{
    QWidget* const area = clientArea;

    // Invisible parts first; then the controls from the back of the stacking order to the
    // front, so that each is drawn over the ones created before it.
    timer = named(new QTimer(this), "时钟1");
    timer->setInterval(0);
    saveDialog = named(new SaveDialogControl(this), "通用对话框1");
    dropTarget = named(new DropTarget(this), "拖放对象1");

    navigationToolbar = named(new WrappingToolBar(area), "工具条1", "导航工具栏");
    buildNavigationToolbar();

    addressToolbar = named(new QToolBar(area), "工具条2", "地址工具栏");
    addressToolbar->setMovable(false);
    addressToolbar->setFloatable(false);

    addressBox = named(new AddressBox(area), "组合框1", "地址栏");
    addressBox->setEditable(true);
    // No length limit: a line edit would cut a long address at 32,767 characters.
    addressBox->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // Screen readers name an editable combo box by its text; its field carries the role's name.
    addressBox->lineEdit()->setAccessibleName(QStringLiteral("地址栏"));
    addressBox->setInsertPolicy(QComboBox::NoInsert);
    addressBox->setDuplicatesEnabled(true);
    addressBox->setCompleter(nullptr);
    addressBox->setMaxCount(std::numeric_limits<int>::max());
    place(addressBox, 69, 50, 774, 20);

    m_webView = browsing::createWebView(webViewFactory, area);
    QWidget* view = m_webView->widget();
    view->setObjectName(QStringLiteral("超文本浏览框1"));
    view->setAccessibleName(QStringLiteral("网页"));
    if (QWidget* focus = view->focusProxy())  // the part that takes the focus is what a reader announces
        focus->setAccessibleName(view->accessibleName());
    place(view, 198, 73, 748, 372);

    statusBar = named(new StatusBar(area), "状态条1", "状态栏");

    favouritesList = named(new FavouritesList(area), "超级列表框1", "收藏夹列表");
    favouritesList->setColumnCount(1);
    favouritesList->setHeaderLabels({QStringLiteral("收藏夹")});
    favouritesList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    favouritesList->setColumnWidth(0, 190);
    favouritesList->header()->setSectionsClickable(false);
    favouritesList->header()->setStretchLastSection(false);
    favouritesList->setRootIsDecorated(false);
    favouritesList->setItemsExpandable(false);
    favouritesList->setSelectionBehavior(QAbstractItemView::SelectRows);
    favouritesList->setSelectionMode(QAbstractItemView::SingleSelection);
    favouritesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    favouritesList->setSortingEnabled(false);
    favouritesList->setIconSize(QSize(16, 15));
    favouritesList->setFrameShadow(QFrame::Sunken);
    favouritesList->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        // The selection is not shown while the list lacks the focus.
        QPalette p = favouritesList->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
        favouritesList->setPalette(p);
    }
    place(favouritesList, 0, 73, 194, 372);

    panelCloseButton = named(new QPushButton(QStringLiteral("X"), area), "超级按钮1", "关闭收藏夹");
    panelCloseButton->setAutoDefault(false);
    place(panelCloseButton, 177, 77, 14, 13);

    goButton = named(new QPushButton(pictures::goArrow(), QStringLiteral("转到"), area), "超级按钮2", "转到");
    goButton->setAutoDefault(false);
    place(goButton, 865, 49, 72, 22);

    progressBar = named(new QProgressBar(area), "进度条1", "网页加载进度");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setProperty("segmented", true);
    place(progressBar, 208, 429, 711, 14);

    const QPixmap strip = pictures::labelStrip();
    auto stripBackground = [&strip](QLabel* label) {
        QPalette p = label->palette();
        p.setBrush(QPalette::Window, QBrush(strip));
        label->setPalette(p);
        label->setAutoFillBackground(true);
    };

    addressLabel = named(new QLabel(QStringLiteral("地址(D)："), area), "标签1", "地址标签");
    stripBackground(addressLabel);
    place(addressLabel, 12, 54, 50, 11);

    sloganLabel = named(new QLabel(QStringLiteral("不是每一款浏览器都是这样！"), area), "标签2", "标语");
    QFont slogan(QStringLiteral("MingLiU"));
    slogan.setBold(true);
    slogan.setPixelSize(12);
    sloganLabel->setFont(slogan);
    sloganLabel->setEnabled(false);
    stripBackground(sloganLabel);
    place(sloganLabel, 688, 9, 168, 23);

    opacitySlider = named(new QSlider(Qt::Horizontal, area), "滑块条1", "窗口透明度");
    opacitySlider->setRange(50, 255);
    opacitySlider->setValue(255);
    opacitySlider->setPageStep(5);
    opacitySlider->setSingleStep(1);
    opacitySlider->setTickInterval(1);
    opacitySlider->setTickPosition(QSlider::TicksBelow);
    place(opacitySlider, 400, 8, 288, 32);

    searchBox = named(new QLineEdit(area), "编辑框1", "搜索框");
    place(searchBox, 856, 8, 128, 24);

    searchButton = named(new QPushButton(QStringLiteral("百度一下"), area), "按钮1", "搜索");
    searchButton->setAutoDefault(false);
    searchButton->setDefault(false);
    place(searchButton, 984, 8, 64, 24);

    for (QWidget* w : {static_cast<QWidget*>(addressBox), static_cast<QWidget*>(searchBox)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        w->setPalette(p);
    }
}

void MainWindow::buildNavigationToolbar()
{
    QToolBar* bar = navigationToolbar;
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setFocusPolicy(Qt::NoFocus);

    m_toolbarButtons = {bar->addSeparator()};
    for (int number = 1; const CommandRow* row = toolbarCommand(number); ++number) {
        const ToolbarButton& button = row->button;
        QAction* action = bar->addAction(pictures::toolbarButton(button.picture), QString::fromUtf8(button.text));
        action->setEnabled(!(button.state & Disabled));
        action->setVisible(!(button.state & Hidden));
        m_toolbarButtons.push_back(action);
        connect(action, &QAction::triggered, this, [this, number] { Q_EMIT toolbarButtonClicked(number); });
    }
}

QWidget* MainWindow::webViewWidget() const { return m_webView->widget(); }

void MainWindow::setViewEvents(std::unique_ptr<browsing::WebViewEvents> events)
{
    m_viewEvents = std::move(events);
    m_webView->setEvents(m_viewEvents.get());
}

QAction* MainWindow::itemOf(const CommandRow& row) const
{
    return m_items.at(static_cast<size_t>(&row - commands().data()));
}

QAction* MainWindow::item(Item role) const
{
    const std::span<const CommandRow> rows = commands();
    const auto row = std::find_if(rows.begin(), rows.end(), [role](const CommandRow& r) { return r.role == role; });
    return itemOf(*row);
}

QAction* MainWindow::item(browsing::Command command) const
{
    const std::span<const CommandRow> rows = commands();
    const auto row = std::find_if(rows.begin(), rows.end(), [command](const CommandRow& r) { return r.engine == command; });
    return row == rows.end() ? nullptr : itemOf(*row);
}

QList<QAction*> MainWindow::textSizeItems() const
{
    return {item(Item::TextSize0), item(Item::TextSize1), item(Item::TextSize2), item(Item::TextSize3),
            item(Item::TextSize4)};
}

const QIcon& MainWindow::favouriteIcon() const
{
    static const QIcon icon = pictures::webPageIcon();
    return icon;
}

int MainWindow::outerWidth() const { return frameGeometry().width(); }
int MainWindow::outerHeight() const { return frameGeometry().height(); }

void MainWindow::dockBars()
{
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    clientArea->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));

    const int w = clientArea->width();
    // The navigation toolbar wraps its buttons into as many rows as the width needs; the
    // address toolbar, and with it B of the layout, lies below them.
    const int navigationHeight = navigationToolbar->heightForWidth(w);
    navigationToolbar->setGeometry(0, 0, w, navigationHeight);
    const int addressHeight = std::max(addressToolbar->sizeHint().height(), 28);
    addressToolbar->setGeometry(0, navigationHeight, w, addressHeight);
    const int statusHeight = statusBar->sizeHint().height();
    statusBar->setGeometry(0, clientArea->height() - statusHeight, w, statusHeight);
}

void MainWindow::raiseStartEvents()
{
    Q_EMIT created();
    dockBars();
    Q_EMIT sizeChanged();
}

void MainWindow::requestClose()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dockBars();
    Q_EMIT sizeChanged();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitOuterSize();
}

// The designed size is the outer size, frame and caption included; the frame is known only
// once the window manager has framed the window. Until the user resizes the window it is
// fitted once, keeping it centred.
void MainWindow::fitOuterSize()
{
    if (m_outerSizeFitted || !isVisible())
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    m_outerSizeFitted = true;
    if (size() != QSize(kDesignedWidth, kDesignedHeight))
        return;
    resize(kDesignedWidth - frame.width(), kDesignedHeight - frame.height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QRect(QPoint(), QSize(kDesignedWidth, kDesignedHeight)).center());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing can refuse the close; the about-to-be-destroyed handler runs once, while every
    // control still holds its contents.
    if (!m_destroyingRaised && lifecycle::handlersOpen()) {
        m_destroyingRaised = true;
        Q_EMIT destroying();
    }
    lifecycle::setStage(lifecycle::Stage::Ending);
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches here only when the focused control did not take it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return takeAccelerator(event);
    case QEvent::ToolTip:
        return watched->parent() == navigationToolbar;
    case QEvent::MouseButtonPress:
        return startMove(watched, event);
    default:
        return false;
    }
}

// The menu bar's accelerators come before any control, the web view included: a control
// that would claim the key for itself is not asked.
bool MainWindow::takeAccelerator(QEvent* event)
{
    if (!isActiveWindow())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : std::as_const(m_accelerators)) {
        if (action->shortcut() == pressed) {
            event->ignore();
            return true;
        }
    }
    return false;
}

bool MainWindow::movesWindowAt(const QPoint& clientPos) const
{
    // A press that a toolbar or the status bar leaves unused reaches the client area too:
    // what counts is the control under the pointer.
    const QWidget* under = clientArea->childAt(clientPos);
    return under == nullptr || under == addressLabel || under == sloganLabel || under == progressBar;
}

// Pressing the left button on the bare background, a label or the progress bar drags the
// window, as its title bar would.
bool MainWindow::startMove(QObject* watched, QEvent* event)
{
    if (watched != clientArea && watched != addressLabel && watched != sloganLabel && watched != progressBar)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton || !movesWindowAt(clientArea->mapFromGlobal(press->globalPosition().toPoint())))
        return false;
    if (QWindow* handle = windowHandle())
        handle->startSystemMove();
    return true;
}

}  // namespace app
