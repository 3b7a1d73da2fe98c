#pragma once
// The window's own small controls that Qt has no ready equivalent for.

#include <QComboBox>
#include <QMimeData>
#include <QObject>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>
#include <vector>

class QFileDialog;
class QLabel;
class QWidget;

namespace app {

// A status bar with one part spanning the whole bar: a small web-page icon, then the text.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent);
    void setText(const QString& text);
    QString text() const;

private:
    QLabel* m_text;
};

// The window's common dialog control: the save dialog is made when it is first used (and
// then kept, with what the user chose), not at start-up, where it cost the window's thread
// 25-35 ms for a dialog most runs never open.
class SaveDialogControl : public QObject {
public:
    explicit SaveDialogControl(QWidget* window);
    QFileDialog& dialog();
    bool made() const { return m_dialog != nullptr; }

private:
    QWidget* m_window;
    QFileDialog* m_dialog = nullptr;
};

// A toolbar whose buttons wrap into further rows when the bar is too narrow for one, as a
// wrapping toolbar does, instead of hiding the last ones behind an overflow button. Its
// height for a width (heightForWidth) is what docking gives it. The buttons are placed
// here, not by QToolBar's own layout, which knows no wrapping.
class WrappingToolBar : public QToolBar {
public:
    explicit WrappingToolBar(QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The button (or separator) showing an action.
    QWidget* buttonFor(const QAction* action) const;

protected:
    void actionEvent(QActionEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int margin() const;
    // Each shown button's place at the given width.
    std::vector<std::pair<QWidget*, QRect>> places(int width) const;
    void placeButtons();

    std::vector<std::pair<QAction*, QWidget*>> m_buttons;
};

// The favourites list. A press on its empty part clears the selection, as a list view's
// does: a selection left there would be what a later "删除(&D)" removes.
class FavouritesList : public QTreeWidget {
public:
    explicit FavouritesList(QWidget* parent) : QTreeWidget(parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The address box. Qt reports a "choice" also when Enter or leaving the field matches the
// typed text to an entry; only a choice made in the drop-down list counts here.
class AddressBox : public QComboBox {
    Q_OBJECT
public:
    explicit AddressBox(QWidget* parent);
    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void chosenFromList();

private:
    bool m_popupOpen = false;
};

// The drop registration of the address box: once attached, a drop of plain text or a link
// onto the box raises `dropped` with the data. It never shows.
class DropTarget : public QObject {
    Q_OBJECT
public:
    explicit DropTarget(QObject* parent);
    void attach(QWidget* target);
    QWidget* target() const { return m_target; }

Q_SIGNALS:
    void dropped(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_target = nullptr;
};

}  // namespace app
