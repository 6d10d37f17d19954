// The validated input fields of the system's dialogs: input lines that filter keys, check
// their text when the dialog closes and move a number instead of the text through the
// dialog's data record, and a scroll bar that takes the focus and moves its value the same way.
// They know nothing of radios: each dialog builds them with its own limits.
//
// Every check skips cmCancel and the framework's usability check (command 0), so Cancel and
// Esc always close the dialog. A failed check focuses the field, says what is wrong in a
// message box and selects the whole text, so typing replaces it; a rejected key sounds the
// terminal bell.
//
// setData of a numeric field shows the whole number even when it has more characters than
// the user may type, so that a value always comes back unchanged from a dialog.
#pragma once

#include <cstdint>

#include "tv/input_line.h"
#include "tv/scroll_bar.h"

// A text that must not be empty. Data record: the text, as TInputLine's.
class TKeyInputLine : public TInputLine {
  public:
    TKeyInputLine(const TRect& bounds, int aMaxLen, ushort aHelpCtx);

    Boolean valid(ushort command) override;

    const char* streamableName() const override { return "TKeyInputLine"; }
    static TStreamable* build();

  protected:
    explicit TKeyInputLine(StreamableInit);
};

// A decimal number from minVal to maxVal; only digits can be typed. The data record is the
// value as a T. TIntInputLine and TLongInputLine are its two widths.
template <class T>
class TNumberInputLine : public TInputLine {
  public:
    ushort dataSize() override { return sizeof(T); }
    // The value of the text's leading digits (0 without any).
    void getData(void* rec) override;
    // The value in decimal, all selected.
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;

    T minVal;
    T maxVal;

  protected:
    TNumberInputLine(const TRect& bounds, int aMaxLen, T aMinVal, T aMaxVal, ushort aHelpCtx);
    explicit TNumberInputLine(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;
};

// Data record: a signed 16-bit integer.
class TIntInputLine : public TNumberInputLine<std::int16_t> {
  public:
    TIntInputLine(const TRect& bounds, int aMaxLen, std::int16_t aMinVal, std::int16_t aMaxVal,
                  ushort aHelpCtx)
        : TNumberInputLine(bounds, aMaxLen, aMinVal, aMaxVal, aHelpCtx) {}

    const char* streamableName() const override { return "TIntInputLine"; }
    static TStreamable* build();

  protected:
    explicit TIntInputLine(StreamableInit) : TNumberInputLine(StreamableInit{}) {}
};

// Data record: a signed 32-bit integer.
class TLongInputLine : public TNumberInputLine<std::int32_t> {
  public:
    TLongInputLine(const TRect& bounds, int aMaxLen, std::int32_t aMinVal, std::int32_t aMaxVal,
                   ushort aHelpCtx)
        : TNumberInputLine(bounds, aMaxLen, aMinVal, aMaxVal, aHelpCtx) {}

    const char* streamableName() const override { return "TLongInputLine"; }
    static TStreamable* build();

  protected:
    explicit TLongInputLine(StreamableInit) : TNumberInputLine(StreamableInit{}) {}
};

// A frequency typed in kHz with at most two decimals (a 10 Hz resolution), from minVal to
// maxVal Hz. At most 9 characters. Data record: an unsigned 32-bit count of hertz.
//
// The key filter keeps the text a number of at most five integer digits and two decimals:
// the fifth digit typed at the end of four brings its point along, a digit typed into a full
// integer part shifts the point one place left, and Del and Backspace cannot remove a point
// that has decimals behind it. While text is selected (as after setData) any key replaces it.
class TFreqInputLine : public TInputLine {
  public:
    TFreqInputLine(const TRect& bounds, ulong32 aMinVal, ulong32 aMaxVal, ushort aHelpCtx);

    ushort dataSize() override;
    // getValue().
    void getData(void* rec) override;
    // Notes the value in lastValue and shows it as format_freq does, all selected.
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;

    const char* streamableName() const override { return "TFreqInputLine"; }
    static TStreamable* build();

    // The text in hertz: the integer part's leading digits in kHz and up to two decimal
    // digits ("1600.5" is 1600500); further characters are ignored, and a value beyond 32 bits
    // reads as the largest one.
    virtual ulong32 getValue();

    ulong32 minVal;
    ulong32 maxVal;
    // The value last given by setData; all bits set until then.
    ulong32 lastValue = 0xFFFFFFFF;

  protected:
    explicit TFreqInputLine(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;

  private:
    // Decides a printable key; false rejects it.
    bool acceptChar(char c);
};

// A scroll bar that takes the focus and the keys like any control. Data record: the value as
// a signed 16-bit integer; setData stores it as it comes, without clamping it into the range
// or redrawing, and it stays so until the user moves the bar.
class TScrollInput : public TScrollBar {
  public:
    TScrollInput(const TRect& bounds, ushort aHelpCtx);

    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;

    const char* streamableName() const override { return "TScrollInput"; }
    static TStreamable* build();

  protected:
    explicit TScrollInput(StreamableInit);
};
