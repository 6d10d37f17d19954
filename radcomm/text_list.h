// TextList: a list of lines of text to choose one from, in a dialog whose data record is the
// index of the line focused (a ushort). The lines are given, or made one by one as they are
// drawn (a long list of records). Tell it `focusMoved` to follow the focus, for a view that
// says more about the focused line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tv/list_viewer.h"

class TextList : public TListViewer {
  public:
    using LineOf = std::function<std::string(int item)>;

    TextList(const TRect& bounds, TScrollBar* bar, std::vector<std::string> lines,
             std::function<void(int item)> focusMoved = {});
    // `count` lines, `lineOf` making each when it is drawn.
    TextList(const TRect& bounds, TScrollBar* bar, int count, LineOf lineOf);

    void getText(char* dest, int item, int maxLen) override;
    void focusItem(short item) override;
    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;

  private:
    LineOf lineOf_;
    std::function<void(int)> focusMoved_;
};
