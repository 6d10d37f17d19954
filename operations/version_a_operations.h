// The operations of the version A pack.
#pragma once

#include "link/tick_source.h"
#include "operations/pack_operations.h"

class version_A;

class version_A_operations : public PackOperations {
  public:
    // The transfers' time limits on the program's clock.
    version_A_operations();
    // The limits on `clock`.
    explicit version_A_operations(TickSource& clock);

    short customize(e2rom& pack, const TRect& bounds) override;
    void send(e2rom& pack, const SerialDevice& device, ushort selcall,
              const TransferRecord& record) override;
    short receive(e2rom& pack, const SerialDevice& device, RadioIdentity& radio,
                  const TransferRecord& record) override;
    short print(e2rom& pack, const _dbase_record& record, PrintOutput& out, int lines) override;

  private:
    TickSource& clock_;
};
