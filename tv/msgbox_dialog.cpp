#include "tv/msgbox_dialog.h"

#include <algorithm>
#include <vector>

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/screen.h"
#include "tv/static_text.h"

namespace {
constexpr int kMinWidth = 40;
constexpr int kMinHeight = 9;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

// A message box ends with the command of any of its buttons, not only with the framework's
// answers.
class BoxDialog : public TDialog {
  public:
    BoxDialog(const TRect& bounds, const char* title, const std::vector<ChoiceButton>& buttons)
        : TDialog(bounds, title), buttons_(buttons) {}

    void handleEvent(TEvent& event) override {
        TDialog::handleEvent(event);
        if (event.what != evCommand || !(state & sfModal)) return;
        for (const ChoiceButton& b : buttons_)
            if (b.command == event.message.command) {
                endModal(b.command);
                clearEvent(event);
                return;
            }
    }

  private:
    std::vector<ChoiceButton> buttons_;
};

TGroup* boxHost() {
    return TProgram::deskTop != nullptr ? static_cast<TGroup*>(TProgram::deskTop)
                                        : TProgram::application;
}

// The box of `message` titled by the kind in `aOptions`, with `buttons` in a row, `focus`
// focused; the command of the button pressed (cmCancel for Esc). `host` is not null.
ushort runBox(TGroup* host, const std::string& message, ushort aOptions,
              const std::vector<ChoiceButton>& buttons, std::size_t focus) {
    static const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};

    // A leading bell character asks for a beep; it is not shown.
    std::string text = message;
    if (!text.empty() && text[0] == '\x07') {
        text.erase(0, 1);
        if (TScreen::backend() != nullptr) TScreen::backend()->beep();
    }

    const int count = static_cast<int>(buttons.size());
    const int buttonsWidth = count * (kButtonWidth + kButtonGap) - kButtonGap;

    // 40 columns and 4 text rows, wider and taller as the text and the buttons need, up to
    // the desktop's size. The text stands from column 3 to 2 columns before the right edge.
    int longest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line[0] == '\x03') line.remove_prefix(1);
        longest = std::max(longest, static_cast<int>(line.size()));
        start = end + 1;
    }
    const int maxWidth = std::max(host->size.x, 20);
    const int width = std::min(std::max({kMinWidth, longest + 5, buttonsWidth + 6}), maxWidth);
    const int rows = static_cast<int>(TStaticText::layout(text, width - 5).size());
    const int height = std::min(std::max(kMinHeight, rows + 5), std::max(host->size.y, 7));

    auto* dialog = new BoxDialog(TRect(0, 0, width, height), titles[aOptions & 0x3], buttons);
    dialog->options |= ofCentered;
    dialog->helpCtx = messageBoxHelpContext();
    dialog->insert(new TStaticText(TRect(3, 2, width - 2, height - 3), text));
    int x = (width - buttonsWidth) / 2;
    TButton* focused = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new TButton(TRect(x, height - 3, x + kButtonWidth, height - 1), buttons[i].text,
                              buttons[i].command, bfNormal);
        dialog->insert(b);
        if (i == focus) focused = b;
        x += kButtonWidth + kButtonGap;
    }
    if (focused != nullptr)
        focused->select();
    else
        dialog->selectNext(False);
    const ushort result = host->execView(dialog);
    destroy(dialog);
    return result;
}
}  // namespace

ushort screenMessageBox(const std::string& message, ushort aOptions) {
    static const char* const buttonNames[] = {" ~Y~es", " ~N~o", "O~K~", "Cancel"};
    static const ushort commands[] = {cmYes, cmNo, cmOK, cmCancel};

    TGroup* host = boxHost();
    if (host == nullptr) return textMessageBox(message, aOptions);
    std::vector<ChoiceButton> buttons;
    for (int i = 0; i < 4; ++i)
        if (aOptions & (0x0100 << i)) buttons.push_back({buttonNames[i], commands[i]});
    return runBox(host, message, aOptions, buttons, 0);
}

ushort choiceBox(const std::string& message, ushort kind, const std::vector<ChoiceButton>& buttons,
                 std::size_t focus) {
    TGroup* host = boxHost();
    if (host == nullptr || buttons.empty()) {
        textMessageBox(message, kind);
        return focus < buttons.size() ? buttons[focus].command : cmCancel;
    }
    return runBox(host, message, kind, buttons, focus);
}
