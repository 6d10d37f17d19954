/*
 * Wraps text afresh on every draw and caches no rows, so a new width or text needs no
 * invalidation. draw takes its text from the virtual getText, not from the field, and drops rows
 * below the view's height.
 */
#include "tv/static_text.h"

TStaticText::TStaticText(const TRect& bounds, std::string_view aText)
    : TView(bounds), text(aText) {}

const TPalette& TStaticText::getPalette() const {
    static const TPalette palette("\x06", 1);
    return palette;
}

std::string TStaticText::getText() {
    return text;
}

void TStaticText::setText(std::string_view aText) {
    text = aText;
    drawView();
}

std::vector<TStaticText::Row> TStaticText::layout(std::string_view s, int width) {
    std::vector<Row> rows;
    // Without a positive width the cut below could not advance p, and the loop would never end.
    if (width <= 0) return rows;
    const int l = static_cast<int>(s.size());
    int p = 0;
    bool center = false;
    while (p < l) {
        if (s[p] == '\x03') {
            center = true;
            ++p;
        }
        // Take whole words while they fit; a word longer than the row is cut.
        const int i = p;
        int j;
        do {
            j = p;
            while (p < l && s[p] == ' ')
                ++p;
            while (p < l && s[p] != ' ' && s[p] != '\n')
                ++p;
        } while (p < l && p < i + width && s[p] != '\n');
        // j is the end of the last word that fitted, or i when the first word alone is too long.
        // With "aaa bbbb" and width 6, p reaches 8 and falls back to 3, giving "aaa" and then
        // "bbbb".
        if (p > i + width) p = j > i ? j : i + width;
        const int x = center ? (width - p + i) / 2 : 0;
        rows.push_back({x, std::string(s.substr(i, p - i))});
        while (p < l && s[p] == ' ')
            ++p;
        if (p < l && s[p] == '\n') {
            center = false;
            ++p;
            // A text ending in a line break ends with an empty row.
            if (p == l) rows.push_back({0, ""});
        }
    }
    return rows;
}

void TStaticText::draw() {
    const ushort color = getColor(1);
    const std::vector<Row> rows = layout(getText(), size.x);
    TDrawBuffer b;
    for (int y = 0; y < size.y; ++y) {
        b.moveChar(0, ' ', color, size.x);
        if (y < static_cast<int>(rows.size()))
            b.moveStr(rows[y].x, rows[y].text, color, size.x - rows[y].x);
        writeLine(0, y, size.x, 1, b);
    }
}
