// The channels of a pack as CSV, for spreadsheets: a header line, then one line per channel.
//   number,rx_khz,tx_khz,mode,label,alarm,scan,type,preprogrammed,all_modes,power
//   2182,2182.00,2182.00,USB,DISTRESS,Marine,Y,Marine,Y,N,High
// Frequencies in kHz with up to two decimals (tx 0 = receive only); mode LSB, USB or AM;
// alarm None, Marine, RFDS or User; type Land, Marine or Selcall; scan, preprogrammed and
// all_modes Y or N; power High or Low; label the label's text (empty for no label). Names are
// taken in any letter case, columns in any order; every column is required and no other is
// taken. Fields follow RFC 4180 quoting; a label keeps its blanks. Lines end in CR LF (LF or
// CR alone is read too), and a leading byte-order mark is skipped.
// A pack made from CSV takes everything but its channels from a base pack: the configuration,
// locks, transmit bands and labels (a label the CSV names that the base lacks is added after
// the base's labels, in the order of first appearance). Without a base, a new pack's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pack/version_a.h"

std::string pack_to_csv(const version_A& pack);

// The pack the text describes on `base` (a new pack when null), or null with every problem
// appended, each naming its line.
std::unique_ptr<version_A> pack_from_csv(const std::string& text,
                                         std::vector<std::string>& problems,
                                         const version_A* base = nullptr);
