// The version A pack ("version_1" in pack files): lock block, configuration block, labels,
// channels and transmit bands, all owned by the pack.
#pragma once

#include "pack/band_list.h"
#include "pack/chan_list.h"
#include "pack/e2rom.h"
#include "pack/label_list.h"
#include "pack/radio_image.h"
#include "pack/va_blocks.h"

class Decider;

class version_A : public e2rom {
  public:
    // A new pack with the default configuration and locks, the label " No Label", no
    // channels and the one band va_band_min..va_band_max.
    version_A();
    ~version_A() override;
    // For the stream registry: an empty instance for read() to fill.
    static TStreamable* build();

    // 1 while the pack is marked complete and all five parts are there (a part given up since
    // makes the pack incomplete, so it is never saved).
    short valid() const override;
    short merge(std::unique_ptr<e2rom> other, Decider& decider) override;

    // The pack as the radio's two memory images (pack/radio_image.h): fills `first` and
    // `second` (va_first_image_size and va_second_image_size bytes) and sets their used lengths.
    void data_to_radio(uchar* first, uchar* second, short& first_count, short& second_count,
                       const ushort& selcall) const;
    // Rebuilds the pack from the images a radio sent (lengths as received), and sets `radio` to
    // the radio's version byte and selcall identity, once the checksum and radio-type checks
    // have passed or `decider` chose to go on. cmYes when rebuilt; cmNo or cmCancel (the answer
    // to a check, or memory ran out) leave the pack and `radio` as they were.
    ushort data_from_radio(const uchar* first, const uchar* second, short first_length,
                           short second_length, RadioIdentity& radio, Decider& decider);

    // The list line of the channel at `index`, cut to `width` characters; `dst` holds at
    // least width + 1 bytes. An index outside the list gives an empty line. A label outside
    // the label list shows as " No Label", a mode, alarm or type without a name as "?", and
    // the label column holds 10 characters, so every line keeps its columns.
    virtual void ChanText(char* dst, short index, short width) const;
    // The column heading of ChanText lines (74 characters, as wide as a line).
    static const char* const channel_header;
    // The default type of a new channel is Marine for this kind.
    short is_marine() const { return 1; }

    short label_used(int label) const { return channels->label_used(label); }
    void remove_label(int label) { channels->remove_label(label); }
    // Deletes label `label` (never entry 0) and renumbers the channels' labels to match.
    void erase_label(int label);

    // New blocks holding the defaults; null when memory is short.
    static std::unique_ptr<_valocks_record> default_locks();
    static std::unique_ptr<_vastatics_record> default_static();

    const char* streamableName() const override { return "version_1"; }

    std::unique_ptr<_valocks_record> locks;
    std::unique_ptr<_vastatics_record> statics;
    std::unique_ptr<VALabel_List> labels;
    std::unique_ptr<VAChan_List> channels;
    std::unique_ptr<VATXBands_List> txbands;

  protected:
    void write(opstream& os) override;
    // A pack read is valid only with all five parts, label entry 0, and lists within their
    // limits (the editors and the radio image rely on them).
    void read(ipstream& is) override;

  private:
    struct StreamableInit {};
    explicit version_A(StreamableInit) {}
    void clearListFlags();
};
