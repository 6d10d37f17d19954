#include "tv/program.h"

#include <algorithm>
#include <new>
#include <string>

#include "tv/desktop.h"
#include "tv/menu_bar.h"
#include "tv/msgbox_dialog.h"
#include "tv/screen.h"
#include "tv/status_line.h"
#include "tv/window.h"

// Application palettes: 1 desktop; 2-7 menus and status line (text, disabled, shortcut,
// selected, disabled selected, shortcut selected); 8-15 blue, 16-23 cyan and 24-31 grey
// windows (passive frame, active frame, icons, scroll bar page, scroll bar controls, scroller
// text, scroller selection, reserved); 32-63 grey dialogs (passive frame, active frame, icons,
// scroll bar page and controls, static text, label normal, selected and shortcut, button
// normal, default, selected, disabled, shortcut and shadow, cluster normal, selected and
// shortcut, input line normal, selected and arrows, history arrow and sides, history window
// scroll bar page and controls, list normal, focused, selected and divider, information pane,
// cluster disabled, reserved).
const std::string_view cpAppColor(
    "\x71\x70\x78\x74\x20\x28\x24\x17\x1F\x1A\x31\x31\x1E\x71\x00"
    "\x37\x3F\x3A\x13\x13\x3E\x21\x00\x70\x7F\x7A\x13\x13\x70\x7F\x00"
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70\x30"
    "\x3F\x3E\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38\x00",
    63);
const std::string_view cpAppBlackWhite(
    "\x70\x70\x78\x7F\x07\x07\x0F\x07\x0F\x07\x70\x70\x07\x70\x00"
    "\x07\x0F\x07\x70\x70\x07\x70\x00\x70\x7F\x7F\x70\x07\x70\x07\x00"
    "\x70\x7F\x7F\x70\x07\x70\x70\x7F\x7F\x07\x0F\x0F\x78\x0F\x78\x07"
    "\x0F\x0F\x0F\x70\x0F\x07\x70\x70\x70\x07\x70\x0F\x07\x07\x08\x00",
    63);
const std::string_view cpAppMonochrome(
    "\x70\x07\x07\x0F\x70\x70\x70\x07\x0F\x07\x70\x70\x07\x70\x00"
    "\x07\x0F\x07\x70\x70\x07\x70\x00\x70\x70\x70\x07\x07\x70\x07\x00"
    "\x70\x70\x70\x07\x07\x70\x70\x70\x0F\x07\x07\x0F\x70\x0F\x70\x07"
    "\x0F\x0F\x07\x70\x07\x07\x70\x07\x07\x07\x70\x0F\x07\x07\x01\x00",
    63);

TProgram* TProgram::application = nullptr;
TStatusLine* TProgram::statusLine = nullptr;
TMenuBar* TProgram::menuBar = nullptr;
TDeskTop* TProgram::deskTop = nullptr;
int TProgram::appPalette = apColor;

TProgInit::TProgInit()
    : TProgInit(&TProgram::initStatusLine, &TProgram::initMenuBar, &TProgram::initDeskTop) {}

TProgInit::TProgInit(StatusLineFactory cStatusLine, MenuBarFactory cMenuBar,
                     DeskTopFactory cDeskTop)
    : createStatusLine(cStatusLine), createMenuBar(cMenuBar), createDeskTop(cDeskTop) {}

namespace {
// The program lays itself out for at least this size: on a smaller terminal the views keep
// their places (and show clipped), so they are where they belong when the terminal grows again.
constexpr TPoint kMinSize{20, 3};

TRect programBounds() {
    return TRect(0, 0, std::max(TScreen::screenWidth, kMinSize.x),
                 std::max(TScreen::screenHeight, kMinSize.y));
}
}  // namespace

TProgram::TProgram() : TGroup(programBounds()) {
    application = this;
    // A new program starts from a clean framework state.
    setCommands(initialCommands());
    commandSetChanged = False;
    TheTopView = nullptr;
    shadowSize = {(TScreen::screenMode & smFont8x8) ? 1 : 2, 1};
    appPalette = TScreen::hasColors() ? apColor : apMonochrome;
    // Without colours, buttons show which one is selected and which is the default by markers.
    showMarkers = !TScreen::hasColors();
    state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    options = 0;
    savedMessageBoxHandler = setMessageBoxHandler(&screenMessageBox);

    if (createDeskTop != nullptr && (deskTop = createDeskTop(getExtent())) != nullptr)
        insert(deskTop);
    if (createStatusLine != nullptr && (statusLine = createStatusLine(getExtent())) != nullptr)
        insert(statusLine);
    if (createMenuBar != nullptr && (menuBar = createMenuBar(getExtent())) != nullptr)
        insert(menuBar);
}

TProgram::~TProgram() {
    // Nothing is drawn while the views go; each one is shut down properly.
    setState(sfExposed, False);
    current = nullptr;
    while (count() > 0)
        destroy(last());
    statusLine = nullptr;
    menuBar = nullptr;
    deskTop = nullptr;
    TheTopView = nullptr;
    setMessageBoxHandler(savedMessageBoxHandler);
    application = nullptr;
}

TStatusLine* TProgram::initStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    return new TStatusLine(
        r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
               *new TStatusItem("", kbF10, cmMenu) + *new TStatusItem("", kbF5, cmZoom));
}

TMenuBar* TProgram::initMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    return new TMenuBar(r, static_cast<TMenu*>(nullptr));
}

TDeskTop* TProgram::initDeskTop(TRect r) {
    r.a.y++;
    r.b.y--;
    return new TDeskTop(r);
}

// ---------------------------------------------------------------- events

void TProgram::putEvent(TEvent& event) {
    pending.push_back(event);
}

Boolean TProgram::eventAvail() {
    if (!pending.empty()) return True;
    TEvent e;
    if (TScreen::backend() != nullptr && TScreen::backend()->getEvent(e, 0)) {
        pending.push_back(e);
        return True;
    }
    return False;
}

void TProgram::getEvent(TEvent& event) {
    if (pending.empty()) idle();
    if (!pending.empty()) {
        event = pending.front();
        pending.pop_front();
    } else {
        updateCursor();
        TScreen::flush();
        Backend* backend = TScreen::backend();
        if (backend == nullptr || !backend->getEvent(event, idleTimeoutMs)) event = TEvent{};
    }
    if (event.what == evCommand && event.message.command == cmScreenChanged) {
        screenChanged();
        event = TEvent{};
        return;
    }
    if (statusLine == nullptr) return;
    if (event.what == evKeyDown) {
        statusLine->handleEvent(event);
    } else if (event.what == evMouseDown) {
        // A click goes to the status line first when the status line is the front-most view
        // under the mouse.
        for (int i = count() - 1; i >= 0; --i) {
            if (at(i)->containsMouse(event)) {
                if (at(i) == statusLine) statusLine->handleEvent(event);
                break;
            }
        }
    }
}

void TProgram::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        const char c = getAltChar(event.keyDown.keyCode);
        if (c >= '1' && c <= '9') {
            if (message(deskTop, evBroadcast, cmSelectWindowNum,
                        reinterpret_cast<void*>(static_cast<std::intptr_t>(c - '0'))) != nullptr)
                clearEvent(event);
        }
    }
    TGroup::handleEvent(event);
    if (event.what == evCommand && event.message.command == cmQuit) {
        endModal(cmQuit);
        clearEvent(event);
    }
}

void TProgram::idle() {
    if (statusLine != nullptr) statusLine->update();
    if (commandSetChanged) {
        message(this, evBroadcast, cmCommandSetChanged, nullptr);
        commandSetChanged = False;
    }
}

void TProgram::updateCursor() {
    TView* v = this;
    while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (g->current == nullptr) break;
        v = g->current;
    }
    v->resetCursor();
}

void TProgram::run() {
    execute();
}

// ---------------------------------------------------------------- views

TWindow* TProgram::insertWindow(TWindow* w) {
    if (validView(w) == nullptr) return nullptr;
    if (!canMoveFocus()) {
        destroy(w);
        return nullptr;
    }
    deskTop->insert(w);
    return w;
}

TView* TProgram::validView(TView* p) {
    if (p == nullptr) return nullptr;
    if (lowMemory()) {
        destroy(p);
        outOfMemory();
        return nullptr;
    }
    if (!p->valid(cmValid)) {
        destroy(p);
        return nullptr;
    }
    return p;
}

void TProgram::outOfMemory() {}

void TProgram::eventFailed(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        outOfMemory();
    } catch (const std::exception& e) {
        messageBox(std::string("\003Unexpected error\n\003") + e.what(), mfError | mfOKButton);
    } catch (...) {
        messageBox("\003Unexpected error", mfError | mfOKButton);
    }
}

Boolean TProgram::lowMemory() {
    return False;
}

Boolean TProgram::canMoveFocus() {
    return deskTop == nullptr || deskTop->valid(cmReleasedFocus);
}

const TPalette& TProgram::getPalette() const {
    static const TPalette color(cpAppColor);
    static const TPalette blackWhite(cpAppBlackWhite);
    static const TPalette monochrome(cpAppMonochrome);
    return byAppPalette(color, blackWhite, monochrome);
}

const TPalette& TProgram::byAppPalette(const TPalette& color, const TPalette& blackWhite,
                                       const TPalette& monochrome) {
    switch (appPalette) {
        case apBlackWhite:
            return blackWhite;
        case apMonochrome:
            return monochrome;
        default:
            return color;
    }
}

// ---------------------------------------------------------------- screen

void TProgram::setScreenMode(ushort mode) {
    TScreen::screenMode = mode;
    shadowSize.x = (mode & smFont8x8) ? 1 : 2;
    shadowSize.y = 1;
    drawView();
}

void TProgram::screenChanged() {
    TScreen::resize();
    changeBounds(programBounds());
    drawView();
}
