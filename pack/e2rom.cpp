#include "pack/e2rom.h"

#include <iostream>

// The diagnostics go to standard error: standard output carries radpack-tool's exports.
e2rom::~e2rom() {
    if (valid_ != 0) std::cerr << "\n Cannot delete valid Frequency Pack \n";
}

void e2rom::status_display(int code, int amount) {
    std::cerr << "\n\nCode is " << code << " amount is " << amount << '\n';
}

void e2rom::write(opstream& os) {
    os.writeWord(static_cast<ushort>(version));
}

void e2rom::read(ipstream& is) {
    version = static_cast<short>(is.readWord());
    valid_ = 0;
}
