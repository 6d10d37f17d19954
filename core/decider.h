// How a model rule tells the user of a problem or asks a question without a screen of its own
// (the band rules, a duplicate serial number, the checks of a received image). The program
// answers through a message box; radpack-tool answers from its options, by default with the
// safe choice, and writes the message to standard error.
#pragma once

#include <string>

#include "core/message_flags.h"
#include "core/types.h"

class Decider {
  public:
    virtual ~Decider() = default;
    // `message` holds lines separated by '\n', each starting with the centring character 3;
    // `options` is a kind and buttons (core/message_flags.h). Answers the command of the button
    // chosen: cmYes, cmNo, cmOK or cmCancel.
    virtual ushort ask(const std::string& message, ushort options) = 0;
};

// The message as plain text: the centring characters removed, lines joined by "\n".
std::string plainMessageText(const std::string& msg);
// Writes `msg` as one line on standard error: "radpack: Error: first line / second line", the
// line beginning with the program's name (setMessageProgram).
void writeMessageLine(const std::string& msg, ushort aOptions);
// The name writeMessageLine's lines begin with, so that a program's messages all carry its one
// prefix: "radpack" unless the program says otherwise.
void setMessageProgram(const std::string& name);
// The safe choice among `aOptions`' buttons: Cancel, else No, else OK.
ushort safeAnswer(ushort aOptions);
// The Decider without a screen: writes the message with writeMessageLine and answers the safe
// choice.
Decider& textDecider();
