/*
 * Keeps an item's mark as one bit of `value`: press(3) flips 0x0008, while items from 16 up stay
 * unmarked.
 */
#include "tv/check_boxes.h"

namespace {
constexpr int valueBits = 16;
}

void TCheckBoxes::draw() {
    drawMultiBox(" [ ] ", " X");
}

Boolean TCheckBoxes::mark(int item) {
    return item >= 0 && item < valueBits && (value & (1u << item)) != 0;
}

void TCheckBoxes::press(int item) {
    if (item >= 0 && item < valueBits) value ^= static_cast<ushort>(1u << item);
}
