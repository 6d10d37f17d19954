// The radio's memory as the clone transfer carries it: two byte images, the first with the
// configuration, the locks and the labels, the second with the transmit bands and the channels.
// version_A::data_to_radio and version_A::data_from_radio (version_a.h) convert a pack to and
// from them; numbers and frequencies travel as packed BCD (the least significant digit in the
// lowest 4 bits), words little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"

class version_A;

// What a received image says of the radio itself: its version byte (model digit and option
// pack) and its selcall identity, for the client record.
struct RadioIdentity {
    uchar version = 0;
    ushort selcall_id = 0;
};

// The buffers the transfer fills and sends.
constexpr int va_first_image_size = 2048;
constexpr int va_second_image_size = 6144;

// Fixed parts of the images: the first up to its label slots, the second up to its channel slots
// (the band count and the 12 band slots).
constexpr int va_first_fixed = 37;
constexpr int va_second_fixed = 97;
constexpr int va_label_slot = 10;
constexpr int va_band_slot = 8;
constexpr int va_channel_slot = 12;

// The lock bits a receive keeps: the whole word of bytes 4-5 as the key locks (its top two bits
// are the clarifier's), and byte 9 with bits 3-7 of byte 10 as menu lock bits 0-12.
constexpr ushort va_image_key_bits = 0xFFFF;
constexpr ushort va_image_menu_bits = 0x1FFF;

// The radio type this system sends in first image byte 1; a received type must have the same
// high 4 bits (the model digit).
constexpr uchar va_radio_type = 0x50;
// The checksum of the second image starts from this value.
constexpr uchar va_checksum_seed = 0x92;

// 4-digit BCD of 0..9999; 0xFFFF for a value of 0x999A or more taken as unsigned. Between
// 10000 and 39321 the digits above the fourth are lost.
ushort sitobcd(int value);
// 8-digit BCD of 0..99999999; 0xFFFFFFFF for 0x9999999A or more.
ulong32 litobcd(ulong32 value);
// Each 4-bit group times its power of ten, summed; a group above 9 counts with its own value
// (0xA as ten). The sums wrap at 16 and 32 bits.
short bcdtosi(ushort value);
std::int32_t bcdtoli(ulong32 value);

// What keeps a pack from being sent as it stands: a value that its field of the images cannot
// carry, so that the radio would get another value. Found in list order, channels first, then
// the transmit bands. Every value that a receive takes from the radio's digits passes, so a
// received pack goes back as it came.
struct ImageProblem {
    std::string where;  // "channel 12", "transmit band 2"; empty when everything fits
    std::string what;   // "receive frequency 40000.00 kHz does not fit ..."

    bool found() const { return !where.empty(); }
    // "channel 12: receive frequency 40000.00 kHz does not fit ..."
    std::string text() const { return where + ": " + what; }
};

// The first such value of `pack`: a channel number outside 0..9999, a channel frequency above
// 39999.99 kHz or off the 10 Hz steps, a label position outside 0..128, a band edge above
// 99999.999 kHz. No message is shown; the caller refuses the send with the text.
ImageProblem image_problem(const version_A& pack);
