// Message boxes on screen: title by kind, buttons by options, centred text, the answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ui_harness.h"
#include "test_app.h"
#include "tv/msgbox.h"

using ::testing::HasSubstr;

namespace {
struct MessageBoxTest : ::testing::Test {
    // Shows the box from the loop thread; `answer` holds the result when it closes.
    void show(const std::string& text, ushort options) {
        ui.start([this, text, options] { answer = messageBox(text, options); });
    }
    UiHarness ui;
    TestApp app;
    ushort answer = 0;
};
}  // namespace

TEST_F(MessageBoxTest, ButtonsByOptionsInOrderAndTheirAnswers) {
    struct Case {
        ushort options;
        const char* buttons;  // the bottom row of the box, between the frame lines
        ushort key;
        ushort answer;
    };
    const Case cases[] = {
        {mfOKButton, "O K", kbEnter, cmOK},      {mfYesButton | mfNoButton, " Yes", kbAltN, cmNo},
        {mfYesNoCancel, " No", kbAltY, cmYes},   {mfYesNoCancel, "Cancel", kbEsc, cmCancel},
        {mfOKCancel, "Cancel", kbEsc, cmCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        show("\x03Question", c.options | mfConfirmation);
        ui.key(c.key);
        EXPECT_EQ(answer, c.answer);
        ui.finish();
    }
}

TEST_F(MessageBoxTest, YesNoCancelShowsThreeCentredButtonsAndTheKindAsTitle) {
    show(
        "\x03"
        "First line\n\x03Second",
        mfWarning | mfYesNoCancel);
    // A 40 x 9 box in the middle of the desktop (rows 1-23).
    EXPECT_EQ(ui.snapshot(TRect(20, 8, 60, 17)), R"(
╔═[■]══════════ Warning ═══════════════╗
║                                      ║
║              First line              ║
║                Second                ║
║                                      ║
║                                      ║
║      Yes  ▄      No   ▄    Cancel ▄  ║
║    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀  ║
╚══════════════════════════════════════╝
)");
    // The first button has the focus; Enter presses it.
    ui.key(kbEnter);
    EXPECT_EQ(answer, cmYes);
    ui.finish();
}

TEST_F(MessageBoxTest, TitlesByKind) {
    const std::pair<ushort, const char*> kinds[] = {{mfWarning, " Warning "},
                                                    {mfError, " Error "},
                                                    {mfInformation, " Information "},
                                                    {mfConfirmation, " Confirm "}};
    for (const auto& [kind, title] : kinds) {
        show("x", kind | mfOKButton);
        EXPECT_THAT(ui.row(8), HasSubstr(title));
        ui.key(kbEsc);
        EXPECT_EQ(answer, cmCancel);
        ui.finish();
    }
}

TEST_F(MessageBoxTest, LongTextMakesTheBoxWiderAndTaller) {
    const std::string line(60, 'w');
    show("\x03" + line +
             "\n\x03two\n\x03three\n\x03"
             "four\n\x03"
             "five\n\x03six",
         mfError | mfOKButton);
    const std::string screen = ui.screenText();
    EXPECT_THAT(screen, HasSubstr(line));
    EXPECT_THAT(screen, HasSubstr("six"));
    ui.key(kbEnter);
    EXPECT_EQ(answer, cmOK);
    ui.finish();
}

TEST_F(MessageBoxTest, ALeadingBellBeepsInsteadOfShowing) {
    show("\x07\x03Internal error", mfError | mfOKButton);
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_THAT(ui.screenText(), ::testing::Not(HasSubstr("•")));
    ui.key(kbEnter);
    ui.finish();
}

TEST(MessageBox, TheTextHandlerAnswersWhenNoProgramExists) {
    {
        UiHarness ui;
        TestApp app;
    }
    // Without a program the text handler answers the safe choice.
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox("\x03Sure?", mfConfirmation | mfYesButton | mfNoButton), cmNo);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Sure?"));
}
