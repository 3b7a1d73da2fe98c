/*
 * Provides the find bar. Typing, Enter, the next and previous buttons and Esc each pass the
 * field's text and a direction to the engine through m_find. The engine's answer comes back
 * through showResult(), and matchText() turns it into the count shown. Closing sends an empty
 * text, which ends the engine's search, then hides the bar and hands focus back through the closed
 * callback.
 */
#include "browsing/page/findbar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace browsing::page {

FindBar::FindBar(Find engineFind, std::function<void()> closed, QWidget* parent)
    : QWidget(parent), m_find(std::move(engineFind)), m_closed(std::move(closed))
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("查找(&F)："), this);
    m_field = new QLineEdit(this);
    m_field->setMaximumWidth(260);
    label->setBuddy(m_field);
    auto* previous = new QPushButton(QStringLiteral("上一个(&P)"), this);
    auto* next = new QPushButton(QStringLiteral("下一个(&N)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    m_count = new QLabel(this);
    for (QPushButton* button : {previous, next, close}) {
        // Without auto-default, Enter in the field cannot press a button. With tab-only focus,
        // clicking a button leaves the keyboard in the field.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_count);
    layout->addStretch();
    layout->addWidget(close);

    QObject::connect(m_field, &QLineEdit::textEdited, this, [this] { find(false); });
    QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Shift is read at the moment Enter is pressed: Shift+Enter searches backward.
        find(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    QObject::connect(previous, &QPushButton::clicked, this, [this] { find(true); });
    QObject::connect(next, &QPushButton::clicked, this, [this] { find(false); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { closeBar(); });
    hide();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::showResult(int active, int total)
{
    // An answer that arrives after the bar has closed is dropped.
    if (isVisible())
        m_count->setText(matchText(!m_field->text().isEmpty(), active, total));
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeBar();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::find(bool backward)
{
    const QString text = m_field->text();
    // An empty field clears the count, because the empty text sent next ends the search and no
    // answer follows.
    if (text.isEmpty())
        m_count->clear();
    m_find(text, backward);
}

void FindBar::closeBar()
{
    // Ends the engine's search and its highlighting before the bar hides.
    m_find(QString(), false);
    m_count->clear();
    hide();
    if (m_closed)
        m_closed();
}

QString matchText(bool searched, int active, int total)
{
    // No count is shown before any text has been searched.
    if (!searched)
        return {};
    if (total <= 0)
        return QStringLiteral("找不到");
    return QStringLiteral("第 %1 个，共 %2 个").arg(active).arg(total);
}

}  // namespace browsing::page
