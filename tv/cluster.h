// TCluster: the common base of radio buttons and check boxes, a group of items with "~X~" hot
// letters shown in columns. `value` holds the state the cluster stands for (16 bits, moved by
// setData and getData); `sel` is the item with the cursor. When the items do not fit one column
// they flow into further columns, each as tall as the view and as wide as its widest text
// plus the marker box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tv/view.h"

class TCluster : public TView {
  public:
    TCluster(const TRect& bounds, std::vector<std::string> aStrings);

    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    // The control's help context plus the item with the cursor, so every item has its own help
    // topic; no context stays no context.
    ushort getHelpCtx() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;

    // Whether item is marked, and which of `marker`'s characters shows it (multi-state
    // clusters); press acts on it; movedTo follows the cursor onto it.
    virtual Boolean mark(int item);
    virtual uchar multiMark(int item);
    virtual void press(int item);
    virtual void movedTo(int item);

    // Items are enabled while their bit in enableMask is set; a cluster with no enabled item
    // cannot take the focus.
    Boolean buttonState(int item) const;
    void setButtonState(ulong32 aMask, Boolean enable);

    // Where item is drawn: its column's first cell and its row; -1 for a point on no item.
    int column(int item) const;
    int row(int item) const;
    int findSel(TPoint p) const;

    ushort value = 0;
    int sel = 0;
    ulong32 enableMask = 0xFFFFFFFF;
    std::vector<std::string> strings;

  protected:
    // Draws every item as `icon` (5 cells, the mark at cell 2) and its text; marker holds
    // the mark characters by multiMark.
    void drawMultiBox(std::string_view icon, std::string_view marker);

  private:
    int itemCount() const { return static_cast<int>(strings.size()); }
    void moveSel(int item);
};
