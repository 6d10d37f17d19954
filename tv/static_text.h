// TStaticText: text that wraps at the view's width. "\n" starts a new line, and the character 3
// at the start of a line centres that line (and the rows it wraps onto).
#pragma once

#include <string>
#include <string_view>

#include "tv/view.h"

class TStaticText : public TView {
  public:
    TStaticText(const TRect& bounds, std::string_view aText);

    void draw() override;
    const TPalette& getPalette() const override;
    virtual std::string getText();
    // Shows `aText` in place of the text it had.
    void setText(std::string_view aText);

    // The text laid out in rows of `width` cells, as draw shows it: each row's column and text.
    struct Row {
        int x;
        std::string text;
    };
    static std::vector<Row> layout(std::string_view text, int width);

  protected:
    std::string text;
};
