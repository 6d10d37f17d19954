// One line of cells that a view builds before writing it with writeLine or writeBuf. The buffer
// grows as it is written, so it is wide enough for any view on any terminal; cells never
// written read as blanks.
#pragma once

#include <string_view>
#include <vector>

#include "core/types.h"
#include "tv/platform/screen_cell.h"

class TDrawBuffer {
  public:
    TDrawBuffer();

    // `count` cells from `indent`: character c (0 keeps the characters) in attr (0 keeps the
    // attributes).
    void moveChar(int indent, char c, ushort attr, int count);
    // The characters of `str` from `indent`, in attr (0 keeps the attributes); at most
    // maxWidth cells. Returns the number of cells written.
    int moveStr(int indent, std::string_view str, ushort attr, int maxWidth = -1);
    // Like moveStr, but "~" toggles between the low byte of attrs (normal) and the high byte
    // (highlight); the tildes take no cells.
    int moveCStr(int indent, std::string_view str, ushort attrs);
    // `count` characters from `source`, in attr (0 keeps the attributes).
    void moveBuf(int indent, const char* source, ushort attr, int count);
    void putAttribute(int indent, ushort attr);
    void putChar(int indent, char c);

    // Cell i; a cell never written is a blank in attribute 0x07.
    TScreenCell cell(int i) const {
        return i >= 0 && i < static_cast<int>(cells.size()) ? cells[i] : TScreenCell{};
    }
    const TScreenCell* data() const { return cells.data(); }
    int width() const { return static_cast<int>(cells.size()); }

  private:
    TScreenCell& at(int i);
    std::vector<TScreenCell> cells;
};

// The number of cells `str` takes when drawn with moveCStr (tildes removed).
int cstrlen(std::string_view str);
