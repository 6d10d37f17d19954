// Text that came from a file, shown on a terminal: the control bytes in it are shown as \xNN, so
// that no escape sequence a file holds (a trace someone sent in, a damaged configuration line,
// a client name) reaches the terminal. Line ends, carriage returns and tabs pass; so does UTF-8
// text, but for the C1 controls it can encode. A byte 0x80 to 0x9F outside a UTF-8 sequence is
// a C1 control to an 8-bit terminal and is shown escaped too.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

std::string printable(std::string_view text);

// A stream buffer that hands what is written to it on to `out` made printable, for a stream
// that shows whatever messages say (radpack-tool's standard error). A UTF-8 sequence split
// between two writes is kept until it is whole.
class PrintableBuffer : public std::streambuf {
  public:
    explicit PrintableBuffer(std::streambuf* out) : out_(out) {}
    ~PrintableBuffer() override { flushPending(); }
    // Where the text goes: the buffer the stream had before, to give it back.
    std::streambuf* target() {
        flushPending();
        return out_;
    }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    void pass(std::string_view text);
    void flushPending();

    std::streambuf* out_;
    std::string pending_;
};
