#pragma once
// The main window: every control of the program at its designed place, the navigation
// toolbar, the menu bar and the two popup menus that the menu bar leaves out. Behaviour
// lives elsewhere: wiring.cpp connects it, apply.cpp puts what the decisions return on the
// controls, which only those adapters (and tests) reach, through controls(). Besides
// declaring and docking, the class keeps what a window does by itself: it closes on an Esc
// no control took, takes the menu bar's accelerators before any control, starts a move of
// the window on a press on its bare background, labels or progress bar, drops the
// navigation toolbar's tooltips, and fits its outer size to the designed one once the frame
// is known.

#include "app/commands.h"
#include "browsing/webview.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace app {

class AddressBox;
class DropTarget;
class SaveDialogControl;
class StatusBar;

// Every control, by role.
struct Controls {
    QPushButton* searchButton = nullptr;      // 按钮1
    QLineEdit* searchBox = nullptr;           // 编辑框1
    QSlider* opacitySlider = nullptr;         // 滑块条1
    QLabel* sloganLabel = nullptr;            // 标签2
    QLabel* addressLabel = nullptr;           // 标签1
    QProgressBar* progressBar = nullptr;      // 进度条1
    QPushButton* goButton = nullptr;          // 超级按钮2
    QPushButton* panelCloseButton = nullptr;  // 超级按钮1
    QTreeWidget* favouritesList = nullptr;    // 超级列表框1
    StatusBar* statusBar = nullptr;           // 状态条1
    AddressBox* addressBox = nullptr;         // 组合框1
    QToolBar* addressToolbar = nullptr;       // 工具条2
    QToolBar* navigationToolbar = nullptr;    // 工具条1
    DropTarget* dropTarget = nullptr;         // 拖放对象1
    SaveDialogControl* saveDialog = nullptr;  // 通用对话框1
    QTimer* timer = nullptr;                  // 时钟1

    QMenuBar* menuBar = nullptr;
    QWidget* clientArea = nullptr;    // below the menu bar; every control is its child
    QMenu* favouritesMenu = nullptr;  // "菜单", popup only
    QMenu* trayMenu = nullptr;        // "托盘菜单", popup only
};

class MainWindow : public QWidget, private Controls {
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 1061;
    static constexpr int kDesignedHeight = 514;

    explicit MainWindow(const browsing::WebViewFactory& webViewFactory);
    ~MainWindow() override;

    // The controls, for the adapters that apply the decisions and for tests.
    const Controls& controls() const { return *this; }

    std::optional<QString> startPage;  // from the command line: opened instead of the home page

    browsing::WebView& webView() const { return *m_webView; }  // 超文本浏览框1
    QWidget* webViewWidget() const;
    // The handlers of the web view's events; the window keeps them as long as the view.
    void setViewEvents(std::unique_ptr<browsing::WebViewEvents> events);

    // The navigation toolbar's buttons by number, the separator (0) included.
    QAction* toolbarButton(int number) const { return m_toolbarButtons.at(static_cast<size_t>(number)); }
    // The menu item of a command row; nullptr for a row that makes none.
    QAction* itemOf(const CommandRow& row) const;
    QAction* item(Item role) const;
    QAction* item(browsing::Command command) const;
    QList<QAction*> textSizeItems() const;

    // The small-icon list of the favourites panel: image 0.
    const QIcon& favouriteIcon() const;

    // The outer width and height, frame included (equal to the inner size while no frame is known).
    int outerWidth() const;
    int outerHeight() const;

    // Places the menu bar and the client area, then docks the two toolbars at the top and the
    // status bar at the bottom of the client area.
    void dockBars();

    // Asks for the window to be destroyed once the event loop gets there ("退出(&Q)").
    void requestClose();

    // Raises the created and size-changed events once each, as the start does before the
    // first show.
    void raiseStartEvents();

    // Whether a left press at this point of the client area drags the window: on the bare
    // background, either label or the progress bar, not on a toolbar or the status bar.
    bool movesWindowAt(const QPoint& clientPos) const;

Q_SIGNALS:
    void created();
    void sizeChanged();
    void destroying();
    void toolbarButtonClicked(int number);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(const browsing::WebViewFactory& webViewFactory);
    void buildNavigationToolbar();
    void buildMenus();
    bool startMove(QObject* watched, QEvent* event);
    bool takeAccelerator(QEvent* event);
    void fitOuterSize();

    std::unique_ptr<browsing::WebViewEvents> m_viewEvents;
    std::unique_ptr<browsing::WebView> m_webView;
    std::vector<QAction*> m_toolbarButtons;  // by number
    std::vector<QAction*> m_items;           // by row of commands()
    QList<QAction*> m_accelerators;
    bool m_destroyingRaised = false;
    bool m_outerSizeFitted = false;
};

}  // namespace app
