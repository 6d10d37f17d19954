// The operations of the version A pack.
#pragma once

#include <functional>

#include "link/serial.h"
#include "link/tick_source.h"
#include "operations/pack_operations.h"

class version_A;

class version_A_operations : public PackOperations {
  public:
    // Where port setting `port` (0 = COM1, 1 = COM2) leads.
    using PortDevices = std::function<SerialDevice(ushort port)>;

    // The ports as this process's configuration says, the limits on the program's clock.
    version_A_operations();
    // The ports where `devices` says, the limits on `clock`.
    version_A_operations(PortDevices devices, TickSource& clock);

    short customize(e2rom& pack, const TRect& bounds) override;
    void send(e2rom& pack, ushort port, ushort selcall, const TransferRecord& record) override;
    short receive(e2rom& pack, ushort port, RadioIdentity& radio,
                  const TransferRecord& record) override;
    short print(e2rom& pack, const _dbase_record& record, PrintOutput& out, int lines) override;

  private:
    PortDevices devices_;
    TickSource& clock_;
};
