// DBIndicator: the focused record's position and the number of records (" 3:10 ") on the
// database window's bottom frame line, drawn in the frame's colours over the frame's line.
#pragma once

#include "tv/view.h"

class DBIndicator : public TView {
  public:
    // Ten columns on the frame line; it keeps to the bottom edge.
    explicit DBIndicator(const TRect& bounds);

    void draw() override;
    // The window's active frame and its frame icons.
    const TPalette& getPalette() const override;
    // Redraws when dragging starts or ends: the frame line changes then.
    void setState(ushort aState, Boolean enable) override;
    // Stores the values and redraws when any of them changed.
    void setValue(ushort aPosition, ushort aTotal, Boolean aMarker);

    // The text shown: "*" with the marker, then " position+1:total " (" 0:0 " for none).
    std::string text() const;

    const char* streamableName() const override { return "DBIndicator"; }
    static TStreamable* build();

    ushort position = 0;
    ushort total = 0;
    Boolean marker = False;

  protected:
    explicit DBIndicator(StreamableInit);
    // The view, then position and total as words; reading sets no marker.
    void write(opstream& os) override;
    void read(ipstream& is) override;
};
