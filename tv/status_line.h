// The status line: a row of key labels ("~F1~ Help") chosen by the help context of the view that
// has the focus. Each TStatusDef covers a range of help contexts; the first that contains the
// current context supplies the items. An item without text is an invisible key binding. Keys
// and clicks become the items' commands unless those are disabled (then shown dimmed).
//     new TStatusLine(r, *new TStatusDef(0, 23) + *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
//                        *new TStatusDef(24, 67) + *new TStatusItem(...) + ...)
#pragma once

#include <string>
#include <string_view>

#include "tv/view.h"

class TStatusItem {
  public:
    TStatusItem(std::string_view aText, ushort aKeyCode, ushort aCommand,
                TStatusItem* aNext = nullptr)
        : next(aNext), text(aText), keyCode(aKeyCode), command(aCommand) {}

    TStatusItem* next;
    std::string text;
    ushort keyCode;
    ushort command;
};

class TStatusDef {
  public:
    TStatusDef(ushort aMin, ushort aMax, TStatusItem* someItems = nullptr,
               TStatusDef* aNext = nullptr)
        : next(aNext), min(aMin), max(aMax), items(someItems) {}

    TStatusDef* next;
    ushort min;
    ushort max;
    TStatusItem* items;
};

// Appends the item to the last definition of the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
// Appends a definition to the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);
TStatusItem& operator+(TStatusItem& s1, TStatusItem& s2);

class TStatusLine : public TView {
  public:
    TStatusLine(const TRect& bounds, TStatusDef& aDefs);
    // Deletes the definitions and their items.
    ~TStatusLine() override;

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // The hint shown after the items for a help context; none by default.
    virtual std::string hint(ushort aHelpCtx);
    // Follows the help context of the focused view (called on every idle pass).
    void update();

    // The items shown now.
    TStatusItem* items = nullptr;
    TStatusDef* defs;

  private:
    void drawSelect(TStatusItem* selected);
    void findItems();
    TStatusItem* itemMouseIsIn(TPoint mouse);
};
