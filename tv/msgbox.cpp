/*
 * Sends a message to the installed handler, or to the text decider while none is set, and returns
 * the answer. The other messageBox forms end in the two-argument one, so a handler sees them all.
 * The help context travels beside the call as shared state, so a handler must read it before it
 * returns.
 */
#include "tv/msgbox.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/commands.h"

namespace {
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

ushort textMessageBox(const std::string& msg, ushort aOptions) {
    return textDecider().ask(msg, aOptions);
}

namespace {
ushort& boxHelpContext() {
    static ushort context = 0;
    return context;
}
}  // namespace

ushort messageBox(const std::string& msg, ushort aOptions) {
    if (currentHandler()) return currentHandler()(msg, aOptions);
    return textMessageBox(msg, aOptions);
}

ushort messageBox(const std::string& msg, ushort aOptions, ushort helpCtx) {
    // Only for this box: one it leads to (help, a box of its own) has the usual context.
    const ushort saved = std::exchange(boxHelpContext(), helpCtx);
    const ushort answer = messageBox(msg, aOptions);
    boxHelpContext() = saved;
    return answer;
}

ushort messageBoxHelpContext() {
    return boxHelpContext();
}

ushort messageBox(ushort aOptions, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // One byte more for the terminator: "%d" with 42 gives n = 2 and a buffer of 3.
    std::vector<char> buf(n > 0 ? n + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    return messageBox(std::string(buf.data()), aOptions);
}

namespace {
class MessageBoxDecider : public Decider {
  public:
    ushort ask(const std::string& message, ushort options) override {
        return messageBox(message, options);
    }
};
}  // namespace

Decider& messageBoxDecider() {
    static MessageBoxDecider decider;
    return decider;
}
