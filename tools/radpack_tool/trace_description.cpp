#include "tools/radpack_tool/trace_description.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string byteName(uchar b) {
    char text[16];
    if (b >= 0x20 && b < 0x7F)
        std::snprintf(text, sizeof text, "%c (0x%02X)", b, b);
    else
        std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// The lines of describeTrace, one a packet.
class Teller {
  public:
    explicit Teller(bool sending) : sending_(sending) {}

    void out(const TraceRecord& r) {
        if (sending_) {
            const uchar type = r.bytes[0];
            if (type == 'h' || type == 'd' || type == 'f') {
                flush();
                open(r.ms, type == 'h' ? "header" : packetName(type, ++sentOf_[type == 'f']));
                if (type == 'h') detail_ = offer_;
                offer_.clear();
                if (r.bytes.size() < 17)
                    detail_ += (detail_.empty() ? "" : ", ") + std::string("only ") +
                               std::to_string(r.bytes.size()) + " of 17 bytes went out";
                return;
            }
            if (type == 'c' && r.bytes.size() == 1) {
                flush();
                open(r.ms, "c");
                detail_ = "end of the data";
                answer_ = "none expected";
                flush();
                return;
            }
        } else if (open_ && answer_.empty() && r.bytes.size() == 1) {
            answer_ = r.bytes[0] == 'a'   ? "a"
                      : r.bytes[0] == 'i' ? "i, incompatible"
                                          : byteName(r.bytes[0]);
            flush();
            return;
        }
        flush();
        open(r.ms, "sent");
        detail_ = std::to_string(r.bytes.size()) + " bytes";
        flush();
    }

    void in(const TraceRecord& r) {
        if (sending_ && open_) {
            answerBytes_.insert(answerBytes_.end(), r.bytes.begin(), r.bytes.end());
            return;
        }
        if (incoming_.empty()) incomingMs_ = r.ms;
        incoming_.insert(incoming_.end(), r.bytes.begin(), r.bytes.end());
    }

    void event(const TraceRecord& r) {
        switch (r.what) {
            case TraceEvent::portProblem:
                flush();
                lines_ += "  port: " + r.text + "\n";
                return;
            case TraceEvent::headerOffered:
                offer_ = "offer " + std::to_string(r.a) + " of " + std::to_string(r.b);
                return;
            case TraceEvent::headerAccepted:
                answer_ = "a, accepted";
                accepted_ = "the header";
                return;
            case TraceEvent::headerRefused:
                answer_ = "i, incompatible";
                return;
            case TraceEvent::unexpectedAnswer:
                if (sending_) {
                    answer_ = byteName(static_cast<uchar>(r.a)) + ", not understood";
                } else {
                    // Answered below when the receive goes on (a stray a), else it ended here.
                    receivedLine(r.ms, "?");
                    detail_ = byteName(static_cast<uchar>(r.a)) + " where a packet should begin";
                }
                return;
            case TraceEvent::retry:
                answer_ += "; offered again";
                return;
            case TraceEvent::timedOut:
                if (sending_) {
                    answer_ = "nothing (time-out)";
                } else {
                    const bool nothing = incoming_.empty();
                    receivedLine(nothing ? r.ms : incomingMs_, cutName());
                    detail_ = nothing ? "nothing came" : cut_;
                    answer_ = "none (time-out)";
                    flush();
                }
                return;
            case TraceEvent::sendTimedOut:
                answer_ = "could not be sent (time-out)";
                return;
            case TraceEvent::packetAcknowledged:
                answer_ = "a";
                accepted_ = packetName(static_cast<uchar>(r.a), r.b);
                return;
            case TraceEvent::packetReceived:
                receivedOf_[r.a == 'f'] = r.b;
                receivedLine(incomingMs_, packetName(static_cast<uchar>(r.a), r.b));
                accepted_ = what_;
                return;
            case TraceEvent::headerReceived: {
                headerSeen_ = true;
                receivedLine(incomingMs_, "header");
                char text[64];
                std::snprintf(text, sizeof text, "version 0x%02X, %d bytes announced", r.a, r.b);
                detail_ = text;
                return;
            }
            case TraceEvent::otherVersion: {
                headerSeen_ = true;
                receivedLine(incomingMs_, "header");
                char text[64];
                std::snprintf(text, sizeof text, "protocol version 0x%02X", r.a);
                detail_ = text;
                return;
            }
            case TraceEvent::imageFull:
                receivedLine(incomingMs_, std::string(1, static_cast<char>(r.a)));
                detail_ = "one packet more than the image holds";
                answer_ = "not read";
                flush();
                return;
            case TraceEvent::aborted:
                if (!open_) open(r.ms, "break");
                answer_ = "stopped by the user (Ctrl-Break)";
                flush();
                return;
            case TraceEvent::overflow:
                if (!open_) open(r.ms, "overflow");
                answer_ = "receive buffer overflow";
                flush();
                return;
            case TraceEvent::complete:
                if (!sending_) {
                    receivedLine(incomingMs_, "c");
                    detail_ = "end of the data";
                    answer_ = "none expected";
                }
                flush();
                return;
        }
    }

    void end(const TraceRecord& r) {
        flush();
        const bool success = r.text.starts_with("Transfer SUCCESSFUL");
        char at[32];
        std::snprintf(at, sizeof at, "%" PRId64 " ms", r.ms);
        if (success) {
            lines_ += std::string("Ended at ") + at + ": " + r.text + "\n";
            return;
        }
        lines_ += std::string("Stopped at ") + at + ": " + r.text + "\n";
        lines_ += "  last packet " + std::string(sending_ ? "acknowledged" : "received whole") +
                  ": " + (accepted_.empty() ? "none" : accepted_) + "\n";
        ended_ = true;
    }

    std::string finish() {
        flush();
        if (!ended_ && lines_.find("Ended at") == std::string::npos)
            lines_ +=
                "The trace ends without an end text (the program stopped during the "
                "transfer).\n";
        return lines_;
    }

  private:
    static std::string packetName(uchar type, int number) {
        return std::string(1, static_cast<char>(type)) + " " + std::to_string(number);
    }

    // A line for what came in since the last answer: stray bytes before a header get a line
    // of their own.
    void receivedLine(std::int64_t ms, const std::string& what) {
        flush();
        cut_ = describeCut();
        if (what == "header" && incoming_.size() > 17) {
            open(incomingMs_, "stray");
            detail_ = std::to_string(incoming_.size() - 17) + " bytes before the header";
            answer_ = "ignored";
            flush();
        }
        open(ms, what);
        incoming_.clear();
    }

    // What came of a packet that stopped short; receivedLine keeps it in cut_.
    std::string describeCut() const {
        if (incoming_.empty()) return {};
        const uchar type = incoming_[0];
        if (type == 'h' || type == 'd' || type == 'f')
            return "cut off after " + std::to_string(incoming_.size() - 1) + " of 16 bytes";
        return std::to_string(incoming_.size()) + " bytes that are no packet";
    }
    // The packet a time-out cut short, or the one that was awaited.
    std::string cutName() const {
        const uchar type = incoming_.empty() ? 0 : incoming_[0];
        if (type == 'd' || type == 'f') return packetName(type, receivedOf_[type == 'f'] + 1);
        return headerSeen_ || type == 'h' ? (type == 'h' ? "header" : "packet") : "header";
    }

    void open(std::int64_t ms, const std::string& what) {
        open_ = true;
        ms_ = ms;
        what_ = what;
        detail_.clear();
        answer_.clear();
        answerBytes_.clear();
    }

    void flush() {
        if (!open_) return;
        if (answer_.empty() && !answerBytes_.empty()) answer_ = byteName(answerBytes_[0]);
        if (sending_ && answerBytes_.size() > 1)
            answer_ += " (and " + std::to_string(answerBytes_.size() - 1) + " bytes more)";
        char lead[48];
        std::snprintf(lead, sizeof lead, "%7" PRId64 " ms  %-7s ", ms_, what_.c_str());
        std::string line = lead;
        line += detail_;
        if (!answer_.empty()) {
            line.resize(std::max<std::size_t>(line.size() + 2, 56), ' ');
            line += std::string(sending_ ? "radio: " : "answer: ") + answer_;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines_ += line + "\n";
        open_ = false;
    }

    bool sending_;
    std::string lines_;
    bool open_ = false;
    std::int64_t ms_ = 0;
    std::string what_, detail_, answer_, offer_, accepted_;
    std::vector<uchar> answerBytes_;
    std::vector<uchar> incoming_;
    std::int64_t incomingMs_ = 0;
    int sentOf_[2] = {0, 0};
    int receivedOf_[2] = {0, 0};
    bool ended_ = false;
    bool headerSeen_ = false;
    std::string cut_;
};

}  // namespace

std::string describeTrace(const TraceFile& trace) {
    std::string head = trace.sending ? "Send to the radio" : "Receive from the radio";
    if (!trace.device.empty()) head += " on " + trace.device;
    if (!trace.started.empty()) head += ", started " + trace.started;
    if (!trace.record.empty()) head += ", record " + trace.record;
    Teller teller(trace.sending);
    for (const TraceRecord& r : trace.records) {
        switch (r.kind) {
            case TraceRecord::out:
                teller.out(r);
                break;
            case TraceRecord::in:
                teller.in(r);
                break;
            case TraceRecord::event:
                teller.event(r);
                break;
            case TraceRecord::end:
                teller.end(r);
                break;
        }
    }
    return head + "\n" + teller.finish();
}
