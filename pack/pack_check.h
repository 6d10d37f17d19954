// The check of a version A pack before it reaches a radio: what the radio would do otherwise
// than the pack says (errors: a channel transmitting outside every transmit band, a label
// position the label list does not have, a value the radio cannot take) and what is only untidy
// (notes: channels that repeat another's frequencies and mode, labels no channel uses, an
// unlocked Scan key with no channel to scan). Each problem names the channel, label, band or
// setting as the editors do, frequencies in kHz; label texts stay code page 437 bytes.
//
// The program lists the problems in Check Pack and before a Send, radpack-tool's pack check
// prints them, and the channel editor warns with tx_band_problem when a channel is typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pack/version_a.h"

struct PackProblem {
    enum class Severity { error, note };
    enum class Rule {
        txOutsideBands,    // a transmit frequency no band allows (valid_TX)
        labelOutsideList,  // a label position the label list does not have
        badValue,          // a value the radio cannot take as the pack holds it
        sameChannel,       // the receive and transmit frequencies and mode of an earlier channel
        unusedLabel,       // a label no channel shows
        noScanChannel,     // channels, none marked for scan, and the Scan key not locked
    };

    Severity severity;
    Rule rule;
    // "channel 12", "label 3 \"CALL\"", "transmit band 2", "Scan Rate", "Scan key".
    std::string where;
    // "transmit frequency 27000.00 kHz lies outside every transmit band (the nearest is
    // 1600.00-26000.00 kHz)".
    std::string what;
    // The channel's number, for a problem of one channel.
    std::optional<int> channel;

    bool error() const { return severity == Severity::error; }
    // "channel 12: transmit frequency ...".
    std::string text() const { return where + ": " + what; }
};

// "error", "note".
const char* severity_name(PackProblem::Severity severity);
// A stable name for scripts: "tx-outside-bands", "label-outside-list", "bad-value",
// "same-channel", "unused-label", "no-scan-channel".
const char* rule_name(PackProblem::Rule rule);

// Every problem of `pack`: the errors first, then the notes, each in the order of the pack's
// channels, labels, bands and settings. Empty for a pack without a problem.
std::vector<PackProblem> check_pack(const version_A& pack);
std::size_t error_count(const std::vector<PackProblem>& problems);

// The band of `bands` nearest to `freq` (the first of two as near); null when there is none.
const vatxband_record_* nearest_band(const VATXBands_List& bands, ulong32 freq);
// "1600.00-26000.00 kHz".
std::string band_text(const vatxband_record_& band);
// Why a channel may not transmit on `tx` with these bands: "transmit frequency 27000.00 kHz
// lies outside every transmit band (the nearest is 1600.00-26000.00 kHz)", or "... (the pack
// has no transmit band)"; empty when a band allows it or `tx` is 0 (receive only).
std::string tx_band_problem(const VATXBands_List& bands, ulong32 tx);
