#include "link/clone_session.h"

#include <algorithm>
#include <cstring>

#include "core/commands.h"

namespace {
constexpr int kHeaderOffers = 5;
// A send that cannot go out at once (CTS off, device full) is retried this often.
constexpr int kSendRetryMs = 5;
// The drain at open gives up after this many stale bytes, so a flooding peer cannot hold it.
constexpr int kDrainLimit = 65536;
// A receive ends as unrecognised after more stray a bytes than both images hold packets, so a
// radio that repeats a for ever cannot keep it going.
constexpr int kStrayAnswerLimit = (kFirstImageSize + kSecondImageSize) / kPayloadSize;

bool isByte(ushort r) {
    return r < 0x100;
}
}  // namespace

const char* cloneStatusText(ushort state) {
    switch (state) {
        case csSendReady:
        case csSendArmed:
            return "ESC to abort. Any other key starts";
        case csWaitRadio:
            return "Waiting for radio data";
        case csChecking:
            return "Checking radio";
        case csTransferring:
            return "Transferring : Ctrl-Break to Abort";
        case csComplete:
            return "Transfer SUCCESSFUL - press any key";
        case csIncompatible:
            return "INCOMPATABLE unable to transfer";
        case csAborted:
            return "Transfer ABORTED. Press any key";
        case csTimedOut:
            return "TIMED OUT on response. Press any key";
        case kCloneDeviceRemoved:
            return "Transfer ENDED: the serial device was removed";
        default:  // kCloneAnsweredComplete among them
            return "UNRECOGNIZED response from radio";
    }
}

std::string device_text(const SerialDevice& device) {
    return device.name.empty() ? device.path : device.name + " (" + device.path + ")";
}

int progressCells(int progress, int total) {
    if (total <= 0 || progress <= 0) return 0;
    const int bytesPerCell = total / kBarCells;
    const long cells = bytesPerCell > 0 ? progress / bytesPerCell
                                        : static_cast<long>(progress) * kBarCells / total;
    return static_cast<int>(std::min<long>(kBarCells, cells));
}

CloneSession::CloneSession(char version, uchar* first, uchar* second, short firstCount,
                           short secondCount, const SerialDevice& device, Boolean sending,
                           CloneDisplay& display, LineWaiter& waiter, TickSource& clock,
                           BreakSource& breaks, TransferTrace* trace)
    : display_(display),
      waiter_(waiter),
      clock_(clock),
      breaks_(breaks),
      version_(version),
      first_(first),
      second_(second),
      firstCount_(firstCount),
      secondCount_(secondCount),
      sending_(sending),
      state_(sending ? csSendReady : csWaitRadio),
      device_(device),
      trace_(trace) {
    if (sending) total_ = firstCount + secondCount;
    port_ = std::make_unique<serial>(device, 4800, 0, 8, 1);
    ushort stale;
    for (int i = 0; i < kDrainLimit; ++i) {
        *port_ >> stale;
        if (stale == kSerialEmpty) break;
    }
}

CloneSession::~CloneSession() = default;

void CloneSession::showEnd() {
    if (trace_) {
        if (!port_->problem().empty()) trace_->note(TraceEvent::portProblem, port_->problem());
        trace_->finish(cloneStatusText(state_));
    }
    showState();
}

void CloneSession::showState() {
    display_.showStatus(cloneStatusText(state_));
}

ushort CloneSession::onCancel() {
    if (state_ == csIdle) return cmCancel;
    if (state_ == csComplete) return cmOK;
    state_ = csAborted;
    showState();
    state_ = csIdle;
    return 0;
}

ushort CloneSession::onDefault() {
    switch (state_) {
        case csAborted:
            state_ = csIdle;
            return 0;
        case csWaitRadio:
            rec_data();
            return 0;
        case csSendReady:
            state_ = csSendArmed;
            return 0;
        case csSendArmed:
            send_data();
            return 0;
        default:
            return state_ == csComplete ? cmOK : cmCancel;
    }
}

ushort CloneSession::send_byte(uchar c) {
    const std::uint32_t start = clock_.ticks();
    for (;;) {
        if (port_->send_out(c)) {
            if (trace_) trace_->sent(&c, 1);
            return 0;
        }
        if (port_->removed()) return kCloneDeviceRemoved;
        const int left = clock_.msUntilElapsed(start, kSendByteTicks);
        if (left == 0) {
            note(TraceEvent::sendTimedOut);
            stalled_ = true;
            return kCloneTimeout;
        }
        // Nothing to wake on here (CTS cannot be polled); a port that is not there at all
        // simply sleeps out the limit. The break is not looked at while sending.
        clock_.sleep(port_->fd() < 0 ? left : std::min(left, kSendRetryMs));
    }
}

ushort CloneSession::get_byte() {
    const std::uint32_t start = clock_.ticks();
    for (;;) {
        ushort v;
        *port_ >> v;
        if (v != kSerialEmpty) {
            if (isByte(v)) {
                if (trace_) trace_->received(static_cast<uchar>(v));
            } else {
                note(TraceEvent::overflow);
            }
            return v;
        }
        if (port_->removed()) return kCloneDeviceRemoved;
        if (breaks_.take()) {
            note(TraceEvent::aborted);
            return kCloneAbort;
        }
        const int left = clock_.msUntilElapsed(start, kGetByteTicks);
        if (left == 0) {
            if (!waitingForHeader_) note(TraceEvent::timedOut);
            return kCloneTimeout;
        }
        clock_.wait(waiter_, port_->fd(), left);
    }
}

ushort CloneSession::send_buffer(const uchar* packet) {
    // Usually the device takes the whole packet at once; whatever it does not take goes byte by
    // byte, each with its own time limit.
    const int atOnce = port_->send_out(packet, kPacketSize);
    if (trace_) trace_->sent(packet, atOnce);
    for (int i = atOnce; i < kPacketSize; ++i) {
        const ushort r = send_byte(packet[i]);
        if (r != 0) return r;
    }
    return get_byte();
}

ushort CloneSession::get_buffer(uchar* dest) {
    ushort result = kAnswerAccept;
    for (int i = 0; i < kPayloadSize && result == kAnswerAccept; ++i) {
        const ushort r = get_byte();
        if (isByte(r))
            dest[i] = static_cast<uchar>(r);
        else
            result = r;
    }
    return result;
}

void CloneSession::get_counts(short& first, short& second) const {
    first = firstCount_;
    second = secondCount_;
}

ushort CloneSession::sendImage(uchar type, const uchar* image, int count) {
    uchar packet[kPacketSize];
    packet[0] = type;
    int number = 0;
    for (int at = 0; at < count; at += kPayloadSize) {
        const int n = std::min(kPayloadSize, count - at);
        std::memcpy(packet + 1, image + at, n);
        std::memset(packet + 1 + n, 0xFF, kPayloadSize - n);
        progress_ += n;
        const ushort r = send_buffer(packet);
        if (r != kAnswerAccept) {
            if (isByte(r)) note(TraceEvent::unexpectedAnswer, r);
            return r;
        }
        note(TraceEvent::packetAcknowledged, type, ++number);
        display_.showProgress(progress_);
    }
    return kAnswerAccept;
}

void CloneSession::send_data() {
    breaks_.clear();
    state_ = csChecking;
    showState();

    const int total = firstCount_ + secondCount_;
    uchar header[kPacketSize] = {};
    header[0] = kPacketHeader;
    header[1] = first_[1];
    header[2] = static_cast<uchar>(version_);
    header[3] = static_cast<uchar>(total / 100 + 1);
    header[4] = static_cast<uchar>(total & 0xFF);
    header[5] = static_cast<uchar>(total >> 8);

    // Time-outs and unexpected answers share the offers; an abort or overflow ends at once.
    ushort r;
    for (int offers = kHeaderOffers;;) {
        note(TraceEvent::headerOffered, kHeaderOffers - offers + 1, kHeaderOffers);
        ++offers_;
        r = send_buffer(header);
        if (r == kAnswerAccept) {
            note(TraceEvent::headerAccepted);
            headerPassed_ = true;
            break;
        }
        if (r == kAnswerIncompatible) {
            note(TraceEvent::headerRefused);
            break;
        }
        if (r != kCloneTimeout && !isByte(r)) break;
        if (isByte(r)) note(TraceEvent::unexpectedAnswer, r);
        if (--offers == 0) break;
        note(TraceEvent::retry, offers);
    }
    if (r == kAnswerAccept) {
        state_ = csTransferring;
        showState();
        progress_ = 0;
        r = sendImage(kPacketFirst, first_, firstCount_);
        if (r == kAnswerAccept) r = sendImage(kPacketSecond, second_, secondCount_);
    }
    // c is the sender's own closing byte: from the radio, to the header (the last of the five
    // wrong answers) or to a data packet, it is unrecognised, never the success its code is.
    if (r == kTransferComplete) r = kCloneAnsweredComplete;
    if (r == kAnswerAccept) {
        send_byte(kTransferComplete);  // no answer comes to it
        note(TraceEvent::complete);
        r = csComplete;
    }
    state_ = r;
    showEnd();
}

void CloneSession::rec_data() {
    ushort result = 0;
    breaks_.clear();
    firstCount_ = secondCount_ = 0;
    const std::uint32_t start = clock_.ticks();

    // Stray bytes before the h are skipped until the header wait runs out.
    uchar header[kPayloadSize];
    while (result == 0) {
        waitingForHeader_ = true;
        const ushort r = get_byte();
        waitingForHeader_ = false;
        if (r == kPacketHeader)
            result = get_buffer(header);
        else if (isByte(r) || r == kCloneTimeout) {
            if (clock_.ticks() - start > kHeaderWaitTicks) {
                note(TraceEvent::timedOut);
                result = kCloneTimeout;
            }
        } else
            result = r;
    }
    if (result == kAnswerAccept) {
        uchar reply = kAnswerAccept;
        if (header[1] == static_cast<uchar>(version_)) {
            headerPassed_ = true;
            state_ = csTransferring;
            total_ = header[3] | header[4] << 8;
            version_ = static_cast<char>(header[2]);
            note(TraceEvent::headerReceived, header[2], total_);
            display_.showVersion(version_);
            display_.showTotal(total_);
            showState();
        } else {
            note(TraceEvent::otherVersion, header[1]);
            reply = kAnswerIncompatible;
            result = kAnswerIncompatible;
        }
        send_byte(reply);
    }

    int strayAnswers = 0;
    while (result == kAnswerAccept) {
        const ushort r = get_byte();
        if (r == kPacketFirst || r == kPacketSecond) {
            const bool first = r == kPacketFirst;
            short& count = first ? firstCount_ : secondCount_;
            // A radio that sends more than the image holds is answered as unrecognised, its
            // packet left unread, rather than written past the buffer.
            if (count + kPayloadSize > (first ? kFirstImageSize : kSecondImageSize)) {
                note(TraceEvent::imageFull, r);
                result = r;
                break;
            }
            result = get_buffer((first ? first_ : second_) + count);
            count += kPayloadSize;
            if (result == kAnswerAccept) note(TraceEvent::packetReceived, r, count / kPayloadSize);
        } else {
            // c ends it successfully; a stray a counts as a complete packet; anything else
            // ends it with its own text.
            result = r;
            if (r == kTransferComplete)
                note(TraceEvent::complete);
            else if (isByte(r))
                note(TraceEvent::unexpectedAnswer, r);
            if (r == kAnswerAccept && ++strayAnswers > kStrayAnswerLimit) break;
        }
        if (result == kAnswerAccept) {
            progress_ = firstCount_ + secondCount_;
            display_.showProgress(progress_);
            send_byte(kAnswerAccept);
        }
    }
    state_ = result;
    showEnd();
}

CloneTimeoutHint timeout_hint(const CloneSession& session) {
    if (session.state() != csTimedOut) return {};
    const std::string device = device_text(session.device());
    if (session.sending() && !session.headerPassed()) {
        const int offers = session.headerOffers();
        // A byte that could not go out: the port cannot be used (said above the status line),
        // or the radio does not raise CTS.
        const char* why = !session.sendStalled()              ? ", no answer"
                          : !session.port().problem().empty() ? ", not sent"
                                                              : ", not taken (CTS off)";
        return {
            std::to_string(offers) + (offers == 1 ? " offer" : " offers") + " to " + device + why,
            "Check: cable and power, radio in clone mode, CTS raised by the radio."};
    }
    if (!session.sending() && !session.headerPassed())
        return {"No header from " + device,
                "Check: cable and power, radio in clone mode and sending."};
    return {(session.sending() ? "Data not answered on " : "Radio stopped sending on ") + device,
            "Check: cable and power, then try again."};
}
