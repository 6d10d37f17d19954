#include "core/printable.h"

#include <cstdio>

namespace {

bool passes(unsigned char c) {
    return c == '\n' || c == '\r' || c == '\t' || (c >= 0x20 && c != 0x7F);
}

void escape(std::string& out, unsigned char c) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", c);
    out += text;
}

// The length of the UTF-8 sequence `lead` begins, or 0 when it begins none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// How many bytes at the end of `text` may begin a UTF-8 sequence that is not yet whole.
std::size_t unfinishedTail(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto c = static_cast<unsigned char>(text[text.size() - back]);
        if (continuation(c)) continue;
        const std::size_t need = sequenceLength(c);
        return need > back ? back : 0;
    }
    return 0;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (passes(c))
                out += static_cast<char>(c);
            else
                escape(out, c);
            ++i;
            continue;
        }
        std::size_t n = sequenceLength(c);
        for (std::size_t k = 1; n != 0 && k < n; ++k)
            if (i + k >= text.size() || !continuation(static_cast<unsigned char>(text[i + k])))
                n = 0;
        // U+0080 to U+009F are the C1 controls.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (n != 0 && !c1) {
            out.append(text.substr(i, n));
            i += n;
        } else if (c1) {
            escape(out, static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            // Not UTF-8: a byte of an 8-bit code page, a control in the 0x80 to 0x9F range.
            if (c < 0xA0)
                escape(out, c);
            else
                out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

void PrintableBuffer::pass(std::string_view text) {
    pending_.append(text);
    const std::size_t keep = unfinishedTail(pending_);
    const std::string shown =
        printable(std::string_view(pending_).substr(0, pending_.size() - keep));
    out_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
    pending_.erase(0, pending_.size() - keep);
}

void PrintableBuffer::flushPending() {
    if (pending_.empty()) return;
    const std::string shown = printable(pending_);
    out_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
    pending_.clear();
}

PrintableBuffer::int_type PrintableBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    pass(std::string_view(&ch, 1));
    return c;
}

std::streamsize PrintableBuffer::xsputn(const char* s, std::streamsize n) {
    pass(std::string_view(s, static_cast<std::size_t>(n)));
    return n;
}

int PrintableBuffer::sync() {
    return out_->pubsync();
}
