// The radio pack: the whole programmable content of one radio. e2rom is the base that every
// pack kind derives from, so the database side works with any kind of radio through one
// interface; version_A (version_a.h) is the only kind.
#pragma once

#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/streamable.h"
#include "tv/geometry.h"
#include "tv/types.h"

struct _dbase_record;

class e2rom : public TStreamable {
  public:
    e2rom() = default;
    // Reports a pack destroyed while still marked complete: every kind clears its flag first.
    ~e2rom() override;
    e2rom(const e2rom&) = delete;
    e2rom& operator=(const e2rom&) = delete;

    // 1 while the pack is complete (all its parts exist), else 0.
    virtual short valid() const { return valid_; }
    // Edits the pack in the customization editors; returns `changed`.
    virtual short customize(const TRect& bounds) = 0;
    // Programs the radio on serial port setting `port` (0 = COM1, 1 = COM2).
    virtual void send(ushort port, ushort selcall) = 0;
    // Reads the radio into this pack and `record`; 1 when the pack now holds its content.
    virtual short receive(ushort port, _dbase_record* record) = 0;
    // Writes the configuration report to the open output `fd`.
    virtual void print(_dbase_record* record, int fd, int lines) = 0;
    // Appends the labels and channels of `other`, which it takes over and destroys;
    // 1 when everything was copied.
    virtual short merge(e2rom* other) = 0;
    // A diagnostic; nothing in the program calls it.
    virtual void status_display(int code, int amount);

    // 1 once the pack was edited since it was created or read; never stored.
    short changed = 0;
    // The pack kind's character ('1' for version_A); 'x' in an instance not yet read.
    short version = 0x78;

  protected:
    void write(opstream& os) override;
    void read(ipstream& is) override;

    short valid_ = 0;
};
