// The set of enabled commands. Commands 0..255 can be disabled; higher codes are always enabled,
// so a set only holds the low ones.
#pragma once

#include <bitset>

#include "core/types.h"

// Holds one bit per command code, set while enabled and all clear at first, and routes the
// operators through enableCmd and disableCmd, which do the range checks.
class TCommandSet {
  public:
    TCommandSet() = default;

    // The range test must come first, since bitset's operator[] checks no bounds. A code of 256 or
    // more gives false here, which does not mean disabled.
    Boolean has(int cmd) const { return cmd >= 0 && cmd < 256 && bits[cmd]; }
    void enableCmd(int cmd) {
        // Without the test, set would throw std::out_of_range for 256.
        if (cmd >= 0 && cmd < 256) bits.set(cmd);
    }
    void disableCmd(int cmd) {
        if (cmd >= 0 && cmd < 256) bits.reset(cmd);
    }
    void enableCmd(const TCommandSet& s) { bits |= s.bits; }
    void disableCmd(const TCommandSet& s) { bits &= ~s.bits; }
    Boolean isEmpty() const { return bits.none(); }

    TCommandSet& operator+=(int cmd) {
        enableCmd(cmd);
        return *this;
    }
    TCommandSet& operator-=(int cmd) {
        disableCmd(cmd);
        return *this;
    }
    TCommandSet& operator+=(const TCommandSet& s) {
        enableCmd(s);
        return *this;
    }
    TCommandSet& operator-=(const TCommandSet& s) {
        disableCmd(s);
        return *this;
    }
    // The set is taken by value, so the caller's operand stays unchanged.
    friend TCommandSet operator+(TCommandSet s, int cmd) { return s += cmd; }
    friend TCommandSet operator-(TCommandSet s, int cmd) { return s -= cmd; }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

  private:
    std::bitset<256> bits;
};
