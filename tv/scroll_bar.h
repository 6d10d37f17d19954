// TScrollBar: a bar with an arrow at each end, a page area and a thumb that shows `value`
// between `minVal` and `maxVal`. One column wide it is vertical, otherwise horizontal. Clicks on
// the arrows move by `arStep`, on the page areas by `pgStep`, and the thumb can be dragged; keys
// do the same when the bar has the focus or is given them. Every change of the value is
// broadcast to the owner as cmScrollBarChanged (infoPtr = the bar), every click first as
// cmScrollBarClicked, so list views and value texts follow the bar.
#pragma once

#include "tv/view.h"

// The parts of a bar, as scrollStep and getPartCode name them.
constexpr int sbLeftArrow = 0;
constexpr int sbRightArrow = 1;
constexpr int sbPageLeft = 2;
constexpr int sbPageRight = 3;
constexpr int sbUpArrow = 4;
constexpr int sbDownArrow = 5;
constexpr int sbPageUp = 6;
constexpr int sbPageDown = 7;
constexpr int sbIndicator = 8;

// Options of TWindow::standardScrollBar.
constexpr ushort sbHorizontal = 0x0000;
constexpr ushort sbVertical = 0x0001;
constexpr ushort sbHandleKeyboard = 0x0002;

class TScrollBar : public TView {
  public:
    explicit TScrollBar(const TRect& bounds);

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

    // Tells the owner that the value changed.
    virtual void scrollDraw();
    // The change of value for a click on `part`: minus for the left/up parts.
    virtual int scrollStep(int part);

    // Clamps the value into the range; redraws and broadcasts only what changed.
    void setParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void setRange(int aMin, int aMax);
    void setStep(int aPgStep, int aArStep);
    void setValue(int aValue);

    Boolean isVertical() const { return size.x == 1; }
    // The thumb's cell counted from the first arrow.
    int getPos();
    // The bar's length, at least 3 cells (two arrows and one page cell).
    int getSize();
    // Draws the bar with the thumb at `pos`.
    void drawPos(int pos);

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pgStep = 1;
    int arStep = 1;
    // Left/up arrow, right/down arrow, page area, thumb, and the page area of a bar with an
    // empty range (no thumb), as code page 437 bytes.
    char chars[5];

    const char* streamableName() const override { return "TScrollBar"; }
    static TStreamable* build();

  protected:
    explicit TScrollBar(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;

  private:
    int getPartCode(TPoint mouse, int pos);
};
