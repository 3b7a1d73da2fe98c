#include "app/apply.h"

#include "app/controls.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "browsing/navigation.h"
#include "browsing/status.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace app::apply {

QStringList history(const QComboBox& addressBox)
{
    QStringList entries;
    entries.reserve(addressBox.count());
    for (int i = 0; i < addressBox.count(); ++i)
        entries.append(addressBox.itemText(i));
    return entries;
}

void setHistory(QComboBox& addressBox, const QStringList& entries)
{
    const QString shown = addressBox.currentText();
    const QStringList items = history(addressBox);
    if (!entries.isEmpty() && entries.mid(1) == items.mid(0, entries.size() - 1)) {
        // The usual change, one entry on top and perhaps one off the end, is made as just that.
        addressBox.insertItem(0, entries.first());
        while (addressBox.count() > entries.size())
            addressBox.removeItem(addressBox.count() - 1);
    } else if (entries != items) {
        addressBox.clear();
        addressBox.addItems(entries);
    }
    if (addressBox.currentText() != shown)
        addressBox.setEditText(shown);
}

void navigation(MainWindow& window, const browsing::Navigation& navigation)
{
    window.webView().navigate(navigation.address);
    if (navigation.history)
        setHistory(*window.addressBox, *navigation.history);
}

void goAction(MainWindow& window)
{
    navigation(window, browsing::goAction(window.addressBox->currentText(), history(*window.addressBox)));
}

void status(MainWindow& window, const browsing::status::Change& change)
{
    QProgressBar* bar = window.progressBar;
    if (change.progressVisible == true)
        bar->setVisible(true);
    if (change.progressValue)
        bar->setValue(*change.progressValue);
    for (const QString& text : change.statusTexts)
        window.statusBar->setText(text);
    if (change.progressVisible == false)
        bar->setVisible(false);
    if (change.caption)
        window.setWindowTitle(*change.caption);
    if (change.addressText)
        window.addressBox->setEditText(*change.addressText);
}

void places(MainWindow& window, const layout::Rectangles& places)
{
    window.favouritesList->setGeometry(places.favouritesList);
    window.webViewWidget()->setGeometry(places.webView);
    window.goButton->setGeometry(places.goButton);
    window.addressBox->setGeometry(places.addressBox);
    window.progressBar->setGeometry(places.progressBar);
}

}  // namespace app::apply
