// DBSearchText: the type-ahead text of the client list, shown on the database window's bottom
// frame line beside the record indicator as " Search: coa "; only the frame line while there is
// none. It follows the window's bottom edge.
#pragma once

#include <string>

#include "tv/view.h"

class DBSearchText : public TView {
  public:
    explicit DBSearchText(const TRect& bounds);

    void draw() override;
    // The window's active frame and its frame icons, as the indicator has them.
    const TPalette& getPalette() const override;
    // Redraws when dragging starts or ends: the frame line changes then.
    void setState(ushort aState, Boolean enable) override;
    // Stores the text (code page 437 bytes) and redraws when it changed.
    void setText(const std::string& aText);

    const std::string& text() const { return text_; }

  private:
    std::string text_;
};
