// The customization run: the F-keys, Page keys and the editors' own endings move between the
// five editors; Save & Exit, Esc and the save question decide what is kept; commands of the
// status line and the menus lead back where the user was; every view the run built is gone
// when it ends, however it ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "customize_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const ushort kSpace = UiHarness::keyCodeOf(' ');
const ushort kMark = UiHarness::keyCodeOf('x');  // a stand-in list editor changes its list

TEST_F(CustomizeTest, FKeysAndPageKeysMoveBetweenTheEditors) {
    start();
    EXPECT_EQ(editor(), "Configuration");
    EXPECT_THAT(ui.row(23), ::testing::HasSubstr("F6 Channels"));
    EXPECT_THAT(ui.row(23), ::testing::Not(::testing::HasSubstr("F5")));
    struct Step {
        ushort key;
        const char* editor;
    };
    const Step steps[] = {
        {kbPgDn, "Locks Edit"}, {kbPgUp, "Configuration"}, {kbF6, "Channels"},
        {kbF7, "Labels"},       {kbF8, "TX Bands"},        {kbF5, "Configuration"},
        {kbF7, "Labels"},       {kbF6, "Channels"},        {kbF8, "TX Bands"},
        {kbF6, "Channels"},     {kbF5, "Configuration"},   {kbF8, "TX Bands"},
        {kbF7, "Labels"},       {kbF5, "Configuration"},   {kbPgDn, "Locks Edit"},
        {kbF6, "Channels"},     {kbF5, "Configuration"},   {kbPgDn, "Locks Edit"},
        {kbF7, "Labels"},       {kbF5, "Configuration"},   {kbPgDn, "Locks Edit"},
        {kbF8, "TX Bands"},     {kbF5, "Configuration"},   {kbPgDn, "Locks Edit"},
        {kbPgDn, "Locks Edit"}, {kbPgUp, "Configuration"}, {kbPgUp, "Configuration"},
    };
    for (const Step& s : steps) {
        ui.key(s.key);
        ASSERT_EQ(editor(), s.editor) << "after key " << std::hex << s.key;
    }
    ui.key(kbF9);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, 0);
    EXPECT_THAT(asked(), IsEmpty());
}

TEST_F(CustomizeTest, ListDialogsAreBuiltInTheEditingArea) {
    start();
    EXPECT_EQ(lists.labelBounds, TRect(30, 1, 46, 22));
    EXPECT_EQ(lists.channelBounds, TRect(0, 1, 80, 22));
    EXPECT_EQ(lists.bandBounds, TRect(0, 1, 24, 16));
    EXPECT_NE(lists.labelsGiven, nullptr);
    EXPECT_EQ(lists.alive, 3);
    ui.key(kbEsc);
    EXPECT_TRUE(ended);
}

// How the run ends: the keys from the configuration editor, the answers to the save question.
struct Ending {
    const char* name;
    std::vector<ushort> keys;
    std::vector<ushort> answers;
    short result;
    bool asked;
};

class CustomizeEnding : public CustomizeTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(CustomizeEnding, KeepsWhatTheUserChose) {
    const Ending& e = GetParam();
    const _vastatics_record before = *pack.statics;
    answering(e.answers);
    start();
    for (ushort key : e.keys)
        ui.key(key);
    ASSERT_TRUE(ended) << ui.screenText();
    EXPECT_EQ(result, e.result);
    EXPECT_EQ(pack.changed, e.result);
    if (e.asked) {
        EXPECT_THAT(asked(), ElementsAre(" Pack has been changed \n Save changes ? "));
        EXPECT_EQ(answers->shown[0].options, mfError | mfYesButton | mfNoButton | mfCancelButton);
    } else {
        EXPECT_THAT(asked(), IsEmpty());
    }
    // The first option, changed by Space, is in the block whatever the answer: only the
    // answer decides whether the pack is saved.
    if (e.result == 1 && e.keys.front() == kSpace) {
        EXPECT_EQ(pack.statics->config, before.config ^ cfg_tx_freq_prog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Customize, CustomizeEnding,
    ::testing::Values(
        Ending{"EscUnchanged", {kbEsc}, {}, 0, false},
        Ending{"SaveExitUnchanged", {kbF9}, {}, 0, false},
        Ending{"SaveExitChanged", {kSpace, kbF9}, {}, 1, false},
        Ending{"EnterIsSaveExit", {kSpace, kbEnter}, {}, 1, false},
        Ending{"SaveExitFromLocks", {kbPgDn, kSpace, kbF9}, {}, 1, false},
        Ending{"ToggledBackIsUnchanged", {kSpace, kSpace, kbEsc}, {}, 0, false},
        Ending{"ToggledBackInLocks", {kbPgDn, kSpace, kSpace, kbPgUp, kbEsc}, {}, 0, false},
        Ending{"EscChangedYes", {kSpace, kbEsc}, {cmYes}, 1, true},
        Ending{"EscChangedNo", {kSpace, kbEsc}, {cmNo}, 0, true},
        Ending{"EscInLocksNo", {kbPgDn, kSpace, kbEsc}, {cmNo}, 0, true},
        Ending{"ChannelsChangedSaveExit", {kbF6, kMark, kbF9}, {}, 1, false},
        Ending{"LabelsChangedEscYes", {kbF7, kMark, kbEsc}, {cmYes}, 1, true},
        Ending{"BandsChangedEscNo", {kbF8, kMark, kbEsc}, {cmNo}, 0, true},
        Ending{"UnchangedListsEsc", {kbF6, kbF7, kbF8, kbEsc}, {}, 0, false}),
    [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST_F(CustomizeTest, CancelInTheQuestionReturnsToTheConfigurationEditor) {
    answering({cmCancel, cmNo});
    start();
    ui.key(kSpace);  // an option changed
    ui.key(kbF6);
    ui.key(kbEsc);  // in the channel editor
    EXPECT_EQ(asked().size(), 1u);
    EXPECT_EQ(editor(), "Configuration");
    ui.key(kbEsc);
    EXPECT_TRUE(ended);
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_EQ(result, 0);
}

TEST_F(CustomizeTest, CommandsOfTheStatusLineAndMenusLeadBackToTheEditor) {
    start();
    ui.key(kbAltSpace);
    EXPECT_EQ(editor(), "Configuration");
    ui.key(kbF6);
    ui.key(kbAltSpace);  // the stand-in ends with cmMenu, as the list editors may
    EXPECT_EQ(editor(), "Channels");
    ui.key(kbF7);
    ui.key(kbF1);
    EXPECT_EQ(editor(), "Labels");
    ui.key(kbF8);
    ui.command(cmExitApp);
    EXPECT_EQ(editor(), "TX Bands");
    ui.command(cmRestore);  // the Radio Pack menu's entry, as the others
    EXPECT_EQ(editor(), "TX Bands");
    ui.key(kbF9);
    EXPECT_TRUE(ended);
    EXPECT_THAT(asked(), IsEmpty());
}

TEST_F(CustomizeTest, AnUnknownCommandIsReportedAndLeadsToTheSaveQuestion) {
    answering({cmOK, cmYes});
    start();
    ui.key(kSpace);
    ui.key(kbF6);
    ui.command(200);
    EXPECT_TRUE(ended);
    EXPECT_THAT(asked(), ElementsAre("Edit Version A Unrecognized Command \n00c8",
                                     " Pack has been changed \n Save changes ? "));
    EXPECT_EQ(answers->shown[0].options, mfInformation | mfOKButton);
    EXPECT_EQ(result, 1);
}

// The label, channel or band dialog cannot be built: nothing opens, the pack's flag comes
// back, and what was built is destroyed.
class CustomizeBuildFailure : public CustomizeTest,
                              public ::testing::WithParamInterface<std::tuple<int, short>> {};

TEST_P(CustomizeBuildFailure, OpensNothing) {
    lists.failAt = std::get<0>(GetParam());
    pack.changed = std::get<1>(GetParam());
    start();
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, pack.changed);
    EXPECT_EQ(lists.alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Customize, CustomizeBuildFailure,
                         ::testing::Combine(::testing::Values(1, 2, 3),
                                            ::testing::Values<short>(0, 1)));

}  // namespace
