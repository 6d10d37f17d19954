// TButton: a pushbutton with a shadow. It is pressed by a click (tracked until the button is
// released over it), by Space while focused, by Alt and its "~X~" letter, by the plain letter
// when nothing focused took the key, and by Enter (cmDefault) while it is the default button.
// A pressed button posts its command, or broadcasts it with bfBroadcast. A button whose command
// is disabled is disabled too.
#pragma once

#include <string>
#include <string_view>

#include "tv/view.h"

constexpr uchar bfNormal = 0x00;
constexpr uchar bfDefault = 0x01;
constexpr uchar bfLeftJust = 0x02;
constexpr uchar bfBroadcast = 0x04;

class TButton : public TView {
  public:
    TButton(const TRect& bounds, std::string_view aTitle, ushort aCommand, uchar aFlags);

    void draw() override;
    void drawState(Boolean down);
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    // While a normal button has the focus it is the default button; the bfDefault button gives
    // way and takes over again when the focus leaves.
    void makeDefault(Boolean enable);
    virtual void press();
    void setState(ushort aState, Boolean enable) override;

    std::string title;
    ushort command;
    uchar flags;
    Boolean amDefault;

  private:
    void drawTitle(TDrawBuffer& b, int s, int i, ushort cButton, Boolean down);
};

// The upper-case hot letter of a "~X~" text, or 0.
char hotKey(std::string_view text);
