/*
 * Drives the output page and the whole editor sheet for card types 198 to 206 against a simulated
 * head end. A test first writes a start state into the card record (Rec) and its data area (Data)
 * and then opens a page or the sheet, because opening reads these stores. It works the controls
 * much as a user would and stores through OnKillActive, OK or Program card. The outcome is read
 * back from the same stores, from the telegrams the head end received and from the XML documents
 * the simulated card collected. Globals such as the channel table, ChannelSpacing and
 * LevelPairMessageEnabled are shared between tests, so the fixtures or the tests set them
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "QuadPageFixture.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/quad/Karte_Quad_TC_Output.h"
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"
#include "cards/quad/Karte_Quad_TC_Sheet.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "resources/QuadInputTemplates.h"
#include "resources/QuadSheetTemplates.h"
#include "resources/TcOutputTemplate.h"
#include "resources/TcProgSelectTemplate.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// The norm's usual channel spacing (7 MHz below 300 MHz, 8 MHz above) for one test.
struct Spacing {
    // ChannelSpacing is a global table, so the values found at the start are kept here for the
    // destructor to put back.
    int32_t saved[3];
    // The numbers are tenths of a MHz: 70 is the 7.0 MHz step, 3000 the 300.0 MHz limit and 80 the
    // 8.0 MHz step above it.
    Spacing() {
        for (int k = 0; k < 3; ++k) saved[k] = ChannelSpacing[k];
        ChannelSpacing[0] = 70;
        ChannelSpacing[1] = 3000;
        ChannelSpacing[2] = 80;
    }
    // Runs on each way out of the test body, also when a failed ASSERT returns early, so the
    // changed spacing does not reach the next test.
    ~Spacing() {
        for (int k = 0; k < 3; ++k) ChannelSpacing[k] = saved[k];
    }
};

// ---- the output page ----------------------------------------------------------------------

class TcOutputPage : public QuadPageTest {
protected:
    // LevelPairMessageUntilSuppressed clears LevelPairMessageEnabled by answering Yes. Setting the
    // flag here and again in the destructor keeps that answer from silencing the message in other
    // tests.
    TcOutputPage() {
        LoadBuiltInChannelTable(Project().channels);
        LevelPairMessageEnabled = 1;
    }
    ~TcOutputPage() override { LevelPairMessageEnabled = 1; }
    // The control ids of the outputs follow one another from the base id. On four-output types n =
    // 0 to 3 means A1, A2, B1, B2; on two-output types n = 0 and 1 mean A and B.
    ComboBox& C(Karte_Quad_TC_Output& p, int base, int n = 0) { return p.Ctrl<ComboBox>(base + n); }
    // The returned record is a view into the data area, so assigning through it, as in
    // Out(0).Norm() = 1, changes the stored card data directly.
    QuadTcOutputRecord Out(int n) { return OutputRecordOf(Data(), n); }
};

// Checks for one type of each layout which controls are shown. Types 198 to 201 and 206 have the
// four outputs A1, A2, B1, B2; types 202 to 205 have the two outputs A and B.
TEST_F(TcOutputPage, LayoutByType) {
    struct Case {
        int type;
        // outputsB stands for the second output pair and is probed on the channel list with index
        // 2. On 199 the outputs B1 and B2 share one filter (filterB), while on 203 the second
        // output has a filter control of its own (filterB2).
        bool outputsB, filterA, filterB2, filterB;
        const char* firstGroup;
    };
    for (const Case& c : {Case{198, true, false, false, false, "Output A1"},
                          Case{199, true, true, false, true, "Output A1"},
                          Case{202, false, false, false, false, "Output A"},
                          Case{203, false, true, true, false, "Output A"},
                          Case{206, true, false, false, false, "Output A1"}}) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        EXPECT_EQ(c.outputsB, p.GetDlgItem(IDC_TO_CHANNEL + 2)->IsWindowVisible());
        EXPECT_EQ(c.filterA, p.GetDlgItem(IDC_TO_RF_FILTER_A)->IsWindowVisible());
        EXPECT_EQ(c.filterB2, p.GetDlgItem(IDC_TO_RF_FILTER_B2)->IsWindowVisible());
        EXPECT_EQ(c.filterB, p.GetDlgItem(IDC_TO_RF_FILTER_B)->IsWindowVisible());
        EXPECT_EQ(c.firstGroup, p.GetDlgItemText(IDC_TO_GROUP));
        // With four outputs the list at index 1 belongs to A2, whose channel follows from A1, so
        // it is disabled. With two outputs it belongs to B, which is chosen freely.
        EXPECT_EQ(!c.outputsB, p.GetDlgItem(IDC_TO_CHANNEL + 1)->IsWindowEnabled());
        // Audio levels: +6 dB down to -20 dB (206 from +3 dB); stored as the level + 20.
        EXPECT_EQ(c.type == 206 ? 24 : 27, C(p, IDC_TO_AUDIO_LEVEL).GetCount());
        // The RF level list runs in steps of 0.5 dB, so its last row 31 is 31 * 0.5 = 15.5 dB
        // below the top.
        EXPECT_EQ(32, C(p, IDC_TO_RF_LEVEL).GetCount());
        EXPECT_EQ("-15.5 dB", C(p, IDC_TO_RF_LEVEL).GetLBText(31));
    }
}

// Opens and leaves the page once and checks that stored values without a control of their own, and
// values whose list has no choice, come through unchanged.
TEST_F(TcOutputPage, RoundTripKeepsTheCardInputBitsAndUnchosenLists) {
    for (int type : {199, 203}) {
        SCOPED_TRACE(type);
        SetType(type, 0);
        Rec().Flags(0) = 0x02;  // card input "Extern 1" on a unit of kind 0
        // In the flag byte bit 6 set means the RF filter is off, and bits 0-1 hold the card input.
        // 0x41 is therefore filter off with card input 1.
        Rec().Flags(1) = 0x41;  // RF filter off
        // The label "free" marks an output on a typed frequency instead of a table channel, which
        // is why the frequency field is expected to be enabled below.
        Rec().SetLabel(0, "free");
        // Frequencies are stored as four decimal digits in tenths of a MHz, one per hex digit:
        // 0x4750 is 475.0 MHz and is shown as "475,0".
        Rec().SetOutputFrequency(0, 0x4750);
        Rec().U8(396) = 6;
        Out(0).Norm() = 1;
        Out(0).AudioMode() = 5;
        // Audio levels are stored as the level plus 20, so 17 is the -3 dB expected in the list
        // below.
        Out(0).Deviation(0) = 17;
        Out(0).Deviation(1) = 26;
        Data().SetOutputFlags(2, 0x0005);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        EXPECT_EQ("475,0", p.m_Frequency[0]);
        EXPECT_TRUE(p.GetDlgItem(IDC_TO_FREQUENCY)->IsWindowEnabled());
        EXPECT_EQ(1, p.m_Active[0]);
        EXPECT_EQ(1, C(p, IDC_TO_RF_FILTER_A).GetCurSel());
        EXPECT_EQ("- 3,0 dB",
                  C(p, IDC_TO_AUDIO_LEVEL).GetLBText(C(p, IDC_TO_AUDIO_LEVEL).GetCurSel()));
        C(p, IDC_TO_NORM, 1).SetCurSel(-1);  // a list without a choice keeps the stored value
        // Written after the page has loaded, so the page cannot know this value. It survives
        // OnKillActive only if the list without a choice is skipped instead of being written back.
        Out(1).Norm() = 1;
        p.OnKillActive();
        EXPECT_EQ(0x02, Rec().Flags(0)) << "bits 0-1 kept, filter on, active";
        // On 199 the outputs A1 and A2 share filter A. It is on for A1, so storing clears bit 6 of
        // A2 as well and 0x41 becomes 0x01. On 203 output B has its own filter and keeps 0x41.
        EXPECT_EQ(type == 203 ? 0x41 : 0x01, Rec().Flags(1));
        EXPECT_EQ(0x4750, Rec().OutputFrequency(0));
        EXPECT_EQ(6, Rec().U8(396));
        EXPECT_EQ(1, Out(0).Norm());
        EXPECT_EQ(5, Out(0).AudioMode());
        EXPECT_EQ(17, Out(0).Deviation(0));
        EXPECT_EQ(26, Out(0).Deviation(1));
        EXPECT_EQ(1, Out(1).Norm());
        // In the control word bit 0 means the output is on and bit 2 that its filter is on, so
        // 0x05 is both. The mask leaves out the bits above 6, which this page does not own.
        EXPECT_EQ(0x05, Data().OutputFlags(0) & 0x7F);
        if (type == 199) {
            EXPECT_EQ(0x05, Data().OutputFlags(2) & 0x7F);
        }
    }
}

// Fills a card of each type with a consistent state, opens the page, leaves it, comes back and
// leaves again, and expects the stores to be byte for byte the same. The start state must be one
// the page itself could store, or a legitimate correction would look like a failure.
TEST_F(TcOutputPage, EveryTypeStoresBackWhatItShowed) {
    // Output A off with its filter off, B on with its filter on (A1 and A2 share filter A),
    // B1 on, B2 off (B1 and B2 share filter B). Bits above 6 of the control words belong to others.
    for (int type = 198; type <= 206; ++type) {
        SCOPED_TRACE(type);
        Rec().Clear();
        Data().Clear();
        SetType(type);
        const bool filter = type == 199 || type == 201 || type == 203 || type == 205;
        const bool four = type <= 201 || type == 206;
        // These are 475.0, 483.0, 491.0 and 499.0 MHz. Neighbours lie 8.0 MHz apart, so A2 and B2
        // sit one channel step above A1 and B1.
        const uint16_t words[4] = {0x4750, 0x4830, 0x4910, 0x4990};
        for (int n = 0; n < 2; ++n) {
            Rec().SetLabel(n, "free");
            Rec().SetOutputFrequency(n, words[n]);
        }
        // Bit 4 set means the output is off and bit 6 that its filter is off. Output A starts as
        // 0x50, or as 0x10 on the types without a filter.
        Rec().Flags(0) = filter ? 0x50 : 0x10;
        // Where A1 and A2 share filter A, A2 must carry the same filter bit as A1. A2 is thus on
        // with its filter off: flag byte 0x40 and control word 0x8001.
        const bool sharedA = four && filter;
        Rec().Flags(1) = sharedA ? 0x40 : 0x00;
        // Bit 15 stands in for the bits that belong to others and must survive storing. 0x8005 is
        // on with filter on, 0x8001 is on without a filter.
        const uint16_t on = filter ? 0x8005 : 0x8001;
        const uint16_t controls[4] = {0x8000, sharedA ? uint16_t{0x8001} : on, on,
                                      static_cast<uint16_t>(filter ? 0x8004 : 0x8000)};
        for (int n = 0; n < 4; ++n) {
            Data().SetOutputFlags(n, controls[n]);
            // The first two outputs keep label and frequency in the card record, outputs 2 and 3
            // in the data area. They are filled on the two-output types too, where the page has to
            // leave them untouched.
            if (n >= 2) {
                PutText(Data().Bytes() + CardDataArea::OutputLabelOffset(n),
                        CardDataArea::kOutputLabelWidth, "free");
                Out(n).SetFrequency(words[n]);
            }
            // The values differ from output to output, so that mixing up two outputs or two fields
            // shows in the comparison.
            Out(n).Norm() = static_cast<uint8_t>(n % 2);
            Out(n).AudioMode() = static_cast<uint8_t>(n + 3);
            // The first audio levels are 23, 22, 21 and 20. 23 is +3 dB, the top of the shorter
            // list of type 206, so the same numbers fit the lists of the other types as well.
            Out(n).Deviation(0) = static_cast<uint8_t>(23 - n);
            Out(n).Deviation(1) = static_cast<uint8_t>(n);
            // These are the RF level bytes of the four outputs with the rows 31, 28, 25 and 22.
            // The two levels of a pair are 3 rows or 1.5 dB apart, within the 2 dB the page
            // tolerates before it moves the partner.
            Rec().U8(std::array<size_t, 4>{396, 397, 401, 402}[n]) =
                static_cast<uint8_t>(31 - 3 * n);
        }
        // The copies are taken before the page is opened, so a change made merely by opening it
        // would also be found.
        const std::vector<uint8_t> record(Rec().Bytes(), Rec().Bytes() + sizeof(CardRecord));
        const std::vector<uint8_t> header(Data().Bytes(), Data().Bytes() + 504);
        // The output records are compared as a block of their own, all four of them, even on types
        // that have two outputs.
        const size_t outputs = CardDataArea::PartRecordOffset(0);
        const std::vector<uint8_t> records(
            Data().Bytes() + outputs, Data().Bytes() + outputs + 4 * QuadTcOutputRecord::kSize);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        EXPECT_EQ(0, p.m_Active[0]);
        EXPECT_EQ(1, p.m_Active[1]);
        // Output 2 has its control word switched on for each type, but a two-output type has no
        // such output and the page must show it as inactive.
        EXPECT_EQ(four ? 1 : 0, p.m_Active[2]);
        EXPECT_EQ("483,0", p.m_Frequency[1]);
        if (filter) {
            EXPECT_EQ("No", C(p, IDC_TO_RF_FILTER_A).GetText(C(p, IDC_TO_RF_FILTER_A).GetCurSel()));
        }
        // Coming back to the page loads the fields again; that is no typing, so output B of
        // the two-output types keeps its own frequency.
        p.OnKillActive();
        p.OnSetActive();
        p.OnKillActive();
        // The whole card record is compared, not just the fields of the page, so a stray write
        // elsewhere in it is caught too.
        EXPECT_EQ(record, std::vector<uint8_t>(Rec().Bytes(), Rec().Bytes() + sizeof(CardRecord)));
        EXPECT_EQ(header, std::vector<uint8_t>(Data().Bytes(), Data().Bytes() + 504));
        EXPECT_EQ(records,
                  std::vector<uint8_t>(Data().Bytes() + outputs,
                                       Data().Bytes() + outputs + 4 * QuadTcOutputRecord::kSize));
    }
}

// Unticking "active" switches the output off in both places the card reads: the flag byte of
// outputs A1/A2 and the control word of every output.
TEST_F(TcOutputPage, AnOutputSwitchedOffIsStoredOff) {
    for (int type : {200, 202}) {
        SCOPED_TRACE(type);
        Rec().Clear();
        Data().Clear();
        SetType(type);
        const int outputs = type == 200 ? 4 : 2;
        // Bit 0 switches the output on, and bit 15 is a bit of others that has to be still there
        // afterwards, which gives the 0x8000 expected below.
        for (int n = 0; n < outputs; ++n) Data().SetOutputFlags(n, 0x8001);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        for (int n = 0; n < outputs; ++n) {
            CheckBox& active = p.Ctrl<CheckBox>(IDC_TO_ACTIVE + n);
            ASSERT_EQ(BST_CHECKED, active.GetCheck()) << n;
            active.UserClick();
        }
        p.OnKillActive();
        for (int n = 0; n < outputs; ++n) EXPECT_EQ(0x8000, Data().OutputFlags(n)) << n;
        // The two places use opposite senses: in the flag byte a set bit 4 means off, in the
        // control word a cleared bit 0 does. Storing has to write both, or the card would be told
        // two different things.
        EXPECT_EQ(0x10, Rec().Flags(0) & 0x10);
        EXPECT_EQ(0x10, Rec().Flags(1) & 0x10);
    }
}

// Calls the derivation directly with several source texts and then once through the frequency
// field, to show that typing leads to the same result.
TEST_F(TcOutputPage, PairedChannelByTheNormsSpacing) {
    SetType(198);
    const int32_t saved[3] = {ChannelSpacing[0], ChannelSpacing[1], ChannelSpacing[2]};
    ChannelSpacing[0] = 70;
    ChannelSpacing[1] = 3000;
    ChannelSpacing[2] = 80;
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    struct Case {
        const char* source;
        const char* derived;
    };
    // 48,2 gains 7.0 to 55,2 and 303,2 gains 8.0 to 311,2. 294,2 lies below the 300 MHz limit, but
    // its partner lies above it and is 303,2, a step of 9.0. The overlong number yields no
    // partner.
    for (const Case& c : {Case{"48,2", "55,2"}, Case{"303,2", "311,2"}, Case{"294,2", "303,2"},
                          Case{"1234567890", "kept"}}) {
        SCOPED_TRACE(c.source);
        // The start text shows whether the target was written at all: for a source that cannot be
        // used it must remain "kept".
        std::string target = "kept";
        p.DerivePalPairedChannel(c.source, C(p, IDC_TO_CHANNEL, 1), target);
        EXPECT_EQ(c.derived, target);
    }
    // 55,2 is a channel of the standard table: its row is selected.
    std::string target;
    p.DerivePalPairedChannel("48,2", C(p, IDC_TO_CHANNEL, 1), target);
    ComboBox& second = C(p, IDC_TO_CHANNEL, 1);
    // Without a selection GetCurSel returns -1, which must not go on into GetItemData and from
    // there into the row index.
    ASSERT_GE(second.GetCurSel(), 0);
    // The item data of the list holds the row number in the channel table, so the list position
    // itself is not used as an index into the rows.
    EXPECT_EQ("55,2",
              Project().channels.rows[second.GetItemData(second.GetCurSel())].FrequencyText(0));
    // Typing output A1's free frequency derives A2.
    C(p, IDC_TO_CHANNEL).UserSelect(0);
    // The last entry of the list is the one for a free frequency, and choosing it opens the field
    // typed into next.
    C(p, IDC_TO_CHANNEL).UserSelect(C(p, IDC_TO_CHANNEL).GetCount() - 1);
    p.Ctrl<Edit>(IDC_TO_FREQUENCY).UserType("48,2");
    EXPECT_EQ("55,2", p.GetDlgItemText(IDC_TO_FREQUENCY + 1));
    for (int k = 0; k < 3; ++k) ChannelSpacing[k] = saved[k];
}

// On the two-output types output B chooses its own channel: typing output A's free frequency
// leaves B's channel and frequency as they were, on the page and in the record.
TEST_F(TcOutputPage, TypingOutputAsFrequencyLeavesOutputBOfTheTwoOutputTypes) {
    const int32_t saved[3] = {ChannelSpacing[0], ChannelSpacing[1], ChannelSpacing[2]};
    ChannelSpacing[0] = 70;
    ChannelSpacing[1] = 3000;
    ChannelSpacing[2] = 80;
    // These are the four types with two outputs. On the other types the same typing would move the
    // output at index 1.
    for (int type = 202; type <= 205; ++type) {
        SCOPED_TRACE(type);
        Rec().Clear();
        Data().Clear();
        SetType(type);
        Rec().SetLabel(0, "free");
        Rec().SetOutputFrequency(0, 0x4750);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        ComboBox& b = C(p, IDC_TO_CHANNEL, 1);
        ASSERT_TRUE(b.IsWindowEnabled());
        // Output B gets a table channel through its list, which also fills its frequency field.
        // Both are noted as the state that typing for A must not disturb.
        b.UserSelect(10);
        const std::string channelB = b.GetLBText(10);
        const std::string frequencyB = p.GetDlgItemText(IDC_TO_FREQUENCY + 1);
        // Stores once before A is changed, so that B's label and frequency in the record have a
        // reference to be compared with after the second store.
        p.OnKillActive();
        const std::string labelB = Rec().Label(1);
        const uint16_t wordB = Rec().OutputFrequency(1);
        ASSERT_EQ(channelB, labelB);
        p.Ctrl<Edit>(IDC_TO_FREQUENCY).UserType("48,2");
        // Checked first because a cleared selection would be -1 and could not be used to read the
        // list text.
        ASSERT_GE(b.GetCurSel(), 0);
        EXPECT_EQ(channelB, b.GetLBText(b.GetCurSel()));
        EXPECT_EQ(frequencyB, p.GetDlgItemText(IDC_TO_FREQUENCY + 1));
        p.OnKillActive();
        // 48,2 typed is stored as 0x0482. This proves that the second store really took place and
        // that B was kept during it.
        EXPECT_EQ(0x0482, Rec().OutputFrequency(0));
        EXPECT_EQ(labelB, Rec().Label(1));
        EXPECT_EQ(wordB, Rec().OutputFrequency(1));
    }
    for (int k = 0; k < 3; ++k) ChannelSpacing[k] = saved[k];
}

// The two RF levels of a pair may differ by at most 4 rows, which is 2 dB. Moving one beyond that
// pulls the other along to exactly 4 rows away, with a message as long as LevelPairMessageEnabled
// is set.
TEST_F(TcOutputPage, LevelPairMessageUntilSuppressed) {
    SetType(198);
    Rec().U8(396) = 0;
    Rec().U8(397) = 0;
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    host.Expect("The RF-Level for output A2 is adjusted!", IDNO);
    // A1 goes from row 0 to row 10 and A2 follows to 10 - 4 = 6. The answer No leaves the message
    // enabled.
    C(p, IDC_TO_RF_LEVEL, 0).UserSelect(10);
    EXPECT_EQ(6, C(p, IDC_TO_RF_LEVEL, 1).GetCurSel());
    host.Expect("Suppress further information?", IDYES);
    // The rule works in the other direction too: A2 on row 20 pulls A1 from 10 to 20 - 4 = 16. The
    // answer Yes clears the global flag.
    C(p, IDC_TO_RF_LEVEL, 1).UserSelect(20);
    EXPECT_EQ(16, C(p, IDC_TO_RF_LEVEL, 0).GetCurSel());
    EXPECT_EQ(0, LevelPairMessageEnabled);
    // A2 still stands on row 20, so A1 on row 0 brings it down to 0 + 4 = 4. The level is adjusted
    // although the message is suppressed.
    C(p, IDC_TO_RF_LEVEL, 0).UserSelect(0);  // no message any more
    EXPECT_EQ(4, C(p, IDC_TO_RF_LEVEL, 1).GetCurSel());
    C(p, IDC_TO_RF_LEVEL, 1).UserSelect(2);  // within 2 dB: nothing moves
    EXPECT_EQ(0, C(p, IDC_TO_RF_LEVEL, 0).GetCurSel());
}

// A1 typed with hundredths: A1 is stored with its tenths, and A2 lies one step above that.
TEST_F(TcOutputPage, PairedOutputFollowsTheStoredFrequency) {
    Spacing spacing;
    struct Case {
        const char* typed;
        uint16_t a1, a2;
    };
    // 294,25 is cut to 294.2 (0x2942) and gives 303.2 for A2. 175,75 is cut to 175.7 and not
    // rounded to 175.8, so A2 becomes 182.7 (0x1827).
    for (const Case& c : {Case{"294,25", 0x2942, 0x3032}, Case{"175,75", 0x1757, 0x1827}}) {
        SCOPED_TRACE(c.typed);
        Rec().Clear();
        Data().Clear();
        SetType(198);
        // The output starts on a free frequency, so its field is open for typing as soon as the
        // page is shown.
        Rec().SetLabel(0, "free");
        Rec().SetOutputFrequency(0, 0x4820);
        Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
        p.Ctrl<Edit>(IDC_TO_FREQUENCY).UserType(c.typed);
        p.OnKillActive();
        EXPECT_EQ(c.a1, Rec().OutputFrequency(0));
        EXPECT_EQ(c.a2, Rec().OutputFrequency(1));
    }
}

// A channel whose name is longer than the four characters an output label keeps is shown.
TEST_F(TcOutputPage, ChannelNamedLongerThanItsLabelIsShown) {
    SetType(202);
    const int row = 10;
    ChannelRow& r = Project().channels.rows[row];
    // Renames a row of the shared channel table. The fixture loads the built-in table again for
    // each of its tests, so the name does not carry over to the next one.
    r.SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "SK 21");
    // The record gets the frequency of the same row, because the shortened label "SK 2" alone does
    // not equal the row's name.
    Rec().SetOutputFrequency(0, r.Frequency(0));
    OutputChannelText(0, CurrentUnit, CurrentCard, 0);
    ASSERT_EQ("SK 2", Rec().Label(0));
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    ComboBox& channel = p.Ctrl<ComboBox>(IDC_TO_CHANNEL);
    ASSERT_GE(channel.GetCurSel(), 0);
    EXPECT_EQ("SK 21", channel.GetLBText(channel.GetCurSel()));
    // A closed frequency field shows that the output was recognised as a table channel and not
    // taken for a free frequency.
    EXPECT_FALSE(p.GetDlgItem(IDC_TO_FREQUENCY)->IsWindowEnabled());
}

// Mono with both audio levels at their lowest is a setting of its own, not an empty record:
// opening the page again keeps it and the decoder's teletext switch.
TEST_F(TcOutputPage, MonoAtLowestLevelsIsKept) {
    SetType(198);
    QuadTcOutputRecord out = OutputRecordOf(Data(), 0);
    out.AudioMode() = QuadTcOutputRecord::kMono;
    // Level 0 is -20 dB, the lowest row of the list. Both levels at zero therefore look like
    // untouched bytes, and the mode has to tell the two cases apart.
    out.Deviation(0) = 0;
    out.Deviation(1) = 0;
    for (int n = 1; n < 4; ++n) OutputRecordOf(Data(), n).AudioMode() = 1;
    Karte_Quad_TC_Output& p = Open<Karte_Quad_TC_Output>();
    ComboBox& level = p.Ctrl<ComboBox>(IDC_TO_AUDIO_LEVEL);
    ComboBox& mode = p.Ctrl<ComboBox>(IDC_TO_AUDIO_MODE);
    ASSERT_GE(level.GetCurSel(), 0);
    EXPECT_EQ("Mono", mode.GetLBText(mode.GetCurSel()));
    EXPECT_EQ("- 20,0 dB", level.GetLBText(level.GetCurSel()));
    EXPECT_EQ(QuadTcOutputRecord::kMono, OutputRecordOf(Data(), 0).AudioMode());
    // The teletext flag was clear before. Treating the record as empty would bring in defaults,
    // and those switch teletext on.
    EXPECT_FALSE(DecoderRecordOf(Data(), 0).Flags() & QuadTcDecoderRecord::kTeletextOn);
}

// ---- the editor ---------------------------------------------------------------------------

class QuadTcSheetTest : public CardDialogTest {
protected:
    // Both flags are globals that could be left over from an earlier test, so each test starts
    // with them cleared and with a freshly loaded channel table.
    QuadTcSheetTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        LoadBuiltInChannelTable(Project().channels);
    }
    // OK may have closed the window already, so the handle is checked before the window is
    // destroyed.
    ~QuadTcSheetTest() override {
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
    }
    // Empties both stores, places a simulated card of the type and returns it, so that the test
    // can prepare what the card reports. Because it clears, whatever belongs to the project's card
    // must be written after this call.
    sim::Card& Dive(uint8_t type) {
        Rec().Clear();
        Data().Clear();
        sim::Card& card = Place(type, 0x21, 0x10);
        Rec().Type() = type;
        return card;
    }
    // Creates the editor on the current state of the stores, so records have to be prepared before
    // the call. A loop that opens several editors destroys the window at the end of each round,
    // because the old object goes away only after the new one has been constructed.
    Karte_Quad_TC_Sheet& Open() {
        editor_ = std::make_unique<Karte_Quad_TC_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    // Type 203 with inputs A and B and output B on: input A carries "Das Erste", input B
    // "ZDF" with a German and an English sound.
    sim::Card& DiveWithTwoStreams() {
        sim::Card& card = Dive(203);
        Data().SetInputFlags(0, 0x0001);
        Data().SetInputFlags(1, 0x0001);
        Data().SetOutputFlags(1, 0x0001);
        // The services are told apart later by their numbers: 0x6D66 is 28006 in the XML text and
        // 0x2B66 is 11110.
        card.xml->sections["streaminfo 1"] = sim::XmlCard::StreamInfo(
            1, 1, {{0x6D66, "Das Erste", false, {{"deu", "mpg"}}, {"deu"}}});
        card.xml->sections["streaminfo 2"] = sim::XmlCard::StreamInfo(
            2, 1, {{0x2B66, "ZDF", false, {{"deu", "mpg"}, {"eng", "aac"}}, {}}});
        return card;
    }
    // The program-selection page shown and its stream information read.
    Karte_Quad_TC_ProgSelect& ReadOnProgramPage(Karte_Quad_TC_Sheet& e) {
        // Page 3 is the program selection. Its read button fills the service lists, so row 0
        // becomes "[A] Das Erste" and row 1 "[B] ZDF".
        e.Sheet()->SetActivePage(3);
        Karte_Quad_TC_ProgSelect& p = e.ProgramPage();
        p.Ctrl<PushButton>(IDC_TP_READ).UserClick();
        return p;
    }
    // The command code is byte 4 of a telegram; the bytes around it are ignored here.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received()) out.push_back(t[4]);
        return out;
    }
    int Progress() { return editor_->Ctrl<ProgressBar>(IDC_QS_PROGRESS).GetPos(); }
    std::unique_ptr<Karte_Quad_TC_Sheet> editor_;
};

TEST_F(QuadTcSheetTest, PagesByTypeAndTheSoundDefaults) {
    struct Case {
        uint8_t type;
        int input;  // 0 tuners, 1 four satellite inputs, 2 cable/terrestrial
    };
    for (const Case& c : {Case{198, 0}, Case{200, 1}, Case{204, 2}}) {
        SCOPED_TRACE(int{c.type});
        Dive(c.type);
        // A record that already has a sound carrier counts as set. Output 3 gets one before the
        // editor opens and must therefore keep its own values.
        OutputRecordOf(Data(), 3).SetCarrierFrequency(0, 6.5);
        OutputRecordOf(Data(), 3).SetCarrierLevel(0, -70);
        Karte_Quad_TC_Sheet& e = Open();
        EXPECT_EQ(4, e.Sheet()->GetPageCount());
        EXPECT_EQ(&e.ProgramPage(), e.Sheet()->GetPage(3));
        EXPECT_EQ(1, e.Sheet()->GetActiveIndex()) << "opens on the input page";
        PropertyPage* input = e.Sheet()->GetPage(1);
        EXPECT_EQ(c.input == 0, input == &e.TunerPage());
        EXPECT_EQ(c.input == 1, input == &e.SatInputPage());
        EXPECT_EQ(c.input == 2, input == &e.CableInputPage());
        EXPECT_TRUE(e.GetDlgItem(IDC_QS_REFRESH_STATUS)->IsWindowVisible());
        EXPECT_FALSE(e.GetDlgItem(IDC_QS_LOGBOOK)->IsWindowVisible());
        const QuadTcOutputRecord fresh = OutputRecordOf(Data(), 0);
        EXPECT_EQ(5.5, fresh.CarrierFrequency(0));
        // The number is 5 + 95/128 and can be represented exactly, so comparing the floating-point
        // value for equality works.
        EXPECT_EQ(5.7421875, fresh.CarrierFrequency(1));
        EXPECT_EQ(-130, fresh.CarrierLevel(0));
        EXPECT_EQ(-200, fresh.CarrierLevel(1));
        EXPECT_EQ(6.5, OutputRecordOf(Data(), 3).CarrierFrequency(0));
        EXPECT_EQ(-70, OutputRecordOf(Data(), 3).CarrierLevel(0));
        // The second carrier of output 3 stays at zero: defaults are given to a record as a whole,
        // not to single empty fields.
        EXPECT_EQ(0.0, OutputRecordOf(Data(), 3).CarrierFrequency(1));
        e.DestroyWindow();
    }
}

// The bus commands with repeats folded (the XML blocks of one document, two 0xE6 in a row),
// and the sections the card was asked for, as "name num" or "name".
std::vector<int> Folded(const std::vector<int>& commands) {
    std::vector<int> out;
    // Drops a command equal to the one before it: 0xF1, 0x05, 0x05, 0xF1 becomes 0xF1, 0x05, 0xF1.
    // The same code coming later, after another one, is kept.
    for (int c : commands)
        if (out.empty() || out.back() != c) out.push_back(c);
    return out;
}
// Takes from each document the first element inside the read or write root, so <decoder num="1">
// becomes "decoder 1" and an element without a number gives its bare name.
std::vector<std::string> Sections(const sim::XmlCard& xml) {
    std::vector<std::string> out;
    for (const std::string& doc : xml.documents) {
        const size_t root =
            doc.find(doc.find("<write>") != std::string::npos ? "<write>\n" : "<read>\n");
        // The search starts on the line after the root tag; otherwise the root itself would be
        // found as the first element.
        const size_t open = doc.find('<', doc.find('\n', root) + 1);
        std::string name = doc.substr(open + 1, doc.find_first_of(" >", open) - open - 1);
        const size_t num = doc.find("num=\"", open);
        // A num attribute counts only if it stands before the end of this tag, since a later
        // element of the document may carry one as well. The 5 skips the characters num=".
        if (num != std::string::npos && num < doc.find('>', open))
            name += " " + doc.substr(num + 5, doc.find('"', num + 5) - num - 5);
        out.push_back(name);
    }
    return out;
}

TEST_F(QuadTcSheetTest, ReadAndProgramSequences) {
    // Identify (0x42, 0x40), card information, the whole card at 115200 baud (0xF1 around the
    // XML blocks), then: read: the AC-3 hardware of 202-205, request 0, the status; program:
    // the AC-3 hardware first, request 3, the status.
    const std::vector<int> readCard{0x42, 0x40, 0xE6, 0xF1, 0x05, 0xF1}, readEnd{0x00, 0xE8},
        programEnd{0xF1, 0x03, 0xE8};
    for (uint8_t type : {198, 200, 203, 204}) {
        SCOPED_TRACE(int{type});
        // A type with the AC-3 query, such as 203, has two decoders and modulators; 198 and 200
        // have four of each.
        sim::Card& card = Dive(type);
        const bool ac3 = type >= 202 && type <= 205;
        const size_t decoders = ac3 ? 2 : 4;
        Karte_Quad_TC_Sheet& e = Open();
        headEnd.ClearReceived();
        e.Press(IDC_QS_READ);
        // For 203 this gives 42 40 E6 F1 05 F1 05 00 E8: the AC-3 query comes after the closing
        // 0xF1, so folding does not merge it with the XML blocks before.
        std::vector<int> expected = readCard;
        if (ac3) expected.push_back(0x05);
        expected.insert(expected.end(), readEnd.begin(), readEnd.end());
        // Both sides are folded, because the number of blocks depends on the length of the
        // documents and is not what is tested.
        EXPECT_EQ(Folded(expected), Folded(Commands()));
        std::vector<std::string> read = Sections(*card.xml);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(ac3, read.back() == "hardware_info");
        // The hardware query is taken off the end, so that the list holds just the card sections
        // and can be compared with what is written below.
        if (ac3) read.pop_back();
        EXPECT_EQ(decoders, std::count_if(read.begin(), read.end(), [](const std::string& n) {
                      return n.rfind("decoder ", 0) == 0;
                  }));
        EXPECT_EQ(decoders, std::count_if(read.begin(), read.end(), [](const std::string& n) {
                      return n.rfind("modulator ", 0) == 0;
                  }));
        EXPECT_EQ(0, Progress());
        EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));

        headEnd.ClearReceived();
        // Forgets the documents of the read, so that the sections collected next come from
        // programming alone.
        card.xml->documents.clear();
        e.Press(IDC_QS_PROGRAM);
        // For 198 the two 0xE6 meet and fold into one: 42 40 E6 F1 05 F1 03 E8. For 203 the AC-3
        // query stands between them and both remain.
        expected = {0x42, 0x40, 0xE6};
        if (ac3) expected.push_back(0x05);
        expected.insert(expected.end(), {0xE6, 0xF1, 0x05});
        expected.insert(expected.end(), programEnd.begin(), programEnd.end());
        EXPECT_EQ(Folded(expected), Folded(Commands()));
        std::vector<std::string> written = Sections(*card.xml);
        if (ac3) {
            ASSERT_FALSE(written.empty());
            EXPECT_EQ("hardware_info", written.front()) << "checked before anything is written";
            written.erase(written.begin());
        }
        EXPECT_EQ(read, written) << "every section read is written back";
        EXPECT_EQ(0, Progress());
        e.DestroyWindow();
    }
}

TEST_F(QuadTcSheetTest, ReadTakesTheAc3CapabilityOfTheHardware) {
    for (bool hardware : {true, false}) {
        SCOPED_TRACE(hardware);
        Dive(203).xml->SetHardware(hardware);
        // The project's flag starts as the opposite of what the hardware reports, so the right
        // value at the end can have come only from the read.
        Data().HardwareFlags() = hardware ? 0x00 : 0x20;
        Karte_Quad_TC_Sheet& e = Open();
        e.Press(IDC_QS_READ);
        EXPECT_EQ(hardware ? 0x20 : 0x00, Data().HardwareFlags() & 0x20);
        e.DestroyWindow();
    }
}

// After request 3 the status is read up to five times, one second apart, until no active output
// has bit 2 set. The time is taken from the test clock and the number of passes from the status
// requests.
TEST_F(QuadTcSheetTest, ProgramCardWaitsAndSettlesOnTheActiveOutputs) {
    // Outputs B (flag byte bit 4) and D (control word bit 0 clear) are off: their bit 2 never
    // holds the settling up. Output C is on.
    using Status = std::array<uint8_t, 4>;
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<Status> reads;  // the status reads in turn; the last one stays
        size_t passes;
        // The least time in milliseconds: 2000 + 3000 fixed, 1000 for each pass and a further 2000
        // on type 203.
        uint32_t waited;  // the exchanges themselves take less than a second
    };
    const Case cases[] = {
        {"settled at once", 198, {{0x00, 0x04, 0x00, 0x04}}, 1, 2000 + 3000 + 1000},
        {"A settles on the third",
         198,
         {{0x04, 0x04, 0x00, 0x04}, {0x04, 0x04, 0x00, 0x04}, {0x00, 0x04, 0x00, 0x04}},
         3,
         2000 + 3000 + 3000},
        {"C never settles", 198, {{0x00, 0x04, 0x04, 0x04}}, 5, 2000 + 3000 + 5000},
        // Outputs C and D do not exist: their control words and what the status area holds
        // for them (from the case before) play no part.
        {"AC-3 types wait longer", 203, {{0x00, 0x04, 0x04, 0x04}}, 1, 2000 + 3000 + 2000 + 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Card& card = Dive(c.type);
        card.statusQueue.assign(c.reads.begin(), c.reads.end());
        // Switches B off in the card record, while C is switched on and D off through their
        // control words. Output A keeps its cleared flag byte and so counts as on.
        Rec().Flags(1) = 0x10;
        Data().SetOutputFlags(2, 0x0001);
        Data().SetOutputFlags(3, 0x0000);
        Karte_Quad_TC_Sheet& e = Open();
        headEnd.ClearReceived();
        const uint32_t start = clock.TickCount();
        e.Press(IDC_QS_PROGRAM);
        const uint32_t spent = clock.TickCount() - start;
        EXPECT_GE(spent, c.waited);
        // The slack stays below one second, the length of one pass, so a pass too many would be
        // noticed.
        EXPECT_LT(spent, c.waited + 1000);
        // One status request is sent per pass, so the count shows whether the loop ended at the
        // right moment.
        EXPECT_EQ(c.passes, Sent(0xE8).size());
        EXPECT_EQ(1u, Sent(0x03).size());
        EXPECT_EQ(0, Progress());
        e.DestroyWindow();
    }
}

TEST_F(QuadTcSheetTest, ProgramCardStopsWhenTheHardwareLacksAc3) {
    sim::Card& card = Dive(203);
    card.xml->SetHardware(false);
    // The project's card decodes AC-3 (the hardware page shows it and keeps it).
    Data().HardwareFlags() = 0x20;
    Karte_Quad_TC_Sheet& e = Open();
    headEnd.ClearReceived();
    host.Expect(
        "The Decoding of AC-3 sounds (Dolby Digital)\nis not supported by this hardware "
        "version!",
        IDOK);
    e.Press(IDC_QS_PROGRAM);
    // Request 3 concludes a successful programming, so its absence shows that the run stopped
    // before that point.
    EXPECT_TRUE(Sent(0x03).empty());
    size_t writes = 0;
    // Counts write documents only, since the query for the hardware information is itself a
    // document and is allowed to go out.
    for (const std::string& doc : card.xml->documents)
        if (doc.find("<write>") != std::string::npos) ++writes;
    EXPECT_EQ(0u, writes) << "nothing written";
}

TEST_F(QuadTcSheetTest, ProgramCardSendsTheChosenServices) {
    sim::Card& card = DiveWithTwoStreams();
    Karte_Quad_TC_Sheet& e = Open();
    Karte_Quad_TC_ProgSelect& p = ReadOnProgramPage(e);
    // Nothing is stored by hand here: the choices stand in the lists of the page shown, and
    // Program card has to put them into the decoder records before it writes.
    p.Ctrl<ComboBox>(IDC_TP_SERVICE + 0).UserSelect(1);  // [B] ZDF
    p.Ctrl<ComboBox>(IDC_TP_SERVICE + 1).UserSelect(1);
    p.Ctrl<ComboBox>(IDC_TP_SERVICE + 1).UserSelect(0);  // [A] Das Erste
    p.Ctrl<ComboBox>(IDC_TP_SUBTITLE + 1).SetCurSel(1);
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_HINT)->IsWindowVisible());
    card.xml->documents.clear();
    e.Press(IDC_QS_PROGRAM);
    std::string decoder1, decoder2;
    for (const std::string& doc : card.xml->documents) {
        if (doc.find("<decoder num=\"1\">") != std::string::npos) decoder1 = doc;
        if (doc.find("<decoder num=\"2\">") != std::string::npos) decoder2 = doc;
    }
    EXPECT_NE(std::string::npos, decoder1.find("<sid>11110</sid>")) << decoder1;
    // ZDF comes from input B, so the decoder is set to input 2, and the CAM selection follows to 2
    // as well. Decoder 2 with a service of input A gets 1.
    EXPECT_NE(std::string::npos, decoder1.find("<input_sel>2</input_sel>")) << decoder1;
    EXPECT_NE(std::string::npos, decoder1.find("<cam_sel>2</cam_sel>")) << decoder1;
    EXPECT_NE(std::string::npos, decoder2.find("<sid>28006</sid>")) << decoder2;
    EXPECT_NE(std::string::npos, decoder2.find("<cam_sel>1</cam_sel>")) << decoder2;
    // The hint is shown while a choice has not reached the card yet, so successful programming
    // takes it away.
    EXPECT_FALSE(p.GetDlgItem(IDC_TP_HINT)->IsWindowVisible()) << "hidden after programming";
    EXPECT_EQ(1, p.statusIndicatorReset);
}

TEST_F(QuadTcSheetTest, OkAndProgramOnAnotherPageKeepWhatReadCardBroughtOverTheProgramPage) {
    // A service chosen on the program page is stored when the page is left. A Read card
    // after that brings the card's own service into the decoder record; OK or Program card
    // pressed on another page keep it, and without a read they keep the choice.
    struct Case {
        const char* name;
        bool read;
        int button;
        uint16_t sid;
        uint32_t input;
    };
    const Case cases[] = {
        {"OK after leaving the page", false, IDOK, 0x2B66, 2},
        {"Program card after leaving the page", false, IDC_QS_PROGRAM, 0x2B66, 2},
        {"OK after a Read card", true, IDOK, 0x6D66, 1},
        {"Program card after a Read card", true, IDC_QS_PROGRAM, 0x6D66, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Card& card = Dive(203);
        Data().SetInputFlags(0, 0x0001);
        Data().SetInputFlags(1, 0x0001);
        card.xml->sections["streaminfo 1"] =
            sim::XmlCard::StreamInfo(1, 1, {{0x6D66, "Das Erste", false, {{"deu", "mpg"}}, {}}});
        card.xml->sections["streaminfo 2"] =
            sim::XmlCard::StreamInfo(2, 1, {{0x2B66, "ZDF", false, {{"deu", "mpg"}}, {}}});
        // The card's decoder 1 runs "Das Erste" of input A.
        card.xml->sections["decoder 1"] =
            "<input_sel>1</input_sel>\n<cam_sel>1</cam_sel>\n<mode>auto</mode>\n"
            "<serv_name>Das Erste</serv_name>\n<sid>28006</sid>\n";
        Karte_Quad_TC_Sheet& e = Open();
        e.Sheet()->SetActivePage(3);
        Karte_Quad_TC_ProgSelect& p = e.ProgramPage();
        p.Ctrl<PushButton>(IDC_TP_READ).UserClick();
        p.Ctrl<ComboBox>(IDC_TP_SERVICE + 0).UserSelect(1);  // [B] ZDF
        // Leaving the page is what stores the choice. From then on the page must not be stored
        // again by OK or Program card, or its old choice would replace what a Read card brought.
        e.Sheet()->SetActivePage(2);
        ASSERT_EQ(0x2B66, DecoderRecordOf(Data(), 0).ServiceId()) << "stored on leaving";
        if (c.read) {
            e.Press(IDC_QS_READ);
            ASSERT_EQ(0x6D66, DecoderRecordOf(Data(), 0).ServiceId());
        }
        card.xml->documents.clear();
        e.Press(c.button);
        const QuadTcDecoderRecord dec = DecoderRecordOf(Data(), 0);
        EXPECT_EQ(c.sid, dec.ServiceId());
        // The input is a field inside the flag word, so it is masked out and shifted down before
        // it is compared with 1 or 2.
        EXPECT_EQ(c.input, (dec.Flags() & QuadTcDecoderRecord::kInputMask) >>
                               QuadTcDecoderRecord::kInputShift);
        if (c.button == IDC_QS_PROGRAM) {
            std::string decoder1;
            for (const std::string& doc : card.xml->documents)
                if (doc.find("<decoder num=\"1\">") != std::string::npos) decoder1 = doc;
            EXPECT_NE(std::string::npos, decoder1.find("<sid>" + std::to_string(c.sid) + "</sid>"))
                << decoder1;
            EXPECT_NE(std::string::npos,
                      decoder1.find("<input_sel>" + std::to_string(c.input) + "</input_sel>"))
                << decoder1;
        }
        // OK closes the editor by itself while Program card leaves it open, so the window is
        // destroyed only if it still exists.
        if (e.HasHandle()) e.DestroyWindow();
    }
}

TEST_F(QuadTcSheetTest, ASatInputOfferedOnlyOnceKeepsTheCardInputThatReadCardBrought) {
    // SAT input 5 repeats input 3: the input page offers it once, as input 3. The card runs
    // In1 on SAT input 5; the project had it on input 3.
    for (int s : {3, 5}) {
        // SAT inputs are numbered from 1 and stored from 0. Both entries get the same name and
        // band letter, which is what makes input 5 a repetition of 3.
        SatInputEntry& e = Unit(0).satInputs[s - 1];
        e.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "Hotbird 13");
        e.bytes[SatInputEntry::kBandLetter] = 'v';
    }
    for (int button : {int{IDC_QS_PROGRAM}, int{IDOK}}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Program card");
        sim::Card& card = Dive(200);
        Data().SetInputSatCode(0, 3);
        Rec().SatInput(0) = 2;
        card.xml->sections["input 1"] =
            "<in_on>on</in_on>\n<card_connect_info>5</card_connect_info>\n"
            "<card_in_sel>1</card_in_sel>\n<in_num>5</in_num>\n";
        Karte_Quad_TC_Sheet& e = Open();
        ASSERT_EQ(&e.SatInputPage(), e.Sheet()->GetActivePage());
        e.Press(IDC_QS_READ);
        ASSERT_EQ(5, Data().InputSatCode(0));
        // Noted after the read, since the read may change it. The button pressed next must leave
        // it as it is.
        const uint8_t channelSatInput = Rec().SatInput(0);
        card.xml->documents.clear();
        e.Press(button);
        // The page lists the satellite once, as input 3. Storing the selected row without a check
        // would turn the 5 from the card into a 3.
        EXPECT_EQ(5, Data().InputSatCode(0)) << "In1 lost the SAT input the read brought";
        EXPECT_EQ(channelSatInput, Rec().SatInput(0));
        if (button == IDC_QS_PROGRAM) {
            std::string input1;
            for (const std::string& doc : card.xml->documents)
                if (doc.find("<input num=\"1\">") != std::string::npos) input1 = doc;
            EXPECT_NE(std::string::npos, input1.find("<card_connect_info>5</card_connect_info>"))
                << input1;
        }
        if (e.HasHandle()) e.DestroyWindow();
    }
}

TEST_F(QuadTcSheetTest, RefreshStatusKeepsTheChosenServiceAndShowsTheDecoderStatus) {
    sim::Card& card = DiveWithTwoStreams();
    Karte_Quad_TC_Sheet& e = Open();
    Karte_Quad_TC_ProgSelect& p = ReadOnProgramPage(e);
    p.Ctrl<ComboBox>(IDC_TP_SERVICE + 0).UserSelect(1);  // [B] ZDF
    p.Ctrl<ComboBox>(IDC_TP_AUDIO1 + 0).UserSelect(1);   // eng
    ASSERT_FALSE(p.GetDlgItem(IDC_TP_ERROR_INFO + 0)->IsWindowVisible());
    // Status byte 0 belongs to decoder 1. The error is set after the page was read, so only the
    // refresh can bring it onto the page.
    card.status = {0x04, 0x00, 0x00, 0x00};  // decoder 1 reports an error
    e.Press(IDC_QS_REFRESH_STATUS);
    EXPECT_EQ(1, p.Ctrl<ComboBox>(IDC_TP_SERVICE + 0).GetCurSel());
    EXPECT_EQ(1, p.Ctrl<ComboBox>(IDC_TP_AUDIO1 + 0).GetCurSel());
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_ERROR_INFO + 0)->IsWindowVisible());
    EXPECT_TRUE(p.m_Status[0].IsBold());
    card.xml->documents.clear();
    // The service was never stored by leaving the page. It reaches the XML only if the refresh did
    // not reload the lists from the record.
    e.Press(IDC_QS_PROGRAM);
    std::string decoder1;
    for (const std::string& doc : card.xml->documents)
        if (doc.find("<decoder num=\"1\">") != std::string::npos) decoder1 = doc;
    EXPECT_NE(std::string::npos, decoder1.find("<sid>11110</sid>")) << decoder1;
    EXPECT_NE(std::string::npos, decoder1.find("<input_sel>2</input_sel>")) << decoder1;
}

TEST_F(QuadTcSheetTest, RefreshStatusKeepsWhatWasSetOnTheInputAndOutputPages) {
    // Nothing of the page shown has been stored yet; the refresh shows the new status beside
    // it, and OK stores what was set.
    struct Case {
        const char* name;
        uint8_t type;
        int page;
        std::array<uint8_t, 4> status;
    };
    const Case cases[] = {
        {"SAT frequency of front end 1 typed on the input page", 200, 1, {0x02, 0x00, 0x00, 0x00}},
        {"output B switched off on the output page", 203, 2, {0x00, 0x04, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Card& card = Dive(c.type);
        Data().SetInputFlags(0, 0x0001);
        Data().SetOutputFlags(1, 0x0001);
        Karte_Quad_TC_Sheet& e = Open();
        e.Sheet()->SetActivePage(c.page);
        Karte_Quad_TC_Input_4& input = e.SatInputPage();
        Karte_Quad_TC_Output& output = e.OutputPage();
        if (c.page == 1)
            input.Ctrl<Edit>(IDC_QSI_FREQUENCY + 0).UserType("1234");
        else
            output.Ctrl<CheckBox>(IDC_TO_ACTIVE + 1).UserClick();
        card.status = c.status;
        e.Press(IDC_QS_REFRESH_STATUS);
        if (c.page == 1) {
            EXPECT_EQ("1234", input.GetDlgItemText(IDC_QSI_FREQUENCY + 0));
            EXPECT_TRUE(input.m_Status[0].IsBold()) << "no signal shown";
        } else {
            EXPECT_EQ(BST_UNCHECKED, output.Ctrl<CheckBox>(IDC_TO_ACTIVE + 1).GetCheck());
            EXPECT_TRUE(output.m_Status[1].IsBold()) << "settling shown";
        }
        e.Press(IDOK);
        if (c.page == 1) {
            std::string stored;
            FormatRecordFrequency(stored, 0);
            EXPECT_EQ("1234", stored);
        } else {
            // Bit 4 set is the stored form of the output being off, so the click made before the
            // refresh has reached the record.
            EXPECT_EQ(0x10, Rec().Flags(1) & 0x10);
        }
        if (e.HasHandle()) e.DestroyWindow();
    }
}

TEST_F(QuadTcSheetTest, RefreshStatusOnAnEmptySlot) {
    Dive(198);
    Karte_Quad_TC_Sheet& e = Open();
    // The card is removed after the editor has opened, so the refresh addresses a slot that was
    // occupied a moment ago.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    host.AnswerUnexpectedCautiously(true);
    const uint32_t start = clock.TickCount();
    e.Press(IDC_QS_REFRESH_STATUS);
    EXPECT_GE(clock.TickCount() - start, 1000u);
    // Also after a refresh without a card the progress bar and the status line have to return to
    // their idle state.
    EXPECT_EQ(0, Progress());
    EXPECT_EQ("", e.GetDlgItemText(IDC_QS_STATUS_LINE));
}

TEST_F(QuadTcSheetTest, ProgramCardThroughAPseudoTerminal) {
    Dive(200);
    // Where the system provides no pseudo-terminal the test is skipped and not counted as failed.
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    Karte_Quad_TC_Sheet& e = Open();
    e.Press(IDC_QS_PROGRAM);
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_FALSE(SimCard().xml->documents.empty());
}

// Opening the editor gives outputs that were never set (no sound carrier) stereo at 0 dB and
// their decoders teletext and the usual test lines; set ones keep theirs.
TEST_F(QuadTcSheetTest, UnsetOutputsGetTheirDefaultsAndSetOnesKeepTheirs) {
    Dive(200);
    // One carrier frequency is enough to mark output 1 as set, so its audio mode and its decoder's
    // test line must stay as given here.
    OutputRecordOf(Data(), 1).SetCarrierFrequency(0, 5.5);
    OutputRecordOf(Data(), 1).AudioMode() = 4;
    DecoderRecordOf(Data(), 1).SetTestLine(0, 21);
    // Creating the editor already writes the defaults into the data area; no button is needed.
    Open();
    const QuadTcOutputRecord out0 = OutputRecordOf(Data(), 0);
    EXPECT_EQ(QuadTcOutputRecord::kStereo, out0.AudioMode());
    // 20 is the stored form of 0 dB, as levels are kept with 20 added.
    EXPECT_EQ(20, out0.Deviation(0));
    EXPECT_EQ(20, out0.Deviation(1));
    QuadTcDecoderRecord d0 = DecoderRecordOf(Data(), 0);
    EXPECT_TRUE(d0.Flags() & QuadTcDecoderRecord::kTeletextOn);
    EXPECT_EQ(17, d0.TestLine(0));
    EXPECT_EQ(18, d0.TestLine(1));
    EXPECT_EQ(330, d0.TestLine(2));
    EXPECT_EQ(331, d0.TestLine(5));
    EXPECT_EQ(4, OutputRecordOf(Data(), 1).AudioMode());
    EXPECT_EQ(21, DecoderRecordOf(Data(), 1).TestLine(0));
}

// Read card on the output page: the page shows the paired output the card reported, and OK
// keeps it (outputs B1 and B2, which the card keeps in its XML sections only).
TEST_F(QuadTcSheetTest, ReadCardOnTheOutputPageShowsTheCardsPairedOutput) {
    Spacing spacing;
    sim::Card& card = Dive(198);
    // Modulators 3 and 4 of the card are outputs 2 and 3 here, that is B1 and B2.
    card.xml->sections["modulator 3"] =
        "<rf_on>on</rf_on>\n<picture_carrier_frequency>48.250000</picture_carrier_frequency>\n";
    // 62.25 MHz is deliberately not one step above 48.25 MHz. Were B2 derived from B1 by the 7 MHz
    // spacing, it would show 55,2 instead.
    card.xml->sections["modulator 4"] =
        "<rf_on>on</rf_on>\n<picture_carrier_frequency>62.250000</picture_carrier_frequency>\n";
    Karte_Quad_TC_Sheet& e = Open();
    e.Sheet()->SetActivePage(2);
    e.Press(IDC_QS_READ);
    // The hundredths are cut off: 62.25 is stored as 0x0622 and shown as "062,2".
    ASSERT_EQ(0x0622, OutputRecordOf(Data(), 3).Frequency()) << "what the card reported";
    EXPECT_EQ("048,2", e.OutputPage().GetDlgItemText(IDC_TO_FREQUENCY + 2));
    EXPECT_EQ("062,2", e.OutputPage().GetDlgItemText(IDC_TO_FREQUENCY + 3));
    e.Press(IDOK);
    EXPECT_EQ(0x0622, OutputRecordOf(Data(), 3).Frequency());
}

// Output A keeps a service the lists no longer carry; the CAM slot chosen for it on the page
// goes into its decoder when the page is left.
TEST_F(QuadTcSheetTest, CamSlotChosenForAServiceTheListsLackIsStored) {
    DiveWithTwoStreams();
    QuadTcDecoderRecord dec = DecoderRecordOf(Data(), 0);
    dec.SetFlags((1u << QuadTcDecoderRecord::kInputShift) | (1u << QuadTcDecoderRecord::kCamShift));
    // 0x1111 is neither of the two services the streams carry, so the page cannot find it in the
    // lists it has read.
    dec.SetServiceId(0x1111);
    dec.SetText(QuadTcDecoderRecord::kServiceName, QuadTcDecoderRecord::kServiceNameWidth, "Alt");
    Karte_Quad_TC_Sheet& e = Open();
    Karte_Quad_TC_ProgSelect& p = ReadOnProgramPage(e);
    ComboBox& service = p.Ctrl<ComboBox>(IDC_TP_SERVICE);
    // A stored service missing from the lists is shown by its kept name between question marks,
    // together with its input.
    ASSERT_EQ("?[A] Alt?", service.GetLBText(service.GetCurSel()));
    p.Ctrl<ComboBox>(IDC_TP_CAM).UserSelect(2);  // Slot B
    e.Sheet()->SetActivePage(2);
    // The service number must survive even though no list entry stands for it; only the CAM field
    // of the flags changes, from 1 to 2.
    EXPECT_EQ(0x1111, DecoderRecordOf(Data(), 0).ServiceId());
    EXPECT_EQ(2u, (DecoderRecordOf(Data(), 0).Flags() & QuadTcDecoderRecord::kCamMask) >>
                      QuadTcDecoderRecord::kCamShift);
}

}  // namespace
}  // namespace koprana
