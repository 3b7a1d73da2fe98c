/*
 * Implements the window's hand-made controls: a status bar part placed without a layout, a toolbar
 * that makes its own buttons and wraps them into rows, a file dialog made on first use, a
 * favourites list and address box with adjusted mouse and choice handling, and a drop filter for
 * the address box. In the toolbar, m_buttons keeps the actions' widgets in action order. Both
 * heightForWidth and placeButtons go through places() on that list, so the height reported to
 * docking and the positions the buttons get always come from the same computation.
 */
#include "app/controls.h"

#include "app/pictures.h"

#include <QActionEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// The status bar's one part: the icon, then the text. Placed by hand rather than by a
// layout: a label in a layout asks the whole status bar to be laid out and painted again
// at every change of its text, and while a page loads the text changes many times.
class StatusPart : public QWidget {
public:
    // Both labels are reparented to the part and are deleted with it. The icon's width is read
    // once, here, so its pixmap must already be set when the part is made.
    StatusPart(QLabel* icon, QLabel* text, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_text(text), m_iconWidth(icon->sizeHint().width())
    {
        icon->setParent(this);
        text->setParent(this);
        // The hint's width covers only the margins, the icon and the spacing, not the text; the
        // text gets whatever the bar gives. For a 16-pixel icon the width is 2+16+4+2 = 24, and
        // the height is the taller of the icon and one text line.
        m_hint = QSize(kMargin + m_iconWidth + kSpacing + kMargin,
                       std::max(icon->sizeHint().height(), text->fontMetrics().height()));
    }

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // For a part 100 pixels wide with a 16-pixel icon, the text starts at x = 2+16+4 = 22 and
        // is 100-22-2 = 76 wide. A part narrower than the icon gives the text a width of 0, never
        // a negative one.
        m_icon->setGeometry(kMargin, 0, m_iconWidth, height());
        const int textX = kMargin + m_iconWidth + kSpacing;
        m_text->setGeometry(textX, 0, std::max(0, width() - textX - kMargin), height());
    }

private:
    static constexpr int kMargin = 2;
    static constexpr int kSpacing = 4;
    QLabel* m_icon;
    QLabel* m_text;
    int m_iconWidth;
    QSize m_hint;
};

// A toolbar separator, drawn by the style as QToolBar draws its own.
class ToolBarSeparator : public QWidget {
public:
    explicit ToolBarSeparator(QToolBar* bar) : QWidget(bar), m_bar(bar) {}

    QSize sizeHint() const override
    {
        QStyleOption option;
        option.initFrom(this);
        // The bar is passed to the style so that the separator's extent matches the one QToolBar
        // would use for its own separators.
        const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, m_bar);
        return {extent, extent};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // Marks the bar as horizontal, which is the orientation this toolbar lays its rows out in.
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, m_bar);
    }

private:
    QToolBar* m_bar;
};

}  // namespace

WrappingToolBar::WrappingToolBar(QWidget* parent) : QToolBar(parent) {}

QWidget* WrappingToolBar::buttonFor(const QAction* action) const
{
    for (const auto& [a, button] : m_buttons)
        if (a == action)
            return button;
    return nullptr;
}

// The base class's handler is not called. The widgets made here are the only ones the bar shows,
// and placeButtons runs after every action event, including a change to an action's visibility,
// which falls through to the default case.
void WrappingToolBar::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded: {
        QWidget* widget;
        if (action->isSeparator()) {
            widget = new ToolBarSeparator(this);
        } else {
            auto* button = new QToolButton(this);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(iconSize());
            button->setToolButtonStyle(toolButtonStyle());
            button->setDefaultAction(action);
            // Buttons made earlier follow later changes to the bar's icon size and button style.
            connect(this, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
            connect(this, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
            widget = button;
        }
        // A new widget goes before the widget of the action it is inserted before; when that
        // action is not found, the new widget is appended.
        auto at = m_buttons.end();
        if (event->before())
            for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
                if (it->first == event->before())
                    at = it;
        m_buttons.insert(at, {action, widget});
        break;
    }
    case QEvent::ActionRemoved:
        for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
            if (it->first == action) {
                // The widget is deleted along with its entry; removing an action that has no entry
                // changes nothing.
                delete it->second;
                m_buttons.erase(it);
                break;
            }
        break;
    default:
        break;
    }
    placeButtons();
}

int WrappingToolBar::margin() const
{
    QStyleOptionToolBar option;
    initStyleOption(&option);
    // The margin on each side is the item margin plus the frame width.
    return style()->pixelMetric(QStyle::PM_ToolBarItemMargin, &option, this)
           + style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, &option, this);
}

std::vector<std::pair<QWidget*, QRect>> WrappingToolBar::places(int width) const
{
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const int margin = this->margin();
    const int spacing = style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, &option, this);

    // Every row has the height of the tallest visible button, and separators are stretched to that
    // height. Hidden actions get no place, so placeButtons hides their widgets.
    int rowHeight = 0;
    for (const auto& [action, widget] : m_buttons)
        if (action->isVisible() && !action->isSeparator())
            rowHeight = std::max(rowHeight, widget->sizeHint().height());

    std::vector<std::pair<QWidget*, QRect>> placed;
    int x = margin;
    int y = margin;
    for (const auto& [action, widget] : m_buttons) {
        if (!action->isVisible())
            continue;
        const int w = widget->sizeHint().width();
        // A button that does not fit goes to the start of the next row; a row holds at
        // least one button, however narrow the bar.
        if (x > margin && x + w > width - margin) {
            x = margin;
            y += rowHeight + spacing;
        }
        placed.emplace_back(widget, QRect(x, y, w, rowHeight));
        x += w + spacing;
    }
    return placed;
}

int WrappingToolBar::heightForWidth(int width) const
{
    const auto placed = places(width);
    if (placed.empty())
        return sizeHint().height();
    // QRect::bottom() is top+height-1, so +1 gives the last row's lower edge, and the margin below
    // is added to it. With no visible button the bar falls back to its base size hint's height.
    return placed.back().second.bottom() + 1 + margin();
}

void WrappingToolBar::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    placeButtons();
}

void WrappingToolBar::placeButtons()
{
    // Every widget is either placed and shown or left out and hidden, so the visibility of a
    // widget always matches the result of places().
    const auto placed = places(width());
    for (const auto& [action, widget] : m_buttons) {
        const auto at = std::find_if(placed.begin(), placed.end(), [w = widget](const auto& p) { return p.first == w; });
        if (at != placed.end())
            widget->setGeometry(at->second);
        widget->setVisible(at != placed.end());
    }
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    auto* icon = new QLabel;
    // The pixmap is set before the StatusPart is made, because the part takes its width from the
    // icon's size hint in its constructor.
    icon->setPixmap(pictures::webPageIcon().pixmap(16, 15));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("状态条1.部分0"));
    // Plain text, so markup in a status text is shown as written rather than rendered.
    m_text->setTextFormat(Qt::PlainText);
    // A stretch of 1 lets the single part take the whole width of the bar.
    addWidget(new StatusPart(icon, m_text, this), 1);
    setSizeGripEnabled(true);
}

void StatusBar::setText(const QString& text) { m_text->setText(text); }
QString StatusBar::text() const { return m_text->text(); }

SaveDialogControl::SaveDialogControl(QWidget* window) : QObject(window), m_window(window) {}

QFileDialog& SaveDialogControl::dialog()
{
    if (!m_dialog) {
        // The dialog's parent is the window, so the window owns it. Because it is made once and
        // kept, the user's last folder and choices carry over to the next use.
        m_dialog = new QFileDialog(m_window);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    }
    return *m_dialog;
}

void FavouritesList::mousePressEvent(QMouseEvent* event)
{
    // Selection and current item are cleared before the base class sees the press, so a press on
    // the empty area leaves no row selected for "删除(&D)" to act on.
    if (!indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    QTreeWidget::mousePressEvent(event);
}

AddressBox::AddressBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::textActivated, this, [this] {
        // textActivated also fires when Enter or leaving the field matches the typed text to an
        // entry. The signal is emitted only while the list is known to be open, and the exchange
        // resets the flag so that one choice gives one signal.
        if (std::exchange(m_popupOpen, false))
            Q_EMIT chosenFromList();
    });
}

void AddressBox::showPopup()
{
    // The flag is set before the base class opens the list, so a choice made in the list always
    // sees it.
    m_popupOpen = true;
    QComboBox::showPopup();
}

void AddressBox::hidePopup()
{
    QComboBox::hidePopup();
    // The choice is reported right after the list closes.
    QTimer::singleShot(0, this, [this] { m_popupOpen = m_popupOpen && view()->isVisible(); });
}

DropTarget::DropTarget(QObject* parent) : QObject(parent) {}

void DropTarget::attach(QWidget* target)
{
    // A DropTarget serves a single widget: a second attach, or a null target, is ignored.
    if (m_target || !target)
        return;
    m_target = target;
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QMimeData* data = drag->mimeData();
        // Enter and move both decide on the data, so a move cannot undo the acceptance given on
        // enter. Returning true keeps the box's own drag handling out, for drops it accepts and
        // for drops it ignores.
        if (data && (data->hasText() || data->hasUrls() || data->hasFormat(QStringLiteral("text/x-moz-url"))))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drop is accepted even when it carries no data, but the signal is raised only when
        // data is present.
        drop->acceptProposedAction();
        if (drop->mimeData())
            Q_EMIT dropped(*drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}

}  // namespace app
