#include "tv/radio_buttons.h"

#include <cstring>

void TRadioButtons::draw() {
    // The dot is code page 437's bullet.
    drawMultiBox(" ( ) ", " \x07");
}

Boolean TRadioButtons::mark(int item) {
    return item == value;
}

void TRadioButtons::movedTo(int item) {
    value = static_cast<ushort>(item);
}

void TRadioButtons::press(int item) {
    value = static_cast<ushort>(item);
}

void TRadioButtons::setData(void* rec) {
    std::memcpy(&value, rec, sizeof value);
    // A value without an item is kept as it is; the cursor then starts on the first item.
    sel = value < strings.size() ? value : 0;
    drawView();
}
