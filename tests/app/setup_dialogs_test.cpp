// The Options dialogs as they are shown, their tab order and their records going in and out,
// and execDialog moving a data record in and out of a dialog.
#include "app/setup_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <typeinfo>

#include "core/diagnostic.h"
#include "editors/input_fields.h"
#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "support/scratch_dir.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/label.h"
#include "tv/radio_buttons.h"
#include "tv/static_text.h"

using ::testing::HasSubstr;

namespace {
// A control as the dialog holds it: its class and the help context its focus brings.
struct Control {
    // A reference is enough here, because the objects that typeid yields live as long as the
    // program.
    const std::type_info& type;
    ushort helpCtx;
};

// The dialog's controls in insertion order, the frame left out.
void expectControls(TDialog* d, const std::vector<Control>& expected) {
    // Two counters run side by side: k goes over all the views the dialog holds, i only over the
    // expected controls, so the skipped frame does not shift the comparison.
    std::size_t i = 0;
    for (int k = 0; k < d->count(); ++k) {
        TView* v = d->at(k);
        if (dynamic_cast<TFrame*>(v) != nullptr) continue;
        // A surplus control ends the helper here, before the table is read past its end. An ASSERT
        // returns from this function only, so the calling test goes on.
        ASSERT_LT(i, expected.size());
        const Control& e = expected[i++];
        // i has already moved on, so the trace counts the controls from 1.
        SCOPED_TRACE(i);
        // typeid on the dereferenced pointer gives the class the object really has. The match is
        // exact: a class derived from the expected one fails too.
        EXPECT_EQ(typeid(*v), e.type);
        EXPECT_EQ(v->helpCtx, e.helpCtx);
    }
    // Catches the opposite case, a dialog with fewer controls than the table lists.
    EXPECT_EQ(i, expected.size());
}

// A configuration of the ports from `env` and the file `file` ("" for none).
DeviceConfig devicesFrom(std::map<std::string, std::string> env, const std::string& file = "") {
    // With no file asked for, a path that should not exist stands in, so that a configuration on
    // the machine running the tests cannot change the expected ports.
    return DeviceConfig(file.empty() ? "/nonexistent/radpack.conf" : file,
                        [env = std::move(env)](const char* name) -> const char* {
                            // The lambda owns its map, moved in from the parameter, so the
                            // returned text stays valid as long as the lambda holding it does.
                            const auto it = env.find(name);
                            // A name that is not in the map gives null, the answer getenv gives
                            // for an unset variable.
                            return it == env.end() ? nullptr : it->second.c_str();
                        });
}

// A focused control: its name and help context.
using Focus = std::pair<std::string, ushort>;

// Gives null when the dialog has no such field, since a dynamic_cast of null is null. The outer
// cast is needed because firstThat hands back a plain view.
TIntInputLine* linesField(TDialog* d) {
    return dynamic_cast<TIntInputLine*>(
        d->firstThat([](TView* v) { return dynamic_cast<TIntInputLine*>(v) != nullptr; }));
}

struct SetUpDialogsTest : ::testing::Test {
    // Runs `d` with execDialog on `data` until the test's keys end it.
    template <class Data>
    void run(TDialog* d, Data& data) {
        // Kept so that a test can look into the dialog while it is open. The tests read it only
        // before the key that ends the run.
        dialog = d;
        // The record is captured by reference and written when the dialog ends, so the caller's
        // variable must outlive the run: tests call ui.finish() before it leaves scope. For the
        // same reason result and the record are checked only after that.
        ui.start([this, d, &data] { result = execDialog(d, data); });
    }

    // The focused control after each Tab, starting with the one focused first, then after each
    // Shift-Tab: buttons by their title, the other controls by their kind.
    std::vector<Focus> tabOrder(int steps) {
        // The list has 2 * steps + 1 entries. With as many steps as there are controls that take
        // the focus, the middle entry is the first control again, which proves that Tab wraps
        // round. Both set-up dialogs have four such controls, so four steps give nine entries.
        std::vector<Focus> out;
        auto note = [&] {
            TView* v = dialog->current;
            // An unforeseen kind of control is listed under its raw type name, so it shows up as a
            // mismatch in the expected list instead of passing unnoticed.
            std::string name = typeid(*v) == typeid(TRadioButtons)   ? "radio buttons"
                               : typeid(*v) == typeid(TIntInputLine) ? "number line"
                               : typeid(*v) == typeid(TButton) ? static_cast<TButton*>(v)->title
                                                               : typeid(*v).name();
            out.push_back({name, v->helpCtx});
        };
        note();
        for (int i = 0; i < steps; ++i) {
            ui.key(kbTab);
            note();
        }
        for (int i = 0; i < steps; ++i) {
            ui.key(kbShiftTab, kbShift);
            note();
        }
        return out;
    }

    // The dialog sits in the middle of the desktop.
    void expectCentred() {
        // The halves are whole cells: with an odd number of cells to spare, the extra one falls to
        // the right or below. A dialog 10 high in a room of 23 starts at row 6.
        const TPoint room = app.deskTop->size;
        EXPECT_EQ(dialog->origin,
                  TPoint({(room.x - dialog->size.x) / 2, (room.y - dialog->size.y) / 2}));
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // application starts and until after it has gone.
    UiHarness ui;
    TApplication app;
    TDialog* dialog = nullptr;
    ushort result = 0;
    // COM1 and COM2 where they lead without a file or the environment.
    const DeviceConfig classicPorts = devicesFrom({});
};
}  // namespace

TEST_F(SetUpDialogsTest, SerialSetUp) {
    TDialog* d = makeSerialDialog(classicPorts);
    // The Device button is inserted last, after the three texts, yet Tab goes to it straight from
    // Cancel, because the texts take no focus.
    expectControls(d, {
                          {typeid(TRadioButtons), hcRadioPort},
                          {typeid(TButton), hcSerialButtons},
                          {typeid(TButton), hcSerialButtons},
                          {typeid(TStaticText), 0},
                          {typeid(TStaticText), 0},
                          {typeid(TStaticText), 0},
                          {typeid(TButton), hcSerialButtons},
                      });
    // Two bytes are the one ushort of the radio buttons; texts and buttons add nothing. The size
    // has to equal that of the record passed to execDialog, or the dialog is not run.
    EXPECT_EQ(d->dataSize(), 2);
    // The record is an index counted from 0, so 1 marks COM 2.
    ushort port = 1;
    run(d, port);
    EXPECT_EQ(ui.snapshot(d), R"(
╔═[■]══════════ Serial Set Up ═══════════════╗
║                                            ║
║  Port for radio transfers                  ║
║                                            ║
║         ( ) COM 1 /dev/ttyS0               ║
║         (•) COM 2 /dev/ttyS1               ║
║                                            ║
║       OK    ▄     Cancel  ▄    Device... ▄ ║
║    ▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀▀ ║
╚════════════════════════════════════════════╝
)");
    expectCentred();
    // The focus starts on the port; the text takes none.
    EXPECT_EQ(tabOrder(4), (std::vector<Focus>{
                               {"radio buttons", hcRadioPort},
                               {"~O~K", hcSerialButtons},
                               {"~C~ancel", hcSerialButtons},
                               {"~D~evice...", hcSerialButtons},
                               {"radio buttons", hcRadioPort},
                               {"~D~evice...", hcSerialButtons},
                               {"~C~ancel", hcSerialButtons},
                               {"~O~K", hcSerialButtons},
                               {"radio buttons", hcRadioPort},
                           }));
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(SetUpDialogsTest, EachPortShowsItsConfiguredDeviceOutsideTheRecord) {
    ScratchDir dir("radpack-serial");
    {
        // The inner block closes the stream, so the line is on disk before any DeviceConfig reads
        // the file.
        std::ofstream conf(dir.file("radpack.conf"));
        conf << "COM2=/dev/ttyACM0\n";
    }
    // The path has 70 characters. The second case expects three dots and its last 53 - 15 = 38
    // characters, 15 being the length of " (RADPACK_COM1)": the path is shortened and the
    // variable's name stays whole.
    const std::string byId =
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4E5F6G7H8-if00-port0";
    struct Case {
        const char* what;
        std::string file;  // the configuration file, "" for none
        std::map<std::string, std::string> env;
        std::string com1, com2;  // the lines shown beside the ports
        // The dialog grows with its longest note: 20 columns before the note, the note, a blank
        // and the frame. In the first case that is 20 + 27 + 2 = 49, in the shortened one 20 + 56
        // + 2 = 78.
        int width;
    };
    // A variable's name is shown only beside a port the environment set; a device from the file or
    // the defaults stands alone. In the last case the escape ends before the X, which is no
    // hexadecimal digit, so one control character is expected as one question mark.
    const Case cases[] = {
        {"the file and the environment",
         dir.file("radpack.conf"),
         {{"RADPACK_COM1", "/dev/ttyUSB0"}},
         "( ) COM 1 /dev/ttyUSB0 (RADPACK_COM1) ║",
         "(•) COM 2 /dev/ttyACM0",
         49},
        {"a path too long for the screen keeps its end",
         "",
         {{"RADPACK_COM1", byId}},
         "( ) COM 1 ..." + byId.substr(byId.size() - 53 + 15) + " (RADPACK_COM1) ║",
         "(•) COM 2 /dev/ttyS1",
         78},
        {"a control character is not written",
         "",
         {{"RADPACK_COM2", "/dev/tty\x03X"}},
         "( ) COM 1 /dev/ttyS0",
         "(•) COM 2 /dev/tty?X (RADPACK_COM2)",
         47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ushort port = 1;
        const DeviceConfig devices = devicesFrom(c.env, c.file);
        run(makeSerialDialog(devices), port);
        EXPECT_EQ(dialog->size.x, c.width);
        // The notes hold no data: the record is still the port's index alone.
        EXPECT_EQ(dialog->dataSize(), 2);
        const std::string screen = ui.snapshot(dialog);
        EXPECT_THAT(screen, HasSubstr(c.com1));
        EXPECT_THAT(screen, HasSubstr(c.com2));
        // Going from COM 2 up to COM 1 and accepting must store 0, which shows that the notes
        // beside the ports do not disturb the record.
        ui.key(kbUp);
        ui.key(kbEnter);
        ui.finish();
        EXPECT_EQ(port, 0);
    }
}

TEST_F(SetUpDialogsTest, PrinterSetUp) {
    TDialog* d = makePrinterDialog();
    // Each label follows the control it names. Labels and buttons have no part in the data, so the
    // record's order is the radio buttons, then the number line.
    expectControls(d, {
                          {typeid(TRadioButtons), hcPrintDestination},
                          {typeid(TLabel), 0},
                          {typeid(TIntInputLine), hcLinesPerPage},
                          {typeid(TLabel), 0},
                          {typeid(TButton), hcPrinterButtons},
                          {typeid(TButton), hcPrinterButtons},
                      });
    TIntInputLine* lines = linesField(d);
    ASSERT_NE(lines, nullptr);
    // Two characters hold the largest page length allowed, 99.
    EXPECT_EQ(lines->maxLen, 2);
    EXPECT_EQ(lines->minVal, 10);
    EXPECT_EQ(lines->maxVal, 99);
    // The struct is exchanged with the controls as raw bytes, so its size and the order of its
    // fields must match the controls. A new control that holds data needs a field at the same
    // place.
    EXPECT_EQ(d->dataSize(), sizeof(PrinterSetUpData));
    // Destination 0 is printing to a file, so here the index equals the LPT number.
    PrinterSetUpData data{2, 66};
    run(d, data);
    EXPECT_EQ(ui.snapshot(d), R"(
╔═[■]══ Printer Set Up ══════╗
║                            ║
║        Printer Port        ║
║      ( ) Print to file     ║
║      ( ) LPT 1             ║
║      (•) LPT 2             ║
║      ( ) LPT 3             ║
║      ( ) LPT 4             ║
║                            ║
║     Lines per page  66     ║
║                            ║
║      Ok    ▄     Cancel  ▄ ║
║   ▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀ ║
╚════════════════════════════╝
)");
    expectCentred();
    // The focus starts on the destination; the labels take none.
    EXPECT_EQ(tabOrder(4), (std::vector<Focus>{
                               {"radio buttons", hcPrintDestination},
                               {"number line", hcLinesPerPage},
                               {"~O~k", hcPrinterButtons},
                               {"~C~ancel", hcPrinterButtons},
                               {"radio buttons", hcPrintDestination},
                               {"~C~ancel", hcPrinterButtons},
                               {"~O~k", hcPrinterButtons},
                               {"number line", hcLinesPerPage},
                               {"radio buttons", hcPrintDestination},
                           }));
    // Each label's letter focuses the control it names.
    ui.key(kbAltL);
    EXPECT_EQ(dialog->current, lines);
    ui.key(kbAltP);
    EXPECT_EQ(typeid(*dialog->current), typeid(TRadioButtons));
    ui.key(kbEsc);
    ui.finish();
}

TEST_F(SetUpDialogsTest, ExecDialogLoadsTheRecordAndStoresItUnlessCancelled) {
    struct Case {
        ushort key;
        ushort result;
        ushort stored;
    };
    // Both passes move from COM 2 to COM 1 before closing. Enter stores the new 0, while Esc must
    // leave the 1 the record came with.
    for (const Case& c : {Case{kbEnter, cmOK, 0}, Case{kbEsc, cmCancel, 1}}) {
        ushort port = 1;
        run(makeSerialDialog(classicPorts), port);
        EXPECT_THAT(ui.screenText(), HasSubstr("(•) COM 2"));
        ui.key(kbUp);
        ui.key(c.key);
        ui.finish();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(port, c.stored);
    }
}

TEST_F(SetUpDialogsTest, ThePrinterRecordGoesInAndComesBackOnlyWithOK) {
    struct Case {
        const char* what;
        const char* lines;  // typed over the shown page length
        ushort closing;     // the key that ends the dialog
        ushort result;
        PrinterSetUpData stored;
    };
    // All cases make the same moves, from LPT 2 to LPT 3 and a new page length, so only the
    // closing key decides between {3, 40} and the untouched {2, 66}. The 99 also shows that the
    // upper limit itself is accepted.
    const Case cases[] = {
        {"OK", "40", kbEnter, cmOK, {3, 40}},
        {"the Ok button", "99", kbAltO, cmOK, {3, 99}},
        {"Cancel", "40", kbEsc, cmCancel, {2, 66}},
        {"the Cancel button", "40", kbAltC, cmCancel, {2, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterSetUpData data{2, 66};
        run(makePrinterDialog(), data);
        EXPECT_THAT(ui.screenText(), HasSubstr("(•) LPT 2"));
        EXPECT_THAT(ui.screenText(), HasSubstr("Lines per page  66"));
        ui.key(kbDown);  // LPT 3
        ui.key(kbTab);
        ui.text(c.lines);
        ui.key(c.closing);
        ui.finish();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(data.destination, c.stored.destination);
        EXPECT_EQ(data.lines, c.stored.lines);
    }
}

TEST_F(SetUpDialogsTest, APageLengthOutOfRangeKeepsThePrinterDialogOpen) {
    // 9 lies just under the lower limit. Nothing above the upper limit is tried, since two
    // characters cannot exceed 99.
    for (const char* lines : {"9", "0"}) {
        SCOPED_TRACE(lines);
        PrinterSetUpData data{2, 66};
        run(makePrinterDialog(), data);
        ui.key(kbTab);
        ui.text(lines);
        ui.key(kbEnter);
        EXPECT_THAT(ui.screenText(), HasSubstr("Number must be from 10 to 99."));
        ui.key(kbEnter);  // closes the message
        // Stops the test if the dialog has ended, before the next line looks into it.
        ASSERT_TRUE(ui.running());
        EXPECT_EQ(dialog->current, linesField(dialog));
        // The field still holds the refused number: cancelling must work without the range being
        // met.
        ui.key(kbEsc);
        ui.finish();
        EXPECT_EQ(result, cmCancel);
        EXPECT_EQ(data.lines, 66);
    }
}

TEST_F(SetUpDialogsTest, ExecDialogWithoutARecordOnlyRuns) {
    // Started without the helper, which needs a record. With nothing loaded, the radio buttons
    // stand on their first choice, COM 1.
    ui.start([&] { result = execDialog(makeSerialDialog(classicPorts)); });
    EXPECT_THAT(ui.screenText(), HasSubstr("(•) COM 1"));
    ui.key(kbEnter);
    ui.finish();
    EXPECT_EQ(result, cmOK);
}

TEST_F(SetUpDialogsTest, ExecDialogRunsNothingForADialogThatIsNotValid) {
    struct Refusing : TDialog {
        Refusing(int& gone) : TDialog(TRect(0, 0, 20, 6), "Refusing"), gone(gone) {}
        ~Refusing() override { ++gone; }
        // Refuses only cmValid, the question whether the dialog was built properly, and agrees to
        // any other command.
        Boolean valid(ushort command) override { return command != cmValid; }
        // The counter lives in the test, so it can still be read once the dialog is destroyed.
        int& gone;
    };
    int gone = 0;
    ushort data = 7;
    // Called directly instead of through ui.start, as a refused dialog waits for no keys.
    EXPECT_EQ(execDialog(new Refusing(gone), data), cmCancel);
    // Exactly one: execDialog destroys the dialog even when it does not run it, so the caller must
    // not.
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(data, 7);
}

TEST_F(SetUpDialogsTest, ExecDialogOnARecordOfAnotherSizeMovesNothingAndReportsIt) {
    struct Noting : TDialog {
        Noting(int& gone, int& loaded)
            : TDialog(TRect(0, 0, 30, 12), "Printer Set Up"), gone(gone), loaded(loaded) {}
        ~Noting() override { ++gone; }
        void setData(void* rec) override {
            // Counted before the call is passed on, so that any attempt to load the record is
            // noticed.
            ++loaded;
            TDialog::setData(rec);
        }
        int& gone;
        int& loaded;
    };
    std::vector<std::string> reported;
    // The sink refers to a local list, so the former one has to be put back before the test ends.
    const DiagnosticSink saved =
        setDiagnosticSink([&](const std::string& text) { reported.push_back(text); });
    int gone = 0;
    int loaded = 0;
    auto* d = new Noting(gone, loaded);
    // The radio buttons and the number line hold two bytes each, which makes the four that the
    // message names.
    d->insert(new TRadioButtons(TRect(6, 3, 25, 8), {"Print to ~f~ile", "LPT ~1~"}));
    d->insert(new TIntInputLine(TRect(21, 9, 26, 10), 3, 10, 99, hcLinesPerPage));
    // A record one field short of the dialog's four bytes.
    ushort destination = 3;
    // The sizes must be compared before loading: setData knows only an untyped pointer and would
    // read four bytes from a variable of two.
    EXPECT_EQ(execDialog(d, destination), cmCancel);
    setDiagnosticSink(saved);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(destination, 3);
    EXPECT_EQ(gone, 1);
    EXPECT_THAT(reported, ::testing::ElementsAre(HasSubstr(
                              "\"Printer Set Up\" not run: its controls hold 4 bytes of data, "
                              "its record 2")));
    // Nothing was put on the screen.
    EXPECT_THAT(ui.screenText(), ::testing::Not(HasSubstr("Printer Set Up")));
}
