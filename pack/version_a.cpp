/*
 * Builds, streams, merges and lists the version A pack. A new pack gets its defaults in the
 * constructor; a stored one starts as an empty shell from build() and is filled by read(), which
 * marks it complete only after checking the list limits. Label entry 0 stands for "no label"
 * throughout, so channels refer to real labels from 1 up, and merging or erasing labels has to
 * keep those references in step. The lists' changed flags are cleared after a write or a
 * successful read and set again by a merge.
 */
#include "pack/version_a.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/decider.h"

// The name has to equal what streamableName() returns, since it ties a stored pack to build().
const TStreamableClass RVersion_A("version_1", &version_A::build);

const char* const version_A::channel_header =
    " Chan  PP  RX Freq    TX Freq   Mode  Label       Alarm Scan Type    TxPwr";

version_A::version_A() {
    version = '1';
    // Memory that runs out throws: the command that made the pack ends in the program's message.
    labels = std::make_unique<VALabel_List>(10, 10);
    // Entry 0 has to be the first label appended: channels with label 0 show it, and read()
    // refuses an empty label list.
    labels->append(va_no_label);
    channels = std::make_unique<VAChan_List>(10, 10);
    txbands = std::make_unique<VATXBands_List>(12, 12);
    txbands->insert(std::make_unique<vatxband_record_>(vatxband_record_{va_band_min, va_band_max}));
    locks = default_locks();
    statics = default_static();
    valid_ = labels->getCount() == 1 && txbands->getCount() == 1;
}

version_A::~version_A() {
    // The parts go with the members; the flag first, for e2rom's check.
    valid_ = 0;
}

// The private constructor allocates no parts, so valid() gives 0 until read() has supplied them.
TStreamable* version_A::build() {
    return new version_A(StreamableInit{});
}

short version_A::valid() const {
    return valid_ == 1 && labels && channels && txbands && locks && statics ? 1 : 0;
}

std::unique_ptr<_valocks_record> version_A::default_locks() {
    return std::make_unique<_valocks_record>(_valocks_record{
        .key_locks = 0,
        .menu_locks = 0,
        .mode_locks = mode_cw | mode_fsk,
        .selcall_locks = selcall_sub_group | selcall_group | selcall_all_calls,
        .mute_locks = mute_ssl,
    });
}

// The config value is 0x0001 | 0x0002 | 0x0010 = 0x0013. By the tables in va_names.cpp, scan rate
// 4 is 700 ms, and the dwell and preamble are 4 and 6 seconds.
std::unique_ptr<_vastatics_record> version_A::default_static() {
    return std::make_unique<_vastatics_record>(_vastatics_record{
        .config = cfg_tx_freq_prog | cfg_prepgmd_overwrite | cfg_noise_blanker,
        .display = 0,
        .auto_tuner = 0,
        .clarifier = 1,
        .backlight = 1,
        .mute = 0,
        .scan_rate = 4,
        .scan_dwell = 4,
        .selcall_preamble = 6,
        .ssl_level = 3,
    });
}

// All three lists must exist; write() tests for them before calling, and read() has refused a pack
// without them by then.
void version_A::clearListFlags() {
    labels->changed = 0;
    channels->changed = 0;
    txbands->changed = 0;
}

// The order of base part, three lists, then the 10-byte and 20-byte raw blocks is the file layout;
// read() has to follow it exactly.
void version_A::write(opstream& os) {
    e2rom::write(os);
    os.writeObjectPointer(labels.get());
    os.writeObjectPointer(channels.get());
    os.writeObjectPointer(txbands.get());
    os.writeBytes(locks.get(), sizeof *locks);
    os.writeBytes(statics.get(), sizeof *statics);
    if (labels && channels && txbands) clearListFlags();
}

void version_A::read(ipstream& is) {
    labels.reset();
    channels.reset();
    txbands.reset();
    e2rom::read(is);
    // The pack owns its lists, so none may be an object read earlier (a back-reference).
    labels.reset(readPointer<VALabel_List>(is, true));
    channels.reset(readPointer<VAChan_List>(is, true));
    txbands.reset(readPointer<VATXBands_List>(is, true));
    locks = std::make_unique<_valocks_record>();
    is.readBytes(locks.get(), sizeof *locks);
    statics = std::make_unique<_vastatics_record>();
    is.readBytes(statics.get(), sizeof *statics);
    // After a stream failure the lists may be null or partly filled, so they are not examined and
    // the pack is not marked complete.
    if (is.fail()) return;
    const char* problem = nullptr;
    // The null test comes first because the later ones use the lists. The label limit has one
    // added for entry 0, so 99 labels make 100 entries.
    if (!labels || !channels || !txbands)
        problem = "a list of the pack is missing";
    else if (labels->getCount() < 1)
        problem = "the label list is empty";
    else if (labels->getCount() > VA_MAX_LABELS + 1)
        problem = "more than 99 labels";
    else if (channels->getCount() > VA_MAX_CHANNELS)
        problem = "more than 500 channels";
    else if (txbands->getCount() > VA_MAX_BANDS)
        problem = "more than 12 transmit bands";
    if (problem != nullptr) {
        // The editors and the radio image rely on these limits: such a pack is not read.
        is.failWith(problem);
        return;
    }
    valid_ = 1;
    clearListFlags();
}

namespace {
// Only an OK button is offered, so the answer is ignored.
void tell(Decider& decider, const char* text) {
    decider.ask(text, mfError | mfOKButton);
}
}  // namespace

// Adds the other pack's labels and channels; the bands, locks and configuration here stay as they
// are. The other pack is used up whatever the result, except when it is this pack itself. Gives 1
// when the merge ran to its end. A 0 after copying has begun leaves what was already added in
// place.
short version_A::merge(std::unique_ptr<e2rom> other, Decider& decider) {
    if (other.get() == this) {
        // Not the caller's to give: this pack stays alive.
        other.release();
        return 0;
    }
    const auto* from = dynamic_cast<const version_A*>(other.get());
    short result = 0;
    if (from == nullptr || !from->valid()) return result;
    const ccIndex own = labels->getCount();
    // The other pack's entry 0 is not copied, so its label 1 lands at index `own`. With 3 entries
    // here (0 to 2) the offset is 2, and its label 1 becomes 3.
    const short offset = static_cast<short>(own > 0 ? own - 1 : 0);
    const ccIndex first = own > 0 ? 1 : 0;
    // Labels past the limit would leave channels pointing at labels that are not there, so a
    // merge that does not fit changes nothing.
    if (own + from->labels->getCount() - first > VA_MAX_LABELS + 1) {
        tell(decider, "\x03Too many labels\n\x03Merging labels");
        return result;
    }
    // Memory that runs out (std::bad_alloc) ends the merge with the step it was at.
    const char* step = "\x03Out of Memory\n\x03Merging labels";
    // `step` holds the message for the stage in progress, so the handler below can tell which one
    // ran out of memory.
    try {
        result = 1;
        for (ccIndex i = first; i < from->labels->getCount() && result; ++i) {
            if (labels->append(from->labels->label(i)->text) < 0) {
                tell(decider, step);
                result = 0;
            } else {
                labels->changed = 1;
            }
        }
        step = "\x03Out of Memory\n\x03Merging Channels";
        for (ccIndex i = 0; i < from->channels->getCount() && result; ++i) {
            if (channels->getCount() >= VA_MAX_CHANNELS) {
                tell(decider, "\x03Too many channels\n\x03Merging Channels");
                result = 0;
                break;
            }
            // A copy is made because the label number is altered and the original belongs to the
            // other pack's list.
            auto chan = std::make_unique<_vachan_record>(*from->channels->channel(i));
            // Label 0 means no label in both packs, so it must not be shifted.
            if (chan->label != 0) chan->label = static_cast<short>(chan->label + offset);
            // A number this pack has already is not taken.
            if (channels->insert(std::move(chan)) >= 0) channels->changed = 1;
        }
    } catch (const std::bad_alloc&) {
        tell(decider, step);
        result = 0;
    }
    return result;
}

// Entry 0 and indexes outside the list are ignored. The channels are renumbered right after the
// entry goes, or they would point one label too far.
void version_A::erase_label(int label) {
    if (label <= 0 || label >= labels->getCount()) return;
    labels->atFree(label);
    remove_label(label);
}

void version_A::ChanText(char* dst, short index, short width) const {
    // Ending the string first makes the early return below give an empty line.
    dst[0] = '\0';
    if (width <= 0 || index < 0 || index >= channels->getCount()) return;
    const _vachan_record& c = *channels->channel(index);
    static const char* const modes[] = {"  LSB", "  USB", "   AM"};
    static const char* const alarms[] = {"    ", "Marn", "RFDS", "User"};
    static const char* const types[] = {"  Land   ", "  Marine ", "  Selcall"};
    char rx[24], tx[24];
    // Hz are shown as kHz with two decimals, the last digit cut off: 4125550 gives 4125.55 and
    // 1234567 gives 1234.56. The field is 11 characters wide, as is "   Disabled".
    std::snprintf(rx, sizeof rx, "  % 6ld.%02d", static_cast<long>(c.rx_freq / 1000),
                  static_cast<int>(c.rx_freq % 1000 / 10));
    if (c.tx_freq != 0)
        std::snprintf(tx, sizeof tx, "  % 6ld.%02d", static_cast<long>(c.tx_freq / 1000),
                      static_cast<int>(c.tx_freq % 1000 / 10));
    else
        std::strcpy(tx, "   Disabled");
    char line[128];
    // The pieces have fixed widths, also for unknown values, and add up to the 74 characters of
    // channel_header; a change to one needs the same change there.
    std::snprintf(line, sizeof line, "% 5d%s%s%s%s%s  %-10.10s  %-5s%s%s%s", c.number,
                  c.options & opt_preprogrammed ? "  Y" : "   ", rx, tx,
                  c.mode >= 0 && c.mode <= 2 ? modes[c.mode] : "  ?  ",
                  c.options & opt_all_modes ? "*" : " ", labels->text_of(c.label),
                  c.alarm >= 0 && c.alarm <= 3 ? alarms[c.alarm] : "?",
                  c.options & opt_scan ? "  Y " : "    ",
                  c.type >= 0 && c.type <= 2 ? types[c.type] : "  ?      ",
                  c.options & opt_low_power ? "  Low " : "  High");
    // The cut leaves room for the terminator, which is why dst needs width + 1 bytes.
    const std::size_t n = std::min<std::size_t>(std::strlen(line), width);
    std::memcpy(dst, line, n);
    dst[n] = '\0';
}
