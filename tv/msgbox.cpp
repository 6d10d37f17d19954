#include "tv/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <utility>
#include <vector>

#include "tv/commands.h"

namespace {
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

std::string plainMessageText(const std::string& msg) {
    std::string out;
    for (char c : msg)
        if (c != '\x03') out += c;
    return out;
}

ushort textMessageBox(const std::string& msg, ushort aOptions) {
    static const char* const kinds[] = {"Warning", "Error", "Information", "Confirm"};
    std::cerr << "radpack: " << kinds[aOptions & 3] << ": ";
    std::string text = plainMessageText(msg);
    // One line on standard error: line breaks become " / ", leading blanks are dropped.
    std::string line;
    bool atLineStart = true;
    for (char c : text) {
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ') line.pop_back();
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
    if (aOptions & mfCancelButton) return cmCancel;
    if (aOptions & mfNoButton) return cmNo;
    if (aOptions & mfOKButton) return cmOK;
    return cmCancel;
}

ushort messageBox(const std::string& msg, ushort aOptions) {
    if (currentHandler()) return currentHandler()(msg, aOptions);
    return textMessageBox(msg, aOptions);
}

ushort messageBox(ushort aOptions, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> buf(n > 0 ? n + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    return messageBox(std::string(buf.data()), aOptions);
}
