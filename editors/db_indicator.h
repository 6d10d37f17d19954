// DBIndicator: where the focused item of a list lies, shown on the bottom frame line of the
// list's window as " 3:10 " (" 0:0 " for an empty list), with a leading "*" while the marker is
// on (the channel editor's list holds changes). It follows the window's bottom edge.
#pragma once

#include "tv/view.h"

class DBIndicator : public TView {
  public:
    explicit DBIndicator(const TRect& bounds);

    // The frame line, single while the window is dragged and double otherwise, and the text
    // over it from column 0.
    void draw() override;
    // The window's active frame colour and its frame-icon colour.
    const TPalette& getPalette() const override;
    void setState(ushort aState, Boolean enable) override;
    // Stores the values and redraws when any of them changed.
    void setValue(int aPosition, int aTotal, Boolean aMarker);

    const char* streamableName() const override { return "DBIndicator"; }
    static TStreamable* build();

    ushort position = 0;
    ushort total = 0;
    Boolean marker = False;

  protected:
    explicit DBIndicator(StreamableInit);
    void write(opstream& os) override;
    void read(ipstream& is) override;
};
