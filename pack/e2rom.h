// The radio pack: the whole programmable content of one radio. e2rom is the base that every
// pack kind derives from, so the database side works with any kind of radio through one
// interface; version_A (version_a.h) is the only kind. The pack is data only: what is done with
// it on screen or on the line (customize, send, receive, print) is in operations/.
#pragma once

#include <memory>

#include "core/types.h"
#include "stream/ipstream.h"
#include "stream/opstream.h"
#include "stream/streamable.h"

class Decider;

class e2rom : public TStreamable {
  public:
    e2rom() = default;
    // Reports a pack destroyed while still marked complete: every kind clears its flag first.
    ~e2rom() override;
    e2rom(const e2rom&) = delete;
    e2rom& operator=(const e2rom&) = delete;

    // 1 while the pack is complete (all its parts exist), else 0.
    virtual short valid() const { return valid_; }
    // Appends the labels and channels of `other`, which it takes over and destroys; what does
    // not fit is told through `decider`. 1 when everything was copied.
    virtual short merge(std::unique_ptr<e2rom> other, Decider& decider) = 0;

    // 1 once the pack was edited since it was created or read; never stored.
    short changed = 0;
    // The pack kind's character ('1' for version_A); 'x' in an instance not yet read.
    short version = 0x78;

  protected:
    void write(opstream& os) override;
    void read(ipstream& is) override;

    short valid_ = 0;
};
