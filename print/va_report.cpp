/*
 * Lays out a pack's configuration as fixed-column text and sends it to a PrintOutput. print() runs
 * the sections in paper order, from the heading to the channel table. Each section builds its text
 * in line_, and emit() passes it to print_line(), which ends the line, counts it against the page
 * and puts a form feed ahead of a new page's first line. The sections share that count, so adding
 * or removing a line moves later page breaks. The first failed write ends the report.
 */
#include "print/va_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "database/dbase_record.h"
#include "pack/va_names.h"
#include "pack/version_a.h"
#include "print/print_output.h"

namespace {

const char* const doubleRule =
    " =========================================================================";
const char* const singleRule =
    " -------------------------------------------------------------------------";
const char* const lineEnd = "\r\n";
// PrintOutput::write() counts these bytes to get its page total, so a stray one also falsifies the
// number of pages shown to the user.
constexpr char formFeed = '\x0C';

// The printed text of a value outside its table.
const char* const unknownText = "?";

// Indexed by the low four bits of the record's version; 9 to 15 have no entry and print as "?".
const char* const optionPacks[] = {
    "Unknown",
    "1 = No Options",
    "2 = Selcall",
    "3 = Selcall + Ext. Alarm",
    "4 = Telcall",
    "5 = Telcall + Ext. Alarm",
    "6 = GPS Selcall",
    "7 = GPS Telcall",
    "8 = Computer Control",
};

const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A value counted from 1 in one of the pack's tables (pack/va_names.h).
const char* valueText(const std::vector<const char*>& texts, long value) {
    const char* text = va_value_text(texts, value);
    return text != nullptr ? text : unknownText;
}

template <std::size_t N>
const char* entry(const char* const (&table)[N], long index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : unknownText;
}

// Names and labels go to the printer as stored (code page 437), except the control bytes,
// which would drive it: those print as blanks.
void blankControls(std::string& text) {
    for (char& c : text) {
        // Plain char may be signed: without the cast a byte such as 0x82 would be negative,
        // compare below 0x20 and be blanked.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
}

struct ReportDate {
    int day = 0;
    const char* month = unknownText;
    int year = 0;  // two digits
};

ReportDate dateOf(std::int32_t stored) {
    const std::time_t when = stored;
    std::tm local{};
    ReportDate date;
    if (localtime_r(&when, &local) == nullptr) return date;
    date.day = local.tm_mday;
    date.month = entry(months, local.tm_mon);
    // tm_year counts from 1900, so 2005 is 105 and gives 5, printed as 05. Adding 100 keeps a
    // negative tm_year within 0 to 99 too.
    date.year = (local.tm_year % 100 + 100) % 100;
    return date;
}

const char* lockState(ushort bits, ushort bit) {
    return bits & bit ? "Locked" : "Enabled";
}

template <typename... Args>
void appendf(std::string& line, const char* format, Args... args) {
    char text[160];
    // snprintf returns the length the whole text would have had, not what fitted, so the append is
    // capped at the 159 characters the buffer can hold. A negative result appends nothing.
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n > 0)
        line.append(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

// One report: the output, the line being built and the page count.
class Report {
  public:
    // page_ counts down to the next form feed. With 66 lines it starts at 65, because the
    // heading's first counted line prints as two; on later pages the line with the form feed sets
    // it to 65 and 65 more follow. With lines_ at 0 it starts at -1 and moves away from 0, so no
    // page break comes.
    Report(PrintOutput& out, int lines) : out_(out), lines_(report_page_length(lines)) {
        page_ = lines_ - 1;
        length_ = lines_ - 1;
    }

    // Writes `line_` as one counted line; false once a line could not be written.
    bool emit() {
        // After a failed write line_ still holds the unsent text and page_ has already moved, so
        // nothing more is tried.
        if (failed_) return false;
        if (print_line(out_, line_, page_, length_) == 0) failed_ = true;
        return !failed_;
    }
    // Appends to what line_ already holds, so a caller can put a padded label there first and pass
    // just the value.
    bool emit(const char* text) {
        line_ += text;
        return emit();
    }

    bool heading(const _dbase_record& record);
    bool keyLocks(const _valocks_record& locks);
    bool otherLocks(const _valocks_record& locks);
    bool configuration(const _vastatics_record& statics);
    bool channels(const version_A& pack);

    std::string line_;

  private:
    PrintOutput& out_;
    int lines_;
    int page_;
    int length_;
    bool failed_ = false;
};

bool Report::heading(const _dbase_record& record) {
    // The report opens with an empty line, carried by its first counted line.
    line_ = lineEnd;
    line_ += doubleRule;
    if (!emit()) return false;
    // The bits above the low four give the model digit: version 0x32 prints 830 here, and its low
    // bits, 2, choose "2 = Selcall" below. A blank passed to %8c or the like only makes a run of
    // spaces.
    appendf(line_, "               HALDREN 8%d0 RADIO CONFIGURATION           VERSION 1",
            record.version >> 4);
    if (!emit() || !emit(doubleRule) || !emit("")) return false;

    // The name may fill its field with no terminating zero, so strnlen stops at the field's size.
    std::string client(record.client, strnlen(record.client, sizeof record.client));
    blankControls(client);
    appendf(line_, " CLIENT: %-30s %8c RADIO SERIAL: %05ld", client.c_str(), ' ',
            static_cast<long>(record.serial_no));
    if (!emit()) return false;
    const ReportDate created = dateOf(record.created);
    appendf(line_, " SELCALL IDENTIFICATION: %04d %18c DATE CREATED: %2d %3s %02d",
            static_cast<int>(record.selcall_id), ' ', created.day, created.month, created.year);
    if (!emit()) return false;
    const ReportDate modified = dateOf(record.modified);
    appendf(line_, " OPTION PACK: %-32s %1c LAST MODIFIED: %2d %3s %02d",
            entry(optionPacks, record.version & 0x0F), ' ', modified.day, modified.month,
            modified.year);
    return emit() && emit("") && emit(doubleRule) && emit("");
}

bool Report::keyLocks(const _valocks_record& locks) {
    static const struct {
        const char* label;
        ushort bit;
    } keys[] = {
        {"MODE", key_mode},
        {"MUTE", key_mute},
        {"SCAN", key_scan},
        {"ALARM", key_alarm},
        {"MENUS", key_menus},
        {"AUTO TUNE", key_auto_tune},
        {"TUNE", key_tune},
        {"CHANNEL", key_channel},
        {"TX FREQUENCY", key_tx_freq},
        {"FREQ SCROLL", key_freq_scroll},
        {"CHAN SCROLL", key_chan_scroll},
        {"POWER", key_power},
        {"PROGRAM", key_program},
        {"2182", key_2182},
    };
    appendf(line_, "%20c KEY %13c STATE", ' ', ' ');
    if (!emit()) return false;
    for (const auto& key : keys) {
        pad_label(line_, 20, key.label, 38);
        if (!emit(lockState(locks.key_locks, key.bit))) return false;
    }
    return emit("") && emit(doubleRule) && emit("");
}

bool Report::otherLocks(const _valocks_record& locks) {
    // One lock of a block; a null block makes `label` a heading, a null label an empty column.
    struct Lock {
        const char* label;
        ushort _valocks_record::*block;
        ushort bit;
    };
    static const struct {
        Lock left, right;
    } rows[] = {
        {{"DISPLAY OPTs", &_valocks_record::menu_locks, menu_display},
         {"LSB", &_valocks_record::mode_locks, mode_lsb}},
        {{"BACKLIGHT OPTs", &_valocks_record::menu_locks, menu_backlight},
         {"USB", &_valocks_record::mode_locks, mode_usb}},
        {{"SCAN RATE", &_valocks_record::menu_locks, menu_scan_rate},
         {"AM", &_valocks_record::mode_locks, mode_am}},
        {{"SCAN DWELL", &_valocks_record::menu_locks, menu_scan_dwell},
         {"CW", &_valocks_record::mode_locks, mode_cw}},
        {{"SSL LEVEL", &_valocks_record::menu_locks, menu_ssl_level},
         {"FSK", &_valocks_record::mode_locks, mode_fsk}},
        {{"AUTO ANT. OPTs", &_valocks_record::menu_locks, menu_auto_ant},
         {"SELCALLS %7c STATE", nullptr, 0}},
        {{"NOISE BLANKER", &_valocks_record::menu_locks, menu_noise_blanker},
         {"SUB-GROUP", &_valocks_record::selcall_locks, selcall_sub_group}},
        {{"SCRAMBLER", &_valocks_record::menu_locks, menu_scrambler},
         {"GROUP", &_valocks_record::selcall_locks, selcall_group}},
        {{"CLARIFIER", &_valocks_record::menu_locks, menu_clarifier},
         {"ALL-CALLS", &_valocks_record::selcall_locks, selcall_all_calls}},
        {{"CLONING", &_valocks_record::menu_locks, menu_cloning}, {"MUTES %10c STATE", nullptr, 0}},
        {{"SERVICE", &_valocks_record::menu_locks, menu_service},
         {"AUDIO", &_valocks_record::mute_locks, mute_audio}},
        {{nullptr, nullptr, 0}, {"SIGNAL STRENGTH", &_valocks_record::mute_locks, mute_ssl}},
    };
    appendf(line_, "%7c MENUS %10c STATE %8c MODE %11c STATE", ' ', ' ', ' ', ' ');
    if (!emit()) return false;
    for (const auto& row : rows) {
        if (row.left.label != nullptr) {
            pad_label(line_, 7, row.left.label, 24);
            line_ += lockState(locks.*row.left.block, row.left.bit);
        }
        if (row.right.block == nullptr) {
            // size() is unsigned: on a line longer than 40 the subtraction would wrap to a huge
            // count, so the test gives 0 instead.
            line_.append(line_.size() < 40 ? 40 - line_.size() : 0, ' ');
            // A heading's label is itself the format string and must hold exactly one %c
            // conversion, for the one blank passed here.
            appendf(line_, row.right.label, ' ');
        } else {
            pad_label(line_, 39, row.right.label, 56);
            line_ += lockState(locks.*row.right.block, row.right.bit);
        }
        if (!emit()) return false;
    }
    return emit("") && emit(doubleRule) && emit("");
}

bool Report::configuration(const _vastatics_record& statics) {
    const ushort config = statics.config;
    const auto row = [this](const char* label, const char* value) {
        pad_label(line_, 7, label, 50);
        return emit(value);
    };
    const auto onOff = [config](ushort bit) { return config & bit ? "On" : "Off"; };
    const auto enabled = [config](ushort bit) { return config & bit ? "Enabled" : "Disabled"; };

    static const char* const clarifiers[] = {"Fixed - no clarifier", "50Hz", "150Hz", "1kHz"};
    static const char* const backlights[] = {"Always OFF", "Short duration - @ 3 secs",
                                             "Long duration - @ 30 secs", "Always ON"};
    static const char* const tuners[] = {"Base Station type", "Haldren 836", "Haldren 837"};
    static const char* const mutes[] = {"No mute", "Audio", "Signal Strength", "Selcall"};
    // Values outside these tables take their first entry, the "any other" text.
    const auto pick = [](const auto& table, short value) {
        // A mute value of 2 gives "Signal Strength", while 4 or -1 gives "No mute"; entry() would
        // print "?" for those.
        return value >= 0 && static_cast<std::size_t>(value) < std::size(table) ? table[value]
                                                                                : table[0];
    };

    appendf(line_, "%20c INITIAL CONFIGURATION", ' ');
    if (!emit() || !row("TX FREQUENCY PROGRAMMING", enabled(cfg_tx_freq_prog)) ||
        !row("PROGRAMMING OF PRE-PROGRAMMED CHANNELS", enabled(cfg_prepgmd_overwrite)) ||
        !row("MARINE OR LAND RADIO", config & cfg_marine ? "Marine" : "Land") ||
        !row("CLARIFIER LIMIT", pick(clarifiers, statics.clarifier)) ||
        !row("AUTOMATIC TUNING", onOff(cfg_auto_tuning)) ||
        !row("NOISE BLANKER", onOff(cfg_noise_blanker)) ||
        !row("SCRAMBLER", onOff(cfg_scrambler)) ||
        !row("POWER SETTING", config & cfg_low_power ? "Low" : "High") ||
        !row("EXTERNAL ALARM", config & cfg_pulsed_alarm ? "Pulsed" : "Latched"))
        return false;

    // One number sets both displays: 1 changes receive, 2 transmit, 3 both. It is compared as a
    // whole, not bit by bit, so 5 prints "Normal" twice.
    const short display = statics.display;
    pad_label(line_, 7, "RX DISPLAY", 24);
    line_ += display == 1 || display == 3 ? "Signal Level" : "Normal";
    pad_label(line_, 45, "TX DISPLAY", 59);
    line_ += display == 2 || display == 3 ? "Forward Power" : "Normal";
    if (!emit()) return false;

    if (!row("BACKLIGHT", pick(backlights, statics.backlight)) ||
        !row("AUTO TUNER", pick(tuners, statics.auto_tuner)) ||
        !row("MUTE SETTING", pick(mutes, statics.mute)) ||
        !row("SCAN RATE", valueText(va_scan_rate_texts, statics.scan_rate)) ||
        !row("SCAN DWELL", valueText(va_seconds_texts, statics.scan_dwell)) ||
        !row("SELCALL PREAMBLE", valueText(va_seconds_texts, statics.selcall_preamble)))
        return false;
    pad_label(line_, 7, "SSL MUTE SETTING", 50);
    appendf(line_, "%d Boxes", static_cast<int>(statics.ssl_level));
    return emit() && emit("") && emit(doubleRule);
}

bool Report::channels(const version_A& pack) {
    // The channel table begins on a new page; its pages keep two lines fewer.
    page_ = 0;
    // With 66 lines this is 63: the opening rule sets page_ to 63, the header and second rule
    // bring it to 61, and 60 rows bring it to 1. The closing rule then makes it 0, which tells the
    // next row to print the header again. With lines_ at 0 it is -3, so page_ never returns to 1
    // or 0 and the header prints once.
    length_ = lines_ - 3;
    const int count = pack.channels->getCount();
    if (count == 0) {
        if (!emit(singleRule) || !emit("       NO CHANNELS CONFIGURED")) return false;
    }
    for (int i = 0; i < count; ++i) {
        if (page_ == 0 &&
            (!emit(singleRule) || !emit(version_A::channel_header) || !emit(singleRule)))
            return false;
        char row[90];
        pack.ChanText(row, static_cast<short>(i), 89);
        line_ = row;
        // Must come before emit(): print_line() adds the line end and the form feed, which this
        // would blank as well.
        blankControls(line_);  // the label's bytes
        if (!emit()) return false;
        if (page_ == 1 && !emit(singleRule)) return false;
    }
    // The last page is ejected.
    if (page_ != 0) {
        // No later line will bring a form feed, so the closing rule carries it at its end.
        line_ = singleRule;
        line_ += formFeed;
        return emit();
    }
    // The last row filled its page and the closing rule is already out, leaving page_ at 0.
    // print_line() therefore puts a form feed ahead of this empty line, which ejects the page.
    return emit("");
}

}  // namespace

// A result of 0 means no page breaks within a section; negative values give it too. The smallest
// paged length, 10, still leaves the channel table four rows between its header and closing rule.
int report_page_length(int lines) {
    return lines < 10 ? 0 : lines;
}

// Columns count from 0. With 20 and 38, "MODE" ends at 24 and gets 14 dots. Text already past a
// column is kept whole with no filler, so a long label pushes its value to the right.
void pad_label(std::string& line, int labelColumn, const char* label, int valueColumn) {
    if (static_cast<int>(line.size()) < labelColumn) line.append(labelColumn - line.size(), ' ');
    line += label;
    if (static_cast<int>(line.size()) < valueColumn) line.append(valueColumn - line.size(), '.');
}

// One call counts as one line, whatever line ends `line` already contains. On failure `line` keeps
// its text with the line end added, so passing it in again would double that end.
short print_line(PrintOutput& out, std::string& line, int& page, int length) {
    line += lineEnd;
    if (page == 0) {
        line.insert(line.begin(), formFeed);
        page = length;
    } else {
        --page;
    }
    if (!out.write(line.data(), line.size())) return 0;
    line.clear();
    return 1;
}

// The pack's locks, statics and channels must all be set, as they are dereferenced here and in
// channels(). The output is left open: a result of 1 means every line was handed on, and the
// caller's close() still decides whether the report arrived.
short print(const version_A& pack, const _dbase_record& record, PrintOutput& out, int lines) {
    Report report(out, lines);
    return report.heading(record) && report.keyLocks(*pack.locks) &&
                   report.otherLocks(*pack.locks) && report.configuration(*pack.statics) &&
                   report.channels(pack)
               ? 1
               : 0;
}
