/*
 * Stores just the version word of a pack; reading clears valid_, so completeness never comes from
 * the stream.
 */
#include "pack/e2rom.h"

#include "core/diagnostic.h"

e2rom::~e2rom() {
    if (valid_ != 0) diagnostic("\n Cannot delete valid Frequency Pack \n");
}

void e2rom::write(opstream& os) {
    os.writeWord(static_cast<ushort>(version));
}

void e2rom::read(ipstream& is) {
    version = static_cast<short>(is.readWord());
    valid_ = 0;
}
