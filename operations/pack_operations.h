// What is done with a pack on screen and on the line: edit it in the customization editors,
// send it to the radio, read it back from the radio, print its configuration report. The pack
// model itself is data only; each pack kind has its operations here, found by the pack's kind,
// so that another radio kind can bring its own.
#pragma once

#include <string>

#include "core/geometry.h"
#include "core/types.h"
#include "link/clone_session.h"
#include "link/serial.h"
#include "pack/radio_image.h"

class e2rom;
class PrintOutput;
struct _dbase_record;

class PackOperations {
  public:
    virtual ~PackOperations() = default;

    // Edits `pack` in the customization editors within `bounds`; answers whether it changed.
    virtual short customize(e2rom& pack, const TRect& bounds) = 0;
    // Programs the radio on the serial device `device` (the one the port setting leads to)
    // with `pack` and the selcall identity `selcall`; the transfer dialog shows how it went, and
    // a device that cannot be used is told before any transfer is offered. `record` is the
    // client record the pack belongs to, which the dialog names and the trace is named after.
    virtual void send(e2rom& pack, const SerialDevice& device, ushort selcall,
                      const TransferRecord& record) = 0;
    // Reads the radio on `device` into `pack`; 1 when the pack now holds the radio's content,
    // `radio` then says the radio's version byte and selcall identity. `record` as for send.
    virtual short receive(e2rom& pack, const SerialDevice& device, RadioIdentity& radio,
                          const TransferRecord& record) = 0;
    // Writes the configuration report of `pack` for the client record `record`, `lines` lines
    // a page, to the open output `out`; 1 when the report was written whole. The caller closes
    // `out` with that answer (print/print_output.h).
    virtual short print(e2rom& pack, const _dbase_record& record, PrintOutput& out, int lines) = 0;
};

// The operations of `pack`'s kind; null for a kind that has none.
PackOperations* operations_for(const e2rom& pack);
