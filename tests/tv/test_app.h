// Shared pieces of the framework's tests: an application with a small menu bar and a status
// line with two help-context ranges, a probe control with a data record of any size, and the
// names the wait tests note a wait's outcome by.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tv/application.h"
#include "tv/menu_bar.h"
#include "tv/platform/backend.h"
#include "tv/status_line.h"

// Commands of the test application.
constexpr ushort cmOpen = 100;
constexpr ushort cmSave = 101;
constexpr ushort cmEditorKey = 102;

// Help contexts: 0-9 the plain desktop, 10 and up "editor" views.
constexpr ushort hcEditor = 10;

class TestApp : public TApplication {
  public:
    TestApp() : TProgInit(&TestApp::initStatusLine, &TestApp::initMenuBar, &initDeskTop) {}

    static TStatusLine* initStatusLine(TRect r) {
        r.a.y = r.b.y - 1;
        return new TStatusLine(
            r, *new TStatusDef(0, hcEditor - 1) + *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
                   *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                   *new TStatusItem("", kbF10, cmMenu) + *new TStatusDef(hcEditor, 0xFFFF) +
                   *new TStatusItem("~F2~ Save", kbF2, cmSave) +
                   *new TStatusItem("~F9~ Key", kbF9, cmEditorKey));
    }
    static TMenuBar* initMenuBar(TRect r) {
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbAltF, 20) +
                                   *new TMenuItem("~O~pen", cmOpen, kbF3, 21, "F3") + newLine() +
                                   *new TMenuItem("~S~ave", cmSave, kbF2, 22, "F2") +
                                   *new TMenuItem("E~x~it", cmQuit, kbAltX, 23, "Alt-X") +
                                   *new TSubMenu("~W~indow", kbAltW, 30) +
                                   *new TMenuItem("~N~ext", cmNext, kbNoKey, 31));
    }

    // Every command that reached the application unhandled, in order.
    void handleEvent(TEvent& event) override {
        TApplication::handleEvent(event);
        if (event.what == evCommand) {
            commands.push_back(event.message.command);
            clearEvent(event);
        }
    }
    std::vector<ushort> commands;
};

// A selectable control whose data record is `bytes` long; it records the keys it was given.
class Probe : public TView {
  public:
    Probe(const TRect& bounds, int bytes, ushort ctx = hcNoContext)
        : TView(bounds), data(bytes, '\0') {
        options |= ofSelectable;
        helpCtx = ctx;
    }
    ushort dataSize() override { return static_cast<ushort>(data.size()); }
    void getData(void* rec) override { std::memcpy(rec, data.data(), data.size()); }
    void setData(void* rec) override { std::memcpy(data.data(), rec, data.size()); }
    void handleEvent(TEvent& event) override {
        TView::handleEvent(event);
        if (event.what == evKeyDown && event.keyDown.charCode() >= 'a' &&
            event.keyDown.charCode() <= 'z') {
            keys += static_cast<char>(event.keyDown.charCode());
            clearEvent(event);
        }
    }
    std::string data;
    std::string keys;
};

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

inline const char* waitResultName(Backend::WaitResult r) {
    switch (r) {
        case Backend::WaitResult::ready:
            return "ready";
        case Backend::WaitResult::breakHit:
            return "break";
        case Backend::WaitResult::timeout:
            return "timeout";
    }
    return "?";
}
