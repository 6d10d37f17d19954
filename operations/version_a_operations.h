// The operations of the version A pack.
#pragma once

#include "operations/pack_operations.h"

class version_A;

class version_A_operations : public PackOperations {
  public:
    short customize(e2rom& pack, const TRect& bounds) override;
    void send(e2rom& pack, ushort port, ushort selcall) override;
    short receive(e2rom& pack, ushort port, RadioIdentity& radio) override;
    void print(e2rom& pack, const _dbase_record& record, int fd, int lines) override;
};
