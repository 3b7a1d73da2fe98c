#pragma once
// Find in page: a bar below the page with the text, next, previous and the count of
// matches. Esc closes it (and stays with it: it never reaches the main window).

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace browsing::page {

class FindBar : public QWidget {
public:
    // Asks the engine to find `text` (backward or forward; an empty text ends the search);
    // the engine answers through showResult().
    using Find = std::function<void(const QString& text, bool backward)>;

    // `closed` runs when the bar closes, to hand the keyboard back to the page.
    FindBar(Find find, std::function<void()> closed, QWidget* parent);

    void open();
    // The engine's answer: the active match (1-based) and the number of matches.
    void showResult(int active, int total);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void find(bool backward);
    void closeBar();

    Find m_find;
    std::function<void()> m_closed;
    QLineEdit* m_field = nullptr;
    QLabel* m_count = nullptr;
};

// The count shown for a search: "第 2 个，共 5 个", "找不到", or nothing before a search.
QString matchText(bool searched, int active, int total);

}  // namespace browsing::page
