// The controls of the channel record dialog that know about each other: the receive frequency
// field hands a changed value to the transmit field, and the label field opens the label list
// as a chooser.
#pragma once

#include "editors/input_fields.h"
#include "pack/label_list.h"

class VALabel_Dialog;

// The transmit frequency: 0 (an empty field reads as 0) means the channel does not transmit
// and needs no range check; any other value must lie within the field's limits. The receive
// field's cmSetTXFreq replaces the text and shows it at once.
class TXFreqInput : public TFreqInputLine {
  public:
    using TFreqInputLine::TFreqInputLine;

    void handleEvent(TEvent& event) override;
    Boolean valid(ushort command) override;
};

// The receive frequency. Leaving it with Tab or Shift-Tab after its value changed (since the
// dialog was loaded or the last copy) copies the value into the transmit field; the mouse,
// Enter and hot keys copy nothing.
class RXFreqInput : public TFreqInputLine {
  public:
    RXFreqInput(TXFreqInput* aTxField, const TRect& bounds, ulong32 aMinVal, ulong32 aMaxVal,
                ushort aHelpCtx);

    void handleEvent(TEvent& event) override;

    TXFreqInput* txField;
};

// A one-line, button-like view with the name of the channel's label; Space or a click opens the
// label dialog as a chooser. Its data record is the label index (2 bytes), which it keeps as
// stored even when no label has it (it then shows " No Label") until the user chooses one.
class ButtList : public TView {
  public:
    ButtList(const TRect& bounds, VALabel_Dialog* aLabelDialog, uchar aFlags);

    void draw() override;
    // The owner's input line colours, normal and selected.
    const TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    void setState(ushort aState, Boolean enable) override;
    // Runs the label dialog as a chooser: a chosen label is taken; Esc keeps the label, whose
    // index follows the deletions made in the chooser. A command that moves to another editor
    // closes the chooser and is passed on.
    virtual void press();

    ushort dataSize() override { return sizeof labelIndex; }
    void getData(void* rec) override;
    void setData(void* rec) override;

    uchar flags;
    Boolean amDefault;
    char labelText[sizeof(_valabel_record)];
    VALabel_Dialog* labelDialog;
    short labelIndex;

  private:
    void showLabel();
};
