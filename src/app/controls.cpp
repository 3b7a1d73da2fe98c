#include "app/controls.h"

#include "app/pictures.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QAbstractItemView>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// The status bar's one part: the icon, then the text. Placed by hand rather than by a
// layout: a label in a layout asks the whole status bar to be laid out and painted again
// at every change of its text, and while a page loads the text changes many times.
class StatusPart : public QWidget {
public:
    StatusPart(QLabel* icon, QLabel* text, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_text(text), m_iconWidth(icon->sizeHint().width())
    {
        icon->setParent(this);
        text->setParent(this);
        m_hint = QSize(kMargin + m_iconWidth + kSpacing + kMargin,
                       std::max(icon->sizeHint().height(), text->fontMetrics().height()));
    }

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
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

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    auto* icon = new QLabel;
    icon->setPixmap(pictures::webPageIcon().pixmap(16, 15));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("状态条1.部分0"));
    m_text->setTextFormat(Qt::PlainText);
    addWidget(new StatusPart(icon, m_text, this), 1);
    setSizeGripEnabled(true);
}

void StatusBar::setText(const QString& text) { m_text->setText(text); }
QString StatusBar::text() const { return m_text->text(); }

SaveDialogControl::SaveDialogControl(QWidget* window) : QObject(window), m_window(window) {}

QFileDialog& SaveDialogControl::dialog()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_window);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    }
    return *m_dialog;
}

AddressBox::AddressBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::textActivated, this, [this] {
        if (std::exchange(m_popupOpen, false))
            Q_EMIT chosenFromList();
    });
}

void AddressBox::showPopup()
{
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
        if (data && (data->hasText() || data->hasUrls() || data->hasFormat(QStringLiteral("text/x-moz-url"))))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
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
