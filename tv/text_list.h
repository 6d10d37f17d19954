// TTextList: a list viewer over lines of text that it asks a function for as they are drawn, or
// holds itself, for a dialog that shows results (backups, problems, records found) rather than
// a collection. Its data record is the index of the focused line as a 16-bit word.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tv/list_viewer.h"

class TTextList : public TListViewer {
  public:
    using LineOf = std::function<std::string(int item)>;

    // `count` lines; `lineOf` gives the text of one when it is drawn.
    TTextList(const TRect& bounds, TScrollBar* aVScrollBar, int count, LineOf lineOf);
    // The lines given, kept by the list.
    TTextList(const TRect& bounds, TScrollBar* aVScrollBar, std::vector<std::string> aLines);

    void getText(char* dest, int item, int maxLen) override;
    ushort dataSize() override { return sizeof(ushort); }
    // The focused line's index; setData focuses the line given.
    void getData(void* rec) override;
    void setData(void* rec) override;

  private:
    LineOf lineOf_;
};
