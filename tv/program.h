// TProgram: the application's root group over the whole screen, with the desktop, the menu bar
// and the status line, the event queue and the event loop. The menu bar, status line and
// desktop come from factory functions handed over through TProgInit, the way a derived
// application supplies its own:
//     RadApp::RadApp() : TProgInit(&RadApp::initStatusLine, &RadApp::initMenuBar,
//                                  &TProgram::initDeskTop) {}
#pragma once

#include <deque>
#include <exception>
#include <string_view>

#include "tv/group.h"
#include "tv/msgbox.h"

class TDeskTop;
class TMenuBar;
class TStatusLine;
class TWindow;

// Application palettes.
constexpr int apColor = 0;
constexpr int apBlackWhite = 1;
constexpr int apMonochrome = 2;

// The 63 entries of the standard application palettes, for applications that append their own.
extern const std::string_view cpAppColor;
extern const std::string_view cpAppBlackWhite;
extern const std::string_view cpAppMonochrome;

class TProgInit {
  public:
    using StatusLineFactory = TStatusLine* (*)(TRect);
    using MenuBarFactory = TMenuBar* (*)(TRect);
    using DeskTopFactory = TDeskTop* (*)(TRect);

    // The framework's own menu bar, status line and desktop.
    TProgInit();
    TProgInit(StatusLineFactory cStatusLine, MenuBarFactory cMenuBar, DeskTopFactory cDeskTop);
    virtual ~TProgInit() = default;

  protected:
    StatusLineFactory createStatusLine;
    MenuBarFactory createMenuBar;
    DeskTopFactory createDeskTop;
};

class TProgram : public TGroup, public virtual TProgInit {
  public:
    // Needs the screen's back-end (TScreen::setBackend) to be installed. Installs the on-screen
    // message box for as long as the program exists.
    TProgram();
    ~TProgram() override;

    // Pending and posted events first, then the back-end, waiting at most idleTimeoutMs so
    // that idle() runs regularly. Keys and clicks on the status line pass the status line
    // first, which turns its keys into commands.
    void getEvent(TEvent& event) override;
    void putEvent(TEvent& event) override;
    Boolean eventAvail();
    void handleEvent(TEvent& event) override;
    virtual void idle();
    const TPalette& getPalette() const override;
    // The one of the three palettes that appPalette selects (for a program with palettes
    // of its own).
    static const TPalette& byAppPalette(const TPalette& color, const TPalette& blackWhite,
                                        const TPalette& monochrome);

    void run();
    // Inserts the window into the desktop if it is valid and the focus may move.
    TWindow* insertWindow(TWindow* w);
    // Null in, null out; a view that memory is short for, or that is not valid, is destroyed.
    TView* validView(TView* p);
    virtual void outOfMemory();
    // An exception escaped the handling of one event in a modal loop: std::bad_alloc goes to
    // outOfMemory(), anything else is shown in an error box that names it. The loop then goes
    // on, so a failed command never ends the program.
    virtual void eventFailed(std::exception_ptr failure);
    // True when memory is too short to build more views. Allocation failures throw on this
    // system, so nothing is held in reserve and the answer is no.
    virtual Boolean lowMemory();
    Boolean canMoveFocus();

    // Screen mode bookkeeping: the mode's 8x8-font bit chooses the shadow width (1 with it,
    // 2 without); the screen keeps the terminal's size.
    void setScreenMode(ushort mode);
    // The terminal changed size: the screen buffer and every view that grows follow it.
    void screenChanged();

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    static TProgram* application;
    static TStatusLine* statusLine;
    static TMenuBar* menuBar;
    static TDeskTop* deskTop;
    static int appPalette;

    // How long the loop waits for input before the next idle pass.
    static constexpr int idleTimeoutMs = 100;

  private:
    void updateCursor();

    std::deque<TEvent> pending;
    MessageBoxHandler savedMessageBoxHandler;
};
