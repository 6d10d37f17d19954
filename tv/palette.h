// A palette: a length-prefixed byte string. Entry i (1-based) maps a view's colour index i
// to an index into the owner's palette, or, for the application's palette, to an attribute.
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

class TPalette {
  public:
    TPalette(const char* d, ushort len) : TPalette(std::string_view(d, len)) {}
    explicit TPalette(std::string_view entries);

    // Entry i for i in 1..length; entry 0 is the length.
    uchar operator[](int index) const { return static_cast<uchar>(data[index]); }
    int length() const { return static_cast<uchar>(data[0]); }

  private:
    std::string data;
};
