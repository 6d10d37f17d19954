// Message boxes answered from a script while it lives (support/scripted_decider.h tells how),
// so that a test checks both the questions and the path taken after each answer.
#pragma once

#include "support/scripted_decider.h"
#include "tv/msgbox.h"

class MessageScript : public AnswerScript {
  public:
    explicit MessageScript(std::vector<ushort> answers = {}) : AnswerScript(std::move(answers)) {
        previous_ = setMessageBoxHandler(
            [this](const std::string& msg, ushort options) { return answer(msg, options); });
    }
    ~MessageScript() { setMessageBoxHandler(previous_); }
    MessageScript(const MessageScript&) = delete;
    MessageScript& operator=(const MessageScript&) = delete;

  private:
    MessageBoxHandler previous_;
};
