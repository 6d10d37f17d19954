/*
 * Gives model rules an answer when there is no screen: the message is flattened to one line on
 * standard error, and the reply is picked from the offered buttons alone, so nothing waits for
 * input.
 */
#include "core/decider.h"

#include <iostream>

#include "core/commands.h"

std::string plainMessageText(const std::string& msg) {
    std::string out;
    for (char c : msg)
        if (c != '\x03') out += c;
    return out;
}

namespace {
std::string& messageProgram() {
    static std::string name = "radpack";
    return name;
}
}  // namespace

void setMessageProgram(const std::string& name) {
    messageProgram() = name;
}

void writeMessageLine(const std::string& msg, ushort aOptions) {
    static const char* const kinds[] = {"Warning", "Error", "Information", "Confirm"};
    // The kind sits in the two lowest bits; the button bits start at 0x0100 and do not disturb the
    // index.
    std::cerr << messageProgram() << ": " << kinds[aOptions & 3] << ": ";
    std::string text = plainMessageText(msg);
    // One line on standard error: line breaks become " / ", leading blanks are dropped.
    std::string line;
    // True until a line's first visible character: "One \n  two" becomes "One / two".
    bool atLineStart = true;
    for (char c : text) {
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (!line.empty()) line += " /";
            atLineStart = true;
            continue;
        }
        if (atLineStart && (c == ' ' || c == '\x07')) continue;
        if (atLineStart && !line.empty()) line += ' ';
        atLineStart = false;
        line += c;
    }
    std::cerr << line << '\n';
}

ushort safeAnswer(ushort aOptions) {
    // The order of the tests is the order of preference: Yes with No answers No, and Yes alone
    // falls through to Cancel.
    if (aOptions & mfCancelButton) return cmCancel;
    if (aOptions & mfNoButton) return cmNo;
    if (aOptions & mfOKButton) return cmOK;
    return cmCancel;
}

namespace {
class TextDecider : public Decider {
  public:
    ushort ask(const std::string& message, ushort options) override {
        writeMessageLine(message, options);
        return safeAnswer(options);
    }
};
}  // namespace

Decider& textDecider() {
    static TextDecider decider;
    return decider;
}
