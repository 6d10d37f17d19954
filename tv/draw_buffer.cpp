/*
 * Builds one line of character cells in a vector that grows on demand. The writing methods go
 * through at, which enlarges the vector but needs an index of 0 or more, so they clip negative
 * positions first.
 */
#include "tv/draw_buffer.h"

#include "tv/screen.h"

TDrawBuffer::TDrawBuffer() {
    cells.resize(std::max(TScreen::screenWidth, 132));
}

TScreenCell& TDrawBuffer::at(int i) {
    // Growing may move the cells, so a reference from an earlier call must not be kept.
    if (i >= static_cast<int>(cells.size())) cells.resize(i + 1);
    return cells[i];
}

void TDrawBuffer::moveChar(int indent, char c, ushort attr, int count) {
    for (int i = std::max(indent, 0); i < indent + count; ++i) {
        TScreenCell& cell = at(i);
        if (c != 0) cell.ch = static_cast<uchar>(c);
        if (attr != 0) cell.attr = static_cast<uchar>(attr);
    }
}

int TDrawBuffer::moveStr(int indent, std::string_view str, ushort attr, int maxWidth) {
    int n = static_cast<int>(str.size());
    if (maxWidth >= 0 && n > maxWidth) n = maxWidth;
    moveBuf(indent, str.data(), attr, n);
    return n;
}

int TDrawBuffer::moveCStr(int indent, std::string_view str, ushort attrs) {
    // With attrs 0x7E70, "~F~iles" puts F in 0x7E and "iles" in 0x70, and the result is 5.
    const uchar attr[2] = {static_cast<uchar>(attrs & 0xFF), static_cast<uchar>(attrs >> 8)};
    int which = 0;
    int x = indent;
    for (char c : str) {
        if (c == '~') {
            which ^= 1;
            continue;
        }
        if (x >= 0) {
            TScreenCell& cell = at(x);
            cell.ch = static_cast<uchar>(c);
            cell.attr = attr[which];
        }
        ++x;
    }
    return x - indent;
}

void TDrawBuffer::moveBuf(int indent, const char* source, ushort attr, int count) {
    for (int i = 0; i < count; ++i) {
        // Characters left of cell 0 are skipped, not shifted: "abcde" at -2 leaves "cde" in cells
        // 0 to 2.
        if (indent + i < 0) continue;
        TScreenCell& cell = at(indent + i);
        cell.ch = static_cast<uchar>(source[i]);
        if (attr != 0) cell.attr = static_cast<uchar>(attr);
    }
}

void TDrawBuffer::putAttribute(int indent, ushort attr) {
    if (indent >= 0) at(indent).attr = static_cast<uchar>(attr);
}

void TDrawBuffer::putChar(int indent, char c) {
    if (indent >= 0) at(indent).ch = static_cast<uchar>(c);
}

int cstrlen(std::string_view str) {
    int n = 0;
    for (char c : str)
        if (c != '~') ++n;
    return n;
}
