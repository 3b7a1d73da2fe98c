#pragma once
// GTK beside Qt in one process: both on X11 (a Wayland desktop runs them through
// XWayland), GTK started before Qt so that Qt's GLib event loop also runs GTK's sources,
// and GTK's scale following Qt's.

typedef struct _GtkWidget GtkWidget;

namespace browsing::webkitgtk::toolkit {

// The environment both toolkits read at start-up: X11 for each, unless the user chose
// another X11-compatible platform for Qt, and GTK's input method following Qt's. Call
// before either starts.
void chooseX11();
// The runtime folder GTK and the engine are given: the program's own private one when the
// program refused the one the session names. Call before either starts.
void keepRuntimeFolderPrivate();
// Starts GTK; false when it cannot open the display.
bool startGtk();
// GTK's whole-number window scale for Qt's device pixel ratio: rounded, at least 1.
int gtkScaleFor(double qtDevicePixelRatio);
// Applies Qt's scale of the primary screen to GTK.
void followQtScale();

// A GTK window that another program's window can hold, made with `child` in it and shown;
// its X window id through `xid`. (Kept here so that X11's headers, whose names clash with
// Qt's, stay out of the rest.)
GtkWidget* newPlug(GtkWidget* child, unsigned long& xid);

// Destroys a plug made above. Its X window may be gone already with the window that held
// it; what X then says of it is of no consequence.
void destroyPlug(GtkWidget* plug);

// Hands a key the Qt window received to the plug, as X would have (X's key symbol, key code
// and modifier state).
void sendKey(GtkWidget* plug, bool press, unsigned keysym, unsigned keycode, unsigned state);

// Whether the X window `xid` (a window of Qt's) says it takes drops. A drag out of the page
// must not find Qt's windows: Qt would ask GTK for the dragged data and wait for the answer,
// and GTK, which runs on the same thread, could not give it until Qt gave up.
void setTakesDrops(unsigned long xid, bool takes);

// Tells the plug it has (or no longer has) the keyboard, as the window it is embedded in
// would: without it GTK would not tell the page's field, nor its input method, and the page
// would keep Tab at its end.
void tellFocus(GtkWidget* plug, bool in);

// Hands the keyboard to the X window `xid` (Qt's own window): Qt never takes it back by
// itself from a window it holds, as it believes it still has it.
void giveKeyboardTo(unsigned long xid);


}  // namespace browsing::webkitgtk::toolkit
