// TextList: a list of lines of text to choose one from, in a dialog whose data record is the
// index of the line focused (a ushort). Tell it `focusMoved` to follow the focus, for a view that
// says more about the focused line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tv/list_viewer.h"

class TextList : public TListViewer {
  public:
    TextList(const TRect& bounds, TScrollBar* bar, std::vector<std::string> lines,
             std::function<void(int item)> focusMoved = {});

    void getText(char* dest, int item, int maxLen) override;
    void focusItem(short item) override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;

  private:
    std::vector<std::string> lines_;
    std::function<void(int)> focusMoved_;
};
