// The Options dialogs as built, control by control, and execDialog moving a data record in
// and out of a dialog.
#include "app/setup_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/diagnostic.h"
#include "editors/input_fields.h"
#include "help/help_contexts.h"
#include "radcomm/exec_dialog.h"
#include "support/ui_harness.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/label.h"
#include "tv/radio_buttons.h"
#include "tv/static_text.h"

using ::testing::HasSubstr;

namespace {
struct Control {
    const std::type_info& type;
    TRect bounds;
    std::string text;  // title, items joined by "|", or the label's text
    ushort helpCtx;
};

std::string textOf(TView* v) {
    if (auto* b = dynamic_cast<TButton*>(v)) return b->title;
    if (auto* c = dynamic_cast<TCluster*>(v)) {
        std::string s;
        for (const std::string& item : c->strings)
            s += (s.empty() ? "" : "|") + item;
        return s;
    }
    if (auto* t = dynamic_cast<TStaticText*>(v)) return t->getText();
    return {};
}

// The dialog's controls in insertion order, the frame left out.
void expectControls(TDialog* d, const std::vector<Control>& expected) {
    std::size_t i = 0;
    for (int k = 0; k < d->count(); ++k) {
        TView* v = d->at(k);
        if (dynamic_cast<TFrame*>(v) != nullptr) continue;
        ASSERT_LT(i, expected.size());
        const Control& e = expected[i++];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(typeid(*v), e.type);
        EXPECT_EQ(v->getBounds(), e.bounds);
        EXPECT_EQ(textOf(v), e.text);
        EXPECT_EQ(v->helpCtx, e.helpCtx);
    }
    EXPECT_EQ(i, expected.size());
}

struct SetUpDialogsTest : ::testing::Test {
    UiHarness ui;
    TApplication app;
};
}  // namespace

TEST_F(SetUpDialogsTest, SerialSetUp) {
    TDialog* d = makeSerialDialog();
    EXPECT_EQ(d->getBounds().b - d->getBounds().a, TPoint({32, 10}));
    EXPECT_EQ(d->options & ofCentered, ofCentered);
    expectControls(d,
                   {
                       {typeid(TRadioButtons), TRect(9, 4, 20, 6), "COM ~1~|COM ~2~", hcRadioPort},
                       {typeid(TButton), TRect(3, 7, 15, 9), "~O~K", hcSerialButtons},
                       {typeid(TButton), TRect(17, 7, 29, 9), "~C~ancel", hcSerialButtons},
                       {typeid(TStaticText), TRect(3, 2, 29, 4), "Port for radio transfers", 0},
                   });
    EXPECT_EQ(d->dataSize(), 2);
    EXPECT_NE(dynamic_cast<TRadioButtons*>(d->current), nullptr);
    destroy(d);
}

TEST_F(SetUpDialogsTest, PrinterSetUp) {
    TDialog* d = makePrinterDialog();
    EXPECT_EQ(d->getBounds().b - d->getBounds().a, TPoint({30, 14}));
    EXPECT_EQ(d->options & ofCentered, ofCentered);
    expectControls(d, {
                          {typeid(TRadioButtons), TRect(6, 3, 25, 8),
                           "Print to ~f~ile|LPT ~1~|LPT ~2~|LPT ~3~|LPT ~4~", hcPrintDestination},
                          {typeid(TLabel), TRect(8, 2, 21, 3), "~P~rinter Port", 0},
                          {typeid(TIntInputLine), TRect(21, 9, 26, 10), "", hcLinesPerPage},
                          {typeid(TLabel), TRect(5, 9, 20, 10), "~L~ines per page", 0},
                          {typeid(TButton), TRect(2, 11, 14, 13), "~O~k", hcPrinterButtons},
                          {typeid(TButton), TRect(16, 11, 28, 13), "~C~ancel", hcPrinterButtons},
                      });
    auto* lines = dynamic_cast<TIntInputLine*>(
        d->firstThat([](TView* v) { return dynamic_cast<TIntInputLine*>(v) != nullptr; }));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->maxLen, 2);
    EXPECT_EQ(lines->minVal, 10);
    EXPECT_EQ(lines->maxVal, 99);
    EXPECT_EQ(d->dataSize(), sizeof(PrinterSetUpData));
    EXPECT_NE(dynamic_cast<TRadioButtons*>(d->current), nullptr);
    destroy(d);
}

TEST_F(SetUpDialogsTest, ExecDialogLoadsTheRecordAndStoresItUnlessCancelled) {
    struct Case {
        ushort key;
        ushort result;
        ushort stored;
    };
    for (const Case& c : {Case{kbEnter, cmOK, 0}, Case{kbEsc, cmCancel, 1}}) {
        ushort port = 1;
        ushort result = 0;
        ui.start([&] { result = execDialog(makeSerialDialog(), port); });
        EXPECT_THAT(ui.screenText(), HasSubstr("(•) COM 2"));
        ui.key(kbUp);
        ui.key(c.key);
        ui.finish();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(port, c.stored);
    }
}

TEST_F(SetUpDialogsTest, ExecDialogWithoutARecordOnlyRuns) {
    ushort result = 0;
    ui.start([&] { result = execDialog(makeSerialDialog()); });
    EXPECT_THAT(ui.screenText(), HasSubstr("(•) COM 1"));
    ui.key(kbEnter);
    ui.finish();
    EXPECT_EQ(result, cmOK);
}

TEST_F(SetUpDialogsTest, ExecDialogRunsNothingForADialogThatIsNotValid) {
    struct Refusing : TDialog {
        Refusing(int& gone) : TDialog(TRect(0, 0, 20, 6), "Refusing"), gone(gone) {}
        ~Refusing() override { ++gone; }
        Boolean valid(ushort command) override { return command != cmValid; }
        int& gone;
    };
    int gone = 0;
    ushort data = 7;
    EXPECT_EQ(execDialog(new Refusing(gone), data), cmCancel);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(data, 7);
}

TEST_F(SetUpDialogsTest, ExecDialogOnARecordOfAnotherSizeMovesNothingAndReportsIt) {
    struct Noting : TDialog {
        Noting(int& gone, int& loaded)
            : TDialog(TRect(0, 0, 30, 12), "Printer Set Up"), gone(gone), loaded(loaded) {}
        ~Noting() override { ++gone; }
        void setData(void* rec) override {
            ++loaded;
            TDialog::setData(rec);
        }
        int& gone;
        int& loaded;
    };
    std::vector<std::string> reported;
    const DiagnosticSink saved =
        setDiagnosticSink([&](const std::string& text) { reported.push_back(text); });
    int gone = 0;
    int loaded = 0;
    auto* d = new Noting(gone, loaded);
    d->insert(new TRadioButtons(TRect(6, 3, 25, 8), {"Print to ~f~ile", "LPT ~1~"}));
    d->insert(new TIntInputLine(TRect(21, 9, 26, 10), 3, 10, 99, hcLinesPerPage));
    // A record one field short of the dialog's four bytes.
    ushort destination = 3;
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
