// TLabel: the caption of a control. Its "~X~" letter with Alt, or the plain letter when the
// focused control left the key alone, focuses the linked control, and so does a click on the
// label. The label is shown highlighted while its control has the focus.
#pragma once

#include <string_view>

#include "tv/static_text.h"

class TLabel : public TStaticText {
  public:
    TLabel(const TRect& bounds, std::string_view aText, TView* aLink);

    void draw() override;
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

    TView* link;
    // True while the linked control has the focus.
    Boolean light = False;

  private:
    void focusLink(TEvent& event);
};
