// The validated input fields: the frequency field's typing rules, the number fields' key
// filter, the range and emptiness checks with their messages, the data records and the
// stream form.
#include "editors/input_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pack/va_limits.h"
#include "support/message_script.h"
#include "tv/button.h"
#include "tv/control_dialog.h"
#include "tv/msgbox.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr ushort hcField = 77;

// A dialog holding the field under test. Every message box is noted and answered at once, so
// that checks can be called directly; a test that shows the boxes on screen ends the script.
class FieldTest : public ControlDialogTest {
  protected:
    // The field first (so it has the focus), then another line and an OK button.
    template <class Field>
    Field* build(Field* field) {
        dialog->insert(field);
        other = new TInputLine(TRect(2, 6, 12, 7), 10);
        dialog->insert(other);
        dialog->insert(new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault));
        run();
        return field;
    }

    // Puts text into the line as if typed: cursor at `cursor`, nothing selected.
    static void place(TInputLine* line, const std::string& text, int cursor, bool overwrite) {
        line->data = text;
        line->curPos = cursor;
        line->firstPos = 0;
        line->selStart = line->selEnd = 0;
        line->setState(sfCursorIns, overwrite);
    }

    // Types `keys`: D is Del, B Backspace, G Ctrl-G, H Ctrl-H, I Ins; anything else is typed.
    void type(const std::string& keys) {
        for (char c : keys) {
            switch (c) {
                case 'D':
                    ui.key(kbDel);
                    break;
                case 'B':
                    ui.key(kbBack);
                    break;
                case 'G':
                    ui.key(kbCtrlG, kbCtrlShift);
                    break;
                case 'H':
                    ui.key(kbCtrlH, kbCtrlShift);
                    break;
                case 'I':
                    ui.key(kbIns);
                    break;
                default:
                    ui.text(std::string(1, c));
                    break;
            }
        }
    }

    static bool allSelected(const TInputLine* line) {
        return line->selStart == 0 && line->selEnd == static_cast<int>(line->data.size()) &&
               !line->data.empty();
    }

    // The messages as given, centring characters included.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const AnswerScript::Shown& m : boxes->shown)
            out.push_back(m.text);
        return out;
    }

    std::optional<MessageScript> boxes{std::in_place};
    TInputLine* other = nullptr;
};

// ---------------------------------------------------------------- frequency typing

TEST_F(FieldTest, FrequencyTypingFollowsThePointRules) {
    struct Case {
        const char* start;
        int cursor;
        bool overwrite;
        bool selected;  // the whole start text selected, as after setData
        const char* keys;
        const char* text;
        int beeps;
    };
    const Case cases[] = {
        // Insert mode: the point after the fifth digit comes by itself, two decimals at most.
        {"", 0, false, false, "1234567", "12345.67", 0},
        {"", 0, false, false, "12345678", "12345.67", 1},
        // A four-digit value needs the point typed; a point needs three digits before it.
        {"", 0, false, false, "2182.05", "2182.05", 0},
        {"", 0, false, false, "21.", "21", 1},
        {"", 0, false, false, "218.", "218.", 0},
        {"", 0, false, false, "1a2 -", "12", 3},
        // A full value takes no more digits anywhere.
        {"12345.67", 0, false, false, "9", "12345.67", 1},
        {"12345.67", 3, false, false, "9", "12345.67", 1},
        {"12345.67", 8, false, false, "9.", "12345.67", 2},
        // A digit typed into a full integer part moves the point one place left.
        {"12345", 0, false, false, "9", "91234.5", 0},
        {"12345.", 2, false, false, "9", "12934.5", 0},
        {"12345.6", 1, false, false, "9", "19234.56", 0},
        // ... and one typed just before the point stays behind the digit it follows,
        {"12345.", 5, false, false, "9", "1234.59", 0},
        {"12345", 5, false, false, "9", "1234.59", 0},
        // unless that would make a third decimal.
        {"12345.6", 5, false, false, "9", "12345.6", 1},
        {"1234.5", 0, false, false, "9", "91234.5", 0},
        // Del and Backspace keep a point that has decimals behind it.
        {"12345.67", 5, false, false, "D", "12345.67", 1},
        {"12345.67", 5, false, false, "G", "12345.67", 1},
        {"12345.67", 6, false, false, "B", "12345.67", 1},
        {"12345.67", 6, false, false, "H", "12345.67", 1},
        {"12345.67", 8, false, false, "BBB", "12345", 0},  // the point goes last
        {"12345.", 5, false, false, "D", "12345", 0},
        {"12345.", 6, false, false, "B", "12345", 0},
        {".5", 0, false, false, "D", "5", 0},
        {"2182.05", 3, false, false, "D", "218.05", 0},
        // Overwrite mode: digits over digits always; the point comes by itself here too.
        {"1234", 4, false, false, "I5678", "12345.67", 1},
        {"12345.67", 0, true, false, "9", "92345.67", 0},
        {"12345.67", 5, true, false, ".9", "12345.97", 0},
        {"12", 2, true, false, ".", "12", 1},
        {"1234", 4, true, false, ".5", "1234.5", 0},
        // Too many integer digits (typed over a selection) are cut to five and a point.
        {"1234567", 7, false, false, "8", "12345.", 1},
        // A selection is replaced by the first key, whatever it is.
        {"2182.05", 0, false, true, "7", "7", 0},
        {"2182.05", 0, false, true, "x", "x", 0},
        {"2182.05", 0, false, true, ".", ".", 0},
        {"2182.05", 0, false, true, "B", "", 0},
        {"12345.67", 0, true, true, "9", "9", 0},
    };
    auto* field =
        build(new TFreqInputLine(TRect(2, 2, 16, 3), va_tx_freq_min, va_freq_max, hcField));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " @" + std::to_string(c.cursor) + " + " + c.keys);
        place(field, c.start, c.cursor, c.overwrite);
        if (c.selected) field->selectAll(True);
        const int beeps = ui.beeps();
        type(c.keys);
        EXPECT_EQ(field->data, c.text);
        EXPECT_EQ(ui.beeps() - beeps, c.beeps);
    }
    // A refused third decimal leaves the cursor where it was too.
    place(field, "12345.6", 5, false);
    type("9");
    EXPECT_EQ(field->curPos, 5);
    // The screen shows the text the line holds.
    place(field, "", 0, false);
    type("1234567");
    EXPECT_EQ(text(field), " 12345.67     ");
    // ... also after a repair by a refused key.
    place(field, "1234567", 7, false);
    type("8");
    EXPECT_EQ(text(field), " 12345.       ");
}

TEST_F(FieldTest, FrequencyValueOfTheText) {
    struct Case {
        const char* text;
        ulong32 hz;
    };
    const Case cases[] = {
        {"1600", 1600000},
        {"1600.", 1600000},
        {"1600.5", 1600500},
        {"1600.05", 1600050},
        {"2182.123", 2182120},
        {"", 0},
        {"abc", 0},
        {"12a.5", 12500},
        {"0. 5", 0},
        {"3.4x", 3400},
        {"4294967.29", 4294967290},
        {"4294967.3", 4294967295},
        {"999999999", 4294967295},
    };
    TFreqInputLine field(TRect(0, 0, 12, 1), 0, va_freq_max, hcField);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field.data = c.text;
        EXPECT_EQ(field.getValue(), c.hz);
        ulong32 rec = 1;
        field.getData(&rec);
        EXPECT_EQ(rec, c.hz);
    }
}

TEST_F(FieldTest, FrequencySetDataNotesTheValueAndSelectsItsText) {
    auto* field =
        build(new TFreqInputLine(TRect(2, 2, 16, 3), va_tx_freq_min, va_freq_max, hcField));
    EXPECT_EQ(field->lastValue, 0xFFFFFFFFu);
    EXPECT_EQ(field->dataSize(), 4);
    ulong32 hz = 2182050;
    field->setData(&hz);
    EXPECT_EQ(field->data, "2182.05");
    EXPECT_EQ(field->lastValue, 2182050u);
    EXPECT_TRUE(allSelected(field));
    // The largest value still comes back whole, although it is longer than can be typed.
    hz = 0xFFFFFFF0;
    field->setData(&hz);
    EXPECT_EQ(field->data, "4294967.28");
    ulong32 back = 0;
    field->getData(&back);
    EXPECT_EQ(back, 0xFFFFFFF0u);
}

// ---------------------------------------------------------------- number lines

TEST_F(FieldTest, NumberLinesTakeOnlyDigitsAndControlKeys) {
    auto* field = build(new TIntInputLine(TRect(2, 2, 10, 3), 6, 0, 9999, hcField));
    type("1a2-3 .x4");
    EXPECT_EQ(field->data, "1234");
    EXPECT_EQ(ui.beeps(), 5);
    // Editing keys pass: Backspace, Left, Del, Ins and overwriting.
    type("B");
    ui.key(kbHome);
    type("DI9");
    EXPECT_EQ(field->data, "93");
    EXPECT_EQ(ui.beeps(), 5);

    auto* longField = new TLongInputLine(TRect(2, 4, 12, 5), 8, 1, 9999999, hcField);
    dialog->insert(longField);
    longField->select();
    type("7-b8");
    EXPECT_EQ(longField->data, "78");
    EXPECT_EQ(ui.beeps(), 7);
}

TEST_F(FieldTest, NumberLinesMoveTheirValueThroughTheDataRecord) {
    TIntInputLine intField(TRect(0, 0, 8, 1), 5, -100, 9999, hcField);
    TLongInputLine longField(TRect(0, 0, 8, 1), 6, 1, 9999999, hcField);
    EXPECT_EQ(intField.dataSize(), 2);
    EXPECT_EQ(longField.dataSize(), 4);
    EXPECT_EQ(intField.helpCtx, hcField);

    std::int16_t i = -42;
    intField.setData(&i);
    EXPECT_EQ(intField.data, "-42");
    EXPECT_TRUE(allSelected(&intField));
    // Only the leading digits count; none read as 0.
    struct Case {
        const char* text;
        std::int16_t value;
    };
    for (const Case& c : {Case{"123", 123}, Case{"12ab", 12}, Case{"", 0}, Case{"x9", 0},
                          Case{"-7", -7}, Case{"99999", 32767}}) {
        SCOPED_TRACE(c.text);
        intField.data = c.text;
        intField.getData(&i);
        EXPECT_EQ(i, c.value);
    }

    // A serial number with more digits than can be typed is kept whole.
    std::int32_t serial = 1234567;
    longField.setData(&serial);
    EXPECT_EQ(longField.data, "1234567");
    serial = 0;
    longField.getData(&serial);
    EXPECT_EQ(serial, 1234567);
}

// ---------------------------------------------------------------- checks

TEST_F(FieldTest, NumberRangeChecksNameTheLimits) {
    struct Case {
        const char* text;
        Boolean valid;
        const char* shown;  // the text afterwards
    };
    auto* intField =
        build(new TIntInputLine(TRect(2, 2, 10, 3), 5, va_channel_min, va_channel_max, hcField));
    for (const Case& c : {Case{"", False, "0"}, Case{"0", False, "0"}, Case{"1", True, "1"},
                          Case{"9999", True, "9999"}, Case{"10000", False, "10000"}}) {
        SCOPED_TRACE(c.text);
        boxes->shown.clear();
        place(intField, c.text, 0, false);
        EXPECT_EQ(intField->valid(cmOK), c.valid);
        EXPECT_EQ(intField->data, c.shown);
        if (c.valid) {
            EXPECT_THAT(boxes->shown, IsEmpty());
        } else {
            EXPECT_THAT(texts(), ElementsAre("\x03Number must be from 1 to 9999."));
            EXPECT_EQ(boxes->shown[0].options, mfError | mfOKButton);
            EXPECT_TRUE(allSelected(intField));
        }
    }

    auto* longField = new TLongInputLine(TRect(2, 4, 12, 5), 6, -5, 9999999, hcField);
    dialog->insert(longField);
    boxes->shown.clear();
    place(longField, "-6", 0, false);
    EXPECT_FALSE(longField->valid(cmOK));
    place(longField, "99999999999999999999", 0, false);
    EXPECT_FALSE(longField->valid(cmYes));
    EXPECT_THAT(texts(), ElementsAre("\x03Number must be from -5 to 9999999.",
                                     "\x03Number must be from -5 to 9999999."));
    // An empty line is 0, which this field accepts.
    place(longField, "", 0, false);
    EXPECT_TRUE(longField->valid(cmOK));
    EXPECT_EQ(longField->data, "0");
}

TEST_F(FieldTest, FrequencyRangeCheckNamesTheLimitsInKilohertz) {
    auto* field =
        build(new TFreqInputLine(TRect(2, 2, 16, 3), va_tx_freq_min, va_freq_max, hcField));
    struct Case {
        const char* text;
        Boolean valid;
    };
    for (const Case& c : {Case{"1599.99", False}, Case{"1600", True}, Case{"26000", True},
                          Case{"26000.01", False}, Case{"", False}, Case{"2182.05", True}}) {
        SCOPED_TRACE(c.text);
        boxes->shown.clear();
        place(field, c.text, 0, false);
        EXPECT_EQ(field->valid(cmOK), c.valid);
        if (c.valid) {
            EXPECT_THAT(boxes->shown, IsEmpty());
        } else {
            EXPECT_THAT(texts(), ElementsAre("\x03 Frequency must be from 1600kHz to 26000kHz ."));
            EXPECT_EQ(boxes->shown[0].options, mfError | mfOKButton);
            EXPECT_TRUE(allSelected(field));
        }
    }
    EXPECT_EQ(field->data, "2182.05");

    // Limits with decimals are shown with them.
    TFreqInputLine odd(TRect(0, 0, 12, 1), 500050, 30000000, hcField);
    odd.data = "1";
    boxes->shown.clear();
    EXPECT_FALSE(odd.valid(cmOK));
    EXPECT_THAT(texts(), ElementsAre("\x03 Frequency must be from 500.05kHz to 30000kHz ."));
}

TEST_F(FieldTest, KeyLineMustNotBeEmpty) {
    auto* field = build(new TKeyInputLine(TRect(2, 2, 12, 3), 8, hcField));
    EXPECT_EQ(field->dataSize(), 8);
    other->select();
    EXPECT_FALSE(field->valid(cmOK));
    EXPECT_THAT(texts(), ElementsAre("\x03This field cannot be empty."));
    EXPECT_EQ(boxes->shown[0].options, mfError | mfOKButton);
    EXPECT_EQ(dialog->current, field);
    boxes->shown.clear();
    type("ab");
    EXPECT_TRUE(field->valid(cmOK));
    EXPECT_THAT(boxes->shown, IsEmpty());
}

TEST_F(FieldTest, CancelAndTheUsabilityCheckNeverCheck) {
    TKeyInputLine key(TRect(0, 0, 8, 1), 8, hcField);
    TIntInputLine number(TRect(0, 0, 8, 1), 5, va_channel_min, va_channel_max, hcField);
    TLongInputLine serial(TRect(0, 0, 8, 1), 6, 1, 99999, hcField);
    TFreqInputLine freq(TRect(0, 0, 12, 1), va_tx_freq_min, va_freq_max, hcField);
    number.data = "0";
    serial.data = "";
    freq.data = "1";
    for (TView* v : std::initializer_list<TView*>{&key, &number, &serial, &freq}) {
        EXPECT_TRUE(v->valid(cmCancel));
        EXPECT_TRUE(v->valid(cmValid));
    }
    EXPECT_THAT(boxes->shown, IsEmpty());
    // The texts are left as they were.
    EXPECT_EQ(serial.data, "");
    EXPECT_EQ(freq.data, "1");
}

// In a running dialog: OK with a bad value shows the box over the dialog, which stays open
// with the field focused and its text selected; Esc then closes it without a check.
TEST_F(FieldTest, FailedCheckKeepsTheDialogOpenOnTheField) {
    boxes.reset();
    dialog->insert(other = new TInputLine(TRect(2, 2, 12, 3), 10));
    auto* field = new TIntInputLine(TRect(2, 4, 10, 5), 5, va_channel_min, va_channel_max, hcField);
    dialog->insert(field);
    dialog->insert(new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault));
    run();
    ASSERT_EQ(dialog->current, other);
    ui.key(kbEnter);  // the default button: OK
    EXPECT_THAT(ui.screenText(), HasSubstr("Number must be from 1 to 9999."));
    ui.key(kbEnter);  // closes the box
    ASSERT_TRUE(ui.running());
    EXPECT_THAT(ui.screenText(), Not(HasSubstr("Number must be")));
    EXPECT_EQ(dialog->current, field);
    EXPECT_EQ(field->data, "0");
    EXPECT_TRUE(allSelected(field));
    EXPECT_EQ(text(field), " 0      ");
    // Typing replaces the selected text; Esc leaves without a check.
    type("12");
    EXPECT_EQ(field->data, "12");
    field->data = "";
    // A second box would keep the loop running.
    ui.key(kbEsc);
    EXPECT_FALSE(ui.running());
    EXPECT_EQ(result, cmCancel);
}

// ---------------------------------------------------------------- scroll input

TEST_F(FieldTest, ScrollInputTakesTheFocusAndKeepsAnyValueGivenItUntilMoved) {
    auto* bar = build(new TScrollInput(TRect(2, 2, 12, 3), hcField));
    EXPECT_TRUE(bar->options & ofSelectable);
    EXPECT_EQ(bar->helpCtx, hcField);
    EXPECT_EQ(bar->dataSize(), 2);
    bar->setParams(3, 1, 8, 8, 1);
    ui.event(TEvent{});
    const std::string before = text(bar);
    std::int16_t v = 12;
    bar->setData(&v);
    ui.event(TEvent{});
    EXPECT_EQ(bar->value, 12);
    EXPECT_EQ(text(bar), before);  // not redrawn
    v = 0;
    bar->getData(&v);
    EXPECT_EQ(v, 12);
    // The user moves it: back inside the range.
    ASSERT_EQ(dialog->current, bar);
    ui.key(kbLeft);
    EXPECT_GE(bar->value, 1);
    EXPECT_LE(bar->value, 8);
}

// ---------------------------------------------------------------- dialog data record

TEST_F(FieldTest, DialogRecordIsLaidOutFromTheFieldSizes) {
#pragma pack(push, 1)
    struct Record {
        std::int16_t number;
        std::int32_t serial;
        std::uint32_t hz;
        std::int16_t position;
        char name[8];
    };
#pragma pack(pop)
    static_assert(sizeof(Record) == 20);
    dialog->insert(new TIntInputLine(TRect(2, 2, 8, 3), 5, 0, 9999, hcField));
    dialog->insert(new TLongInputLine(TRect(2, 3, 8, 4), 6, 1, 99999, hcField));
    dialog->insert(new TFreqInputLine(TRect(2, 4, 14, 5), va_tx_freq_min, va_freq_max, hcField));
    dialog->insert(new TScrollInput(TRect(2, 5, 12, 6), hcField));
    dialog->insert(new TKeyInputLine(TRect(2, 6, 12, 7), 8, hcField));
    EXPECT_EQ(dialog->dataSize(), sizeof(Record));
    const Record in{1234, 54321, 2182050, 7, "Name"};
    Record rec = in;
    dialog->setData(&rec);
    std::memset(&rec, 0x55, sizeof rec);
    dialog->getData(&rec);
    EXPECT_EQ(std::memcmp(&rec, &in, sizeof rec), 0);
}

// ---------------------------------------------------------------- streams

// The frame's class name and the bytes before the frame's end: the input line's own data
// (maximum length, cursor, first position, selection, text) and the limits at their widths.
TEST(InputFieldStreamTest, RangedLinesWriteTheirLimitsAfterTheInputLine) {
    struct Case {
        std::unique_ptr<TInputLine> line;
        std::string name;
        std::vector<std::uint8_t> tail;
    };
    Case cases[3];
    cases[0] = {std::make_unique<TIntInputLine>(TRect(0, 0, 8, 1), 5, -3, 9999, hcField),
                "TIntInputLine",
                {0x04, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xFD, 0xFF, 0x0F, 0x27, 0x5D}};
    cases[1] = {std::make_unique<TLongInputLine>(TRect(0, 0, 8, 1), 6, -2, 9999999, hcField),
                "TLongInputLine",
                {0x05, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,
                 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x7F, 0x96, 0x98, 0x00, 0x5D}};
    cases[2] = {std::make_unique<TFreqInputLine>(TRect(0, 0, 12, 1), 1600000, 0xFFFFFFFE, hcField),
                "TFreqInputLine",
                {0x09, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,
                 0x00, 0x00, 0x6A, 0x18, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x5D}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        omemstream os;
        os.writeObjectPointer(c.line.get());
        const std::vector<std::uint8_t>& b = os.bytes();
        ASSERT_GE(b.size(), 3 + c.name.size() + c.tail.size());
        EXPECT_EQ(b[2], c.name.size());
        EXPECT_EQ(std::string(b.begin() + 3, b.begin() + 3 + c.name.size()), c.name);
        EXPECT_EQ(std::vector<std::uint8_t>(b.end() - c.tail.size(), b.end()), c.tail);

        imemstream is(b);
        TInputLine* read = nullptr;
        is >> read;
        ASSERT_NE(read, nullptr);
        const std::unique_ptr<TInputLine> owned(read);
        EXPECT_FALSE(is.fail());
        EXPECT_EQ(read->streamableName(), c.name);
        EXPECT_EQ(read->maxLen, c.line->maxLen);
        EXPECT_EQ(read->helpCtx, hcField);
    }
}

TEST(InputFieldStreamTest, FieldsReadBackWithTheirLimits) {
    TFreqInputLine freq(TRect(0, 0, 12, 1), va_tx_freq_min, va_freq_max, hcField);
    ulong32 hz = 2182000;
    freq.setData(&hz);
    TIntInputLine number(TRect(0, 0, 8, 1), 5, -3, 9999, hcField);
    TScrollInput bar(TRect(0, 0, 10, 1), hcField);
    bar.setParams(3, 1, 8, 8, 1);
    TKeyInputLine key(TRect(0, 0, 8, 1), 8, hcField);
    omemstream os;
    os << static_cast<TStreamable*>(&freq) << static_cast<TStreamable*>(&number)
       << static_cast<TStreamable*>(&bar) << static_cast<TStreamable*>(&key);

    imemstream is(os.bytes());
    TFreqInputLine* f = nullptr;
    TIntInputLine* n = nullptr;
    TScrollInput* s = nullptr;
    TKeyInputLine* k = nullptr;
    is >> f >> n >> s >> k;
    ASSERT_FALSE(is.fail());
    const std::unique_ptr<TView> owned[] = {std::unique_ptr<TView>(f), std::unique_ptr<TView>(n),
                                            std::unique_ptr<TView>(s), std::unique_ptr<TView>(k)};
    ASSERT_TRUE(f && n && s && k);
    EXPECT_EQ(f->minVal, va_tx_freq_min);
    EXPECT_EQ(f->maxVal, va_freq_max);
    EXPECT_EQ(f->data, "2182");
    // lastValue is not written: it starts afresh.
    EXPECT_EQ(f->lastValue, 0xFFFFFFFFu);
    EXPECT_EQ(n->minVal, -3);
    EXPECT_EQ(n->maxVal, 9999);
    EXPECT_EQ(s->value, 3);
    EXPECT_EQ(s->maxVal, 8);
    EXPECT_EQ(k->maxLen, 7);
}

}  // namespace
