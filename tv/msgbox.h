// Message boxes: the one way any part of the system tells the user something or asks a
// question. With an application on screen the box is a modal dialog; without one (radpack-tool,
// or before the desktop exists) the installed text handler answers, by default writing the
// message to standard error and answering as the safe choice (Cancel, else No, else OK).
// Every line of a message that should be centred starts with the character 3.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/decider.h"
#include "core/message_flags.h"
#include "core/types.h"

// Shows `msg` and returns the command of the pressed button (cmYes, cmNo, cmOK, cmCancel);
// Esc answers cmCancel.
ushort messageBox(const std::string& msg, ushort aOptions);
// printf-style form.
ushort messageBox(ushort aOptions, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// As messageBox, and while the box is up F1 shows the help of `helpCtx` (a box has none of its
// own otherwise: F1 shows the desktop's).
ushort messageBox(const std::string& msg, ushort aOptions, ushort helpCtx);
// The help context of the box being shown, for the screen's box; hcNoContext for most.
ushort messageBoxHelpContext();

// A button of a choice box: its text ("~F~ind") and the command it answers.
struct ChoiceButton {
    std::string text;
    ushort command;
};
// A message box with buttons of the caller's, for a question with another answer than Yes, No,
// OK or Cancel. `kind` is the box's kind (mfWarning ...); the button `focus` has the focus, so
// that Enter presses it; Esc answers cmCancel. Without a screen the message goes to the text
// handler and the answer is the focused button's command.
ushort choiceBox(const std::string& msg, ushort kind, const std::vector<ChoiceButton>& buttons,
                 std::size_t focus = 0);

// Who answers a message box: the program on screen, or a text handler.
using MessageBoxHandler = std::function<ushort(const std::string& msg, ushort aOptions)>;
// Installs `handler` and returns the previous one; an empty handler restores the default.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
// The default text handler: textDecider()'s answer (the message on standard error, the safe
// choice).
ushort textMessageBox(const std::string& msg, ushort aOptions);

// The Decider that asks through messageBox: the program's answer to a model's question.
Decider& messageBoxDecider();
