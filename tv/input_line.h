// TInputLine: a one-line text field. Its data record is a buffer of maxLen + 1 bytes holding
// at most maxLen characters (code page 437) and a terminating zero. Typed characters insert,
// or overwrite the character under the cursor while sfCursorIns is set (Ins toggles it, the
// cursor turns into a block); a selection is replaced by the next character typed, in either
// mode, and a full line refuses further characters. A text wider than the view scrolls, with
// arrow markers at the edges showing that there is more. Enter, Tab and Esc are left to the
// dialog.
//
// The fields that derived lines filter keys on: `data` (never longer than maxLen), `curPos`
// (the index of the character under the cursor), `firstPos` (the first character shown),
// `selStart`/`selEnd` (the selection; none when they are equal).
#pragma once

#include <string>

#include "tv/view.h"

class TInputLine : public TView {
  public:
    // aMaxLen is the size of the data record's buffer, so at most aMaxLen - 1 characters.
    TInputLine(const TRect& bounds, int aMaxLen);

    // maxLen + 1 bytes: the text, a zero and zero padding.
    ushort dataSize() override;
    void getData(void* rec) override;
    // Takes the text up to the first zero (at most maxLen characters) and selects it all.
    void setData(void* rec) override;

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // Getting selected selects the whole text; losing the selection drops it.
    void setState(ushort aState, Boolean enable) override;

    // enable: the whole text selected, the cursor at its end. Otherwise: nothing selected, the
    // cursor at the start.
    void selectAll(Boolean enable);
    // True in overwrite mode.
    Boolean overwriting() const { return (state & sfCursorIns) != 0; }

    const char* streamableName() const override { return "TInputLine"; }
    static TStreamable* build();

    std::string data;
    int maxLen;
    int curPos = 0;
    int firstPos = 0;
    int selStart = 0;
    int selEnd = 0;

  protected:
    explicit TInputLine(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;

    // Whether the text can scroll by delta (-1 left, 1 right) within the view.
    Boolean canScroll(int delta) const;
    // Removes the selected text; the cursor goes to where it was.
    void deleteSelect();

  private:
    int length() const { return static_cast<int>(data.size()); }
    int mousePos(const TEvent& event) const;
    // Keeps the cursor in view after it moved.
    void makeCursorVisible();
    void typeChar(char c);
    void handleMouse(TEvent& event);
};
