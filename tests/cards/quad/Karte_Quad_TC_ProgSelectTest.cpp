#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuadPageFixture.h"
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/QuadTcRecords.h"
#include "project/XmlCardState.h"
#include "resources/TcProgSelectTemplate.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/SmallControls.h"
#include "toolkit/WinTypes.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {
namespace {

using D = QuadTcDecoderRecord;
using Service = sim::XmlCard::Service;

class TcProgSelect : public QuadPageTest {
protected:
    TcProgSelect() { BusBaudRate = 19200; }
    ~TcProgSelect() override { XmlStreamInfoTarget = {}; }

    sim::XmlCard& Dive(int type, std::initializer_list<int> activeInputs) {
        Rec().Clear();
        Data().Clear();
        SetType(type);
        Place(static_cast<uint8_t>(type));
        for (int k : activeInputs) Data().SetInputFlags(k, 0x0001);
        return *SimCard().xml;
    }
    static std::string Info(const std::vector<Service>& services) {
        return sim::XmlCard::StreamInfo(0x0401, 0x0001, services);
    }
    // The decoder of output n took `sid` of input `input` (1-4).
    void Stored(int n, int input, uint16_t sid, const std::string& name) {
        const D dec = DecoderRecordOf(Data(), n);
        dec.SetFlags((dec.Flags() & ~D::kInputMask) | static_cast<uint32_t>(input)
                                                          << D::kInputShift);
        dec.SetServiceId(sid);
        dec.SetText(D::kServiceName, D::kServiceNameWidth, name);
    }
    std::vector<uint8_t> DecoderBytes() {
        const uint8_t* at = Data().Bytes() + CardDataArea::DecoderRecordOffset(0);
        return std::vector<uint8_t>(at, at + 4 * D::kSize);
    }
    ComboBox& C(Karte_Quad_TC_ProgSelect& p, int base, int n = 0) {
        return p.Ctrl<ComboBox>(base + n);
    }
    std::string Shown(Karte_Quad_TC_ProgSelect& p, int base, int n = 0) {
        ComboBox& c = C(p, base, n);
        return c.GetCurSel() < 0 ? "" : c.GetText(c.GetCurSel());
    }
    // The stream-information requests the card received, by input (1-4).
    std::vector<int> StreamInfoReads(const sim::XmlCard& xml) {
        std::vector<int> inputs;
        for (const std::string& doc : xml.documents) {
            const size_t at = doc.find("<streaminfo num=\"");
            if (at != std::string::npos) inputs.push_back(doc[at + 17] - '0');
        }
        return inputs;
    }
};

const std::vector<Service> kInputA = {
    {0x6D66, "Das Erste", false, {{"deu", "mpg"}, {"eng", "ac3"}}, {"deu"}},
    {0x6D67, "Pay One", true, {{"fra", "aac"}}, {}},
};
const std::vector<Service> kInputB = {{0x2B66, "ZDF", false, {{"deu", "mpg"}}, {}}};

TEST_F(TcProgSelect, InputWithoutSignalIsLeftOutAndItsStoredServiceStaysMarked) {
    sim::XmlCard& xml = Dive(203, {0, 1});
    xml.sections["streaminfo 1"] = Info(kInputA);
    xml.sections["streaminfo 2"] = Info(kInputB);
    SimCard().status = {0x00, 0x02, 0, 0};  // input B has no signal
    Stored(1, 2, 0x2B66, "ZDF");
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    // Before a read the stored service stands alone.
    ASSERT_EQ(1, C(p, IDC_TP_SERVICE, 1).GetCount());
    EXPECT_EQ("[B] ZDF", Shown(p, IDC_TP_SERVICE, 1));
    headEnd.ClearReceived();
    host.Expect("Attention, selected services of input B will be deleted!", IDYES);
    p.ReadStreamInfo();
    EXPECT_EQ(std::vector<int>{1}, StreamInfoReads(xml));
    EXPECT_EQ((std::vector<std::string>{"[A] Das Erste", "[A]# Pay One", "?[B] ZDF?"}),
              Items(C(p, IDC_TP_SERVICE, 1)));
    EXPECT_EQ("?[B] ZDF?", Shown(p, IDC_TP_SERVICE, 1));
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_LEGEND)->IsWindowVisible());
    EXPECT_EQ(19200, BusBaudRate);
    EXPECT_EQ(0, Sent(0xF1).back()[6]) << "the bus back at 19200";
    EXPECT_TRUE(XmlStreamInfoTarget.empty()) << "answers after the read land nowhere";
    // Leaving keeps the decoder whose service the lists lack; output A takes its choice.
    const std::vector<uint8_t> before(DecoderRecordOf(Data(), 1).Bytes(),
                                      DecoderRecordOf(Data(), 1).Bytes() + D::kSize);
    p.OnKillActive();
    EXPECT_EQ(before, std::vector<uint8_t>(DecoderRecordOf(Data(), 1).Bytes(),
                                           DecoderRecordOf(Data(), 1).Bytes() + D::kSize));
    EXPECT_EQ(0x6D66, DecoderRecordOf(Data(), 0).ServiceId());
}

TEST_F(TcProgSelect, NoAnswerToTheSignalQuestionReadsNothing) {
    sim::XmlCard& xml = Dive(198, {0, 1});
    SimCard().status = {0x02, 0x00, 0, 0};
    Stored(3, 1, 0x10, "Third");  // a decoder beyond the inputs' count still takes input A
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    headEnd.ClearReceived();
    host.Expect("Attention, selected services of input A will be deleted!", IDNO);
    p.ReadStreamInfo();
    EXPECT_TRUE(StreamInfoReads(xml).empty());
    EXPECT_EQ(19200, BusBaudRate);
}

TEST_F(TcProgSelect, CollectingInputsAreAskedAgainUntilFifteenSeconds) {
    struct Case {
        const char* name;
        int type;
        std::vector<int> active;
        int inputCollecting;     // 0-based, -1 none
        int emptyAnswers;        // before its services come
        std::vector<int> reads;  // streaminfo requests by input
        bool message;            // "No service informationen present!"
    };
    const Case cases[] = {
        {"complete at once", 200, {0, 2}, -1, 0, {1, 3}, false},
        {"C collecting once", 200, {0, 2, 3}, 2, 1, {1, 3, 4, 3}, false},
        // Two-input cards wait for a collecting input like the four-input ones.
        {"two inputs, B collecting twice", 199, {0, 1}, 1, 2, {1, 2, 2, 2}, false},
        // Never complete: a pass every 3 s until 15 s have passed.
        {"B never complete", 203, {1}, 1, 100, {2, 2, 2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::XmlCard& xml = Dive(c.type, std::initializer_list<int>{});
        for (int k : c.active) Data().SetInputFlags(k, 0x0001);
        for (int k = 0; k < 4; ++k)
            xml.sections["streaminfo " + std::to_string(k + 1)] =
                Info({{static_cast<uint16_t>(0x100 + k),
                       "Service " + std::to_string(k + 1),
                       false,
                       {{"deu", "mpg"}},
                       {}}});
        if (c.inputCollecting >= 0) {
            const std::string key = "streaminfo " + std::to_string(c.inputCollecting + 1);
            auto& queue = xml.nextAnswers[key];
            for (int e = 0; e < c.emptyAnswers; ++e) queue.push_back(Info({}));
            if (c.emptyAnswers < 100)
                queue.push_back(xml.sections[key]);
            else
                xml.sections[key] = Info({});
        }
        Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
        if (c.message) host.Expect("No service informationen present!", IDOK);
        const uint32_t start = clock.TickCount();
        p.ReadStreamInfo();
        EXPECT_EQ(c.reads, StreamInfoReads(xml));
        EXPECT_EQ(c.message ? 0 : 1, p.ListsValid());
        if (c.message) {
            EXPECT_GE(clock.TickCount() - start, 15000u);
            EXPECT_LT(clock.TickCount() - start, 19000u);
        }
        EXPECT_EQ(19200, BusBaudRate);
    }
}

TEST_F(TcProgSelect, ReadEndsAtEveryFailureWithTheBusBackAtItsSpeed) {
    struct Case {
        const char* name;
        std::vector<int> active;
        int refuse;  // XML blocks refused
        const char* message;
    };
    const Case cases[] = {
        {"no input active", {}, 0, "No Input active!"},
        {"exchange fails", {0}, 100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::XmlCard& xml = Dive(203, std::initializer_list<int>{});
        for (int k : c.active) Data().SetInputFlags(k, 0x0001);
        xml.sections["streaminfo 1"] = Info(kInputA);
        Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
        xml.refuseBlocks = c.refuse;
        if (c.message) host.Expect(c.message, IDOK);
        host.AnswerUnexpectedCautiously(true);
        p.ReadStreamInfo();
        host.AnswerUnexpectedCautiously(false);
        xml.refuseBlocks = 0;
        EXPECT_EQ(19200, BusBaudRate);
        EXPECT_TRUE(XmlStreamInfoTarget.empty());
        EXPECT_EQ(0, p.ListsValid());
    }
}

TEST_F(TcProgSelect, StoredSelectionComesBackUnchangedOverEveryType) {
    for (int type = 198; type <= 206; ++type) {
        SCOPED_TRACE(type);
        const bool four = type == 200 || type == 201;
        sim::XmlCard& xml = Dive(type, {0, 1});
        xml.sections["streaminfo 1"] = Info(kInputA);
        xml.sections["streaminfo 2"] = Info(kInputB);
        if (four) {
            Data().SetInputFlags(3, 0x0001);
            xml.sections["streaminfo 4"] =
                Info({{0x77, "Vierte", false, {{"ita", "mpg"}}, {"ita"}}});
        }
        const bool two = type >= 202 && type <= 205;
        const int outputs = two ? 2 : 4;
        // Output A: input A's first service with its second audio and subtitle; output B:
        // input B's; the others input A's second (or input D's).
        Stored(0, 1, 0x6D66, "Das Erste");
        DecoderRecordOf(Data(), 0).SetText(D::kAudioLanguage, 4, "eng");
        DecoderRecordOf(Data(), 0).SetText(D::kAudioType, 4, two ? "ac3" : "");
        DecoderRecordOf(Data(), 0).SetText(D::kAudioLanguage + 8, 4, "deu");
        DecoderRecordOf(Data(), 0).SetText(D::kAudioType + 8, 4, two ? "mpg" : "");
        DecoderRecordOf(Data(), 0).SetText(D::kSubtitleLanguage, 4, "deu");
        DecoderRecordOf(Data(), 0).SetFlag(D::kSubtitleOn | D::kTeletextOn, true);
        Stored(1, 2, 0x2B66, "ZDF");
        DecoderRecordOf(Data(), 1).SetText(D::kAudioLanguage, 4, "deu");
        DecoderRecordOf(Data(), 1).SetText(D::kAudioType, 4, two ? "mpg" : "");
        DecoderRecordOf(Data(), 1).SetText(D::kAudioLanguage + 8, 4, "deu");
        DecoderRecordOf(Data(), 1).SetText(D::kAudioType + 8, 4, two ? "mpg" : "");
        if (two) {
            DecoderRecordOf(Data(), 0).SetFlag(1u << D::kCamShift, true);
            DecoderRecordOf(Data(), 1).SetFlag(2u << D::kCamShift, true);
        }
        for (int n = 2; n < outputs; ++n) {
            if (four && n == 3)
                Stored(n, 4, 0x77, "Vierte");
            else
                Stored(n, 1, 0x6D67, "Pay One");
            const D dec = DecoderRecordOf(Data(), n);
            const std::string lang = four && n == 3 ? "ita" : "fra";
            for (int a = 0; a < 2; ++a) dec.SetText(D::kAudioLanguage + 8 * a, 4, lang);
            if (four && n == 3) {
                dec.SetText(D::kSubtitleLanguage, 4, "ita");
                dec.SetFlag(D::kSubtitleOn, true);
            }
        }
        const std::vector<uint8_t> before = DecoderBytes();
        Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
        p.OnKillActive();
        EXPECT_EQ(before, DecoderBytes()) << "leaving before a read changes nothing";
        p.OnSetActive();
        p.ReadStreamInfo();
        EXPECT_EQ("[A] Das Erste", Shown(p, IDC_TP_SERVICE, 0));
        EXPECT_EQ(two ? "eng (ac3)" : "eng", Shown(p, IDC_TP_AUDIO1, 0));
        EXPECT_EQ("deu", Shown(p, IDC_TP_SUBTITLE, 0));
        EXPECT_EQ("[B] ZDF", Shown(p, IDC_TP_SERVICE, 1));
        EXPECT_EQ("keine / no", Shown(p, IDC_TP_SUBTITLE, 1));
        if (four) {
            EXPECT_EQ("[D] Vierte", Shown(p, IDC_TP_SERVICE, 3));
        }
        p.OnKillActive();
        EXPECT_EQ(before, DecoderBytes());
    }
}

TEST_F(TcProgSelect, ChosenServiceStoresItsAudiosAndSubtitle) {
    sim::XmlCard& xml = Dive(203, {0});
    xml.sections["streaminfo 1"] = Info(kInputA);
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    p.ReadStreamInfo();
    EXPECT_FALSE(p.GetDlgItem(IDC_TP_HINT)->IsWindowVisible());
    C(p, IDC_TP_SERVICE, 1).UserSelect(1);
    C(p, IDC_TP_SERVICE, 1).UserSelect(0);
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_HINT)->IsWindowVisible());
    EXPECT_EQ((std::vector<std::string>{"deu (mpg)", "eng (ac3)"}), Items(C(p, IDC_TP_AUDIO1, 1)));
    EXPECT_EQ((std::vector<std::string>{"keine / no", "deu"}), Items(C(p, IDC_TP_SUBTITLE, 1)));
    C(p, IDC_TP_AUDIO2, 1).SetCurSel(1);
    C(p, IDC_TP_SUBTITLE, 1).SetCurSel(1);
    C(p, IDC_TP_AUDIO1, 1).SetCurSel(-1);  // no first audio
    p.OnKillActive();
    const D dec = DecoderRecordOf(Data(), 1);
    EXPECT_EQ(0x6D66, dec.ServiceId());
    EXPECT_EQ("Das Erste", dec.Text(D::kServiceName, D::kServiceNameWidth));
    EXPECT_EQ(1u, (dec.Flags() & D::kInputMask) >> D::kInputShift);
    EXPECT_EQ("   ", dec.AudioLanguage(0));
    EXPECT_EQ("eng", dec.AudioLanguage(1));
    EXPECT_EQ("ac3", dec.Text(dec.AudioTypeOffset(1), 4));
    EXPECT_EQ("deu", dec.Text(D::kSubtitleLanguage, 4));
    EXPECT_TRUE(dec.Flags() & D::kSubtitleOn);
    // "keine / no" takes the subtitle away again; manual selection keeps the input.
    dec.SetFlag(D::kPidMode, true);
    dec.SetFlags((dec.Flags() & ~D::kInputMask) | (3u << D::kInputShift));
    p.OnSetActive();
    C(p, IDC_TP_SERVICE, 1).UserSelect(0);
    C(p, IDC_TP_SUBTITLE, 1).SetCurSel(0);
    p.OnKillActive();
    EXPECT_EQ("", dec.Text(D::kSubtitleLanguage, 4));
    EXPECT_FALSE(dec.Flags() & D::kSubtitleOn);
    EXPECT_EQ(3u, (dec.Flags() & D::kInputMask) >> D::kInputShift);
}

// A Read shows the lists again from the decoders, whether it reads anything or stops at its
// first question: a service chosen on the page before it is kept.
TEST_F(TcProgSelect, AReadAgainKeepsTheServicesChosenBeforeIt) {
    for (bool inputActive : {true, false}) {
        SCOPED_TRACE(inputActive ? "read again" : "stopped at \"No Input active!\"");
        sim::XmlCard& xml = Dive(203, {0});
        xml.sections["streaminfo 1"] = Info(kInputA);
        Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
        p.ReadStreamInfo();
        C(p, IDC_TP_SERVICE, 1).UserSelect(1);
        ASSERT_EQ("[A]# Pay One", Shown(p, IDC_TP_SERVICE, 1));
        if (!inputActive) {
            Data().SetInputFlags(0, 0);
            host.Expect("No Input active!", IDOK);
        }
        p.ReadStreamInfo();
        EXPECT_EQ("[A]# Pay One", Shown(p, IDC_TP_SERVICE, 1));
        p.OnKillActive();
        EXPECT_EQ(0x6D67, DecoderRecordOf(Data(), 1).ServiceId());
    }
}

// A read that breaks off leaves the services read before, with the audios of the chosen one.
TEST_F(TcProgSelect, AFailedReadLeavesTheListsReadBefore) {
    sim::XmlCard& xml = Dive(199, {0});
    xml.sections["streaminfo 1"] = Info(kInputA);
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    p.ReadStreamInfo();
    const std::vector<std::string> services = Items(C(p, IDC_TP_SERVICE, 0));
    const std::vector<std::string> audios = Items(C(p, IDC_TP_AUDIO1, 0));
    ASSERT_EQ(2u, services.size());
    ASSERT_FALSE(audios.empty());
    xml.refuseBlocks = 100;
    host.AnswerUnexpectedCautiously(true);
    p.ReadStreamInfo();
    host.AnswerUnexpectedCautiously(false);
    xml.refuseBlocks = 0;
    EXPECT_EQ(services, Items(C(p, IDC_TP_SERVICE, 0)));
    EXPECT_EQ(audios, Items(C(p, IDC_TP_AUDIO1, 0)));
    EXPECT_EQ(1, p.ListsValid());
}

// On the four-input cards the lists of inputs C and D count as much as those of A and B: a
// stored service they lack is marked among them, and another can be chosen.
TEST_F(TcProgSelect, AServiceGoneFromInputCStaysMarkedAmongTheOtherServices) {
    sim::XmlCard& xml = Dive(201, {2, 3});
    xml.sections["streaminfo 3"] = Info(kInputB);
    xml.sections["streaminfo 4"] = Info(kInputA);
    Stored(0, 3, 0x1234, "Alt");
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    p.ReadStreamInfo();
    const std::vector<std::string> items = Items(C(p, IDC_TP_SERVICE, 0));
    EXPECT_EQ(4u, items.size());
    EXPECT_EQ("?[C] Alt?", Shown(p, IDC_TP_SERVICE, 0));
    C(p, IDC_TP_SERVICE, 0).UserSelect(0);
    p.OnKillActive();
    EXPECT_NE(0x1234, DecoderRecordOf(Data(), 0).ServiceId());
}

// The card sends UTF-8 and the records keep Windows-1252; the lists show UTF-8 again, and a
// choice stores the record bytes.
TEST_F(TcProgSelect, RecordTextsShowInUtf8AndAreStoredAsRecordBytes) {
    sim::XmlCard& xml = Dive(203, {0});
    xml.sections["streaminfo 1"] =
        Info({{0x10, "M\xC3\xBCnchen TV", false, {{"d\xC3\xA4n", "mpg"}}, {"d\xC3\xA4n"}}});
    Stored(1, 1, 0x99, "Z\xFCrich");
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    EXPECT_EQ("[A] Z\xC3\xBCrich", Shown(p, IDC_TP_SERVICE, 1)) << "before a read";
    p.ReadStreamInfo();
    const struct {
        int list, n;
        std::vector<std::string> items;
    } cases[] = {
        {IDC_TP_SERVICE, 0, {"[A] M\xC3\xBCnchen TV"}},
        {IDC_TP_SERVICE, 1, {"[A] M\xC3\xBCnchen TV", "?[A] Z\xC3\xBCrich?"}},
        {IDC_TP_AUDIO1, 0, {"d\xC3\xA4n (mpg)"}},
        {IDC_TP_SUBTITLE, 0, {"keine / no", "d\xC3\xA4n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.items, Items(C(p, c.list, c.n))) << c.list << " " << c.n;
    C(p, IDC_TP_SUBTITLE, 0).SetCurSel(1);
    const std::vector<uint8_t> marked(DecoderRecordOf(Data(), 1).Bytes(),
                                      DecoderRecordOf(Data(), 1).Bytes() + D::kSize);
    p.OnKillActive();
    const D dec = DecoderRecordOf(Data(), 0);
    EXPECT_EQ("M\xFCnchen TV", dec.Text(D::kServiceName, D::kServiceNameWidth));
    EXPECT_EQ("d\xE4n", dec.AudioLanguage(0));
    EXPECT_EQ("mpg", dec.Text(dec.AudioTypeOffset(0), 4));
    EXPECT_EQ("d\xE4n", dec.Text(D::kSubtitleLanguage, 4));
    EXPECT_EQ(marked, std::vector<uint8_t>(DecoderRecordOf(Data(), 1).Bytes(),
                                           DecoderRecordOf(Data(), 1).Bytes() + D::kSize));
}

TEST_F(TcProgSelect, CamSlotsFollowTheInputsAndConflictsAreFixed) {
    sim::XmlCard& xml = Dive(203, {0, 1});
    xml.sections["streaminfo 1"] = Info(kInputA);
    xml.sections["streaminfo 2"] = Info(kInputB);
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    p.ReadStreamInfo();
    // Output B on slot B: an input-B service on output A goes to slot A.
    C(p, IDC_TP_CAM, 1).SetCurSel(2);
    C(p, IDC_TP_SERVICE, 0).UserSelect(2);  // [B] ZDF
    EXPECT_EQ("Slot A", Shown(p, IDC_TP_CAM, 0));
    // An input-A service on output B goes to slot A unless output A has it: slot B.
    C(p, IDC_TP_SERVICE, 1).UserSelect(0);
    EXPECT_EQ("Slot B", Shown(p, IDC_TP_CAM, 1));
    // Both on slot A with services of inputs A and B: the changed one moves to slot B.
    host.Expect("This CAM Congfiguration is invalid!\n\nThe settings will be fixed!", IDOK);
    C(p, IDC_TP_CAM, 1).UserSelect(1);
    EXPECT_EQ("Slot B", Shown(p, IDC_TP_CAM, 1));
    // The same input may share a slot.
    C(p, IDC_TP_SERVICE, 1).UserSelect(2);
    C(p, IDC_TP_CAM, 1).UserSelect(1);
    EXPECT_EQ("Slot A", Shown(p, IDC_TP_CAM, 1));
    p.OnKillActive();
    EXPECT_EQ(1u, DecoderRecordOf(Data(), 1).Flags() >> D::kCamShift);
}

TEST_F(TcProgSelect, AudioRulesOfTheTwoOutputCards) {
    sim::XmlCard& xml = Dive(203, {0});
    xml.sections["streaminfo 1"] =
        Info({{0x10, "Multi", false, {{"deu", "mpg"}, {"eng", "ac3"}, {"fra", "aac"}}, {}}});
    xml.SetHardware(false);
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    p.ReadStreamInfo();
    C(p, IDC_TP_SERVICE, 0).UserSelect(0);
    // AC-3 as first audio on hardware without it: the message; the choice stays.
    host.Expect(
        "The Decoding of AC-3 sounds (Dolby Digital)\nis not supported by this hardware "
        "version!",
        IDOK);
    C(p, IDC_TP_AUDIO1, 0).UserSelect(1);
    EXPECT_EQ("eng (ac3)", Shown(p, IDC_TP_AUDIO1, 0));
    EXPECT_EQ(1, p.hardwareRefresh);
    // A second audio other than MPEG-2 only matters with the two-PID modes.
    C(p, IDC_TP_AUDIO2, 0).UserSelect(2);
    OutputRecordOf(Data(), 0).AudioMode() = QuadTcOutputRecord::kTwoPidsFixed;
    host.Expect("Only mpg sounds (MPEG-2) are supported for the 2. Audio!", IDOK);
    C(p, IDC_TP_AUDIO2, 0).UserSelect(1);
    // The frame's check over the active decoders; other types have no rules.
    p.OnKillActive();
    Data().SetOutputFlags(0, 0x0001);
    host.Expect("supported by this hardware version!", IDOK);
    host.Expect("Only mpg sounds", IDOK);
    EXPECT_EQ(1, p.CheckAudioRules(Karte_Quad_TC_ProgSelect::kAllDecoders, 0));
    Data().SetOutputFlags(0, 0x0000);
    EXPECT_EQ(0, p.CheckAudioRules(Karte_Quad_TC_ProgSelect::kAllDecoders, 0));
    SetType(198);
    EXPECT_EQ(0, p.CheckAudioRules(Karte_Quad_TC_ProgSelect::kAllDecoders, 0));
}

TEST_F(TcProgSelect, DecoderStatusAndErrorInfo) {
    sim::XmlCard& xml = Dive(199, {0});
    SimCard().status = {0x04, 0x00, 0x12, 0x00};
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    EXPECT_FALSE(p.GetDlgItem(IDC_TP_ERROR_INFO)->IsWindowVisible()) << "no status yet";
    // The status as the card reported it last.
    CardStatusArea& status = Project().cardStatus[0];
    for (int k = 0; k < 4; ++k) {
        status.SetValidMark(kSlot, k, 1);
        status.StatusByte(kSlot, k) = SimCard().status[static_cast<size_t>(k)];
    }
    p.ShowDecoderStatus();
    struct Case {
        uint32_t bits;
        const char* text;
    };
    for (const Case& c : {Case{0x0022, "- no stream\n- no video data"}, Case{0, "ok"},
                          Case{0x8001, "- decoder init failed\n- audio(b) decoder error"}}) {
        xml.sections["decoder_info 1"] = sim::XmlCard::DecoderInfo(c.bits, "", "", "", "");
        host.Expect(c.text, IDOK);
        p.Ctrl<PushButton>(IDC_TP_ERROR_INFO).UserClick();
        host.VerifyAllUsed();
    }
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_ERROR_INFO)->IsWindowVisible());
    EXPECT_FALSE(p.GetDlgItem(IDC_TP_ERROR_INFO + 1)->IsWindowVisible());
    EXPECT_EQ("Decoder error!", p.GetDlgItemText(IDC_TP_STATUS));
    EXPECT_TRUE(p.m_Status[0].IsBold());
    EXPECT_EQ("OK", p.GetDlgItemText(IDC_TP_STATUS + 1));
    EXPECT_FALSE(p.m_Status[1].IsBold());
    EXPECT_EQ(0u, p.GetDlgItemText(IDC_TP_STATUS + 2).find(" (0x10) -> "));
    // A failed exchange ends without a box of its own.
    xml.refuseBlocks = 100;
    host.AnswerUnexpectedCautiously(true);
    p.Ctrl<PushButton>(IDC_TP_ERROR_INFO).UserClick();
}

TEST_F(TcProgSelect, CamStatePicturesAndTheirReset) {
    sim::XmlCard& xml = Dive(205, {0});
    xml.sections["cam_info"] =
        sim::XmlCard::CamInfo({"AlphaCrypt", true, {{0x10, 1}}}, {"", false, {}});
    DecoderRecordOf(Data(), 0).SetServiceId(0x10);
    Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
    EXPECT_TRUE(p.GetDlgItem(IDC_TP_REFRESH_CAM)->IsWindowVisible());
    p.Ctrl<PushButton>(IDC_TP_REFRESH_CAM).UserClick();
    auto bitmap = [&p](int id) { return p.Ctrl<Picture>(id).Bitmap(); };
    EXPECT_EQ("AlphaCrypt", p.GetDlgItemText(IDC_TP_CAM_CAPTION));
    EXPECT_EQ("cam_green", bitmap(IDC_TP_CAM_INSTALL));
    EXPECT_EQ("cam_green", bitmap(IDC_TP_CAM_INIT));
    EXPECT_EQ("cam_red", bitmap(IDC_TP_CAM_DECRYPT));
    EXPECT_EQ("No CAM", p.GetDlgItemText(IDC_TP_CAM_CAPTION + 1));
    EXPECT_EQ("cam_red", bitmap(IDC_TP_CAM_INSTALL + 1));
    EXPECT_EQ("cam_red", bitmap(IDC_TP_CAM_DECRYPT + 1));
    // After Program card the timer greys them.
    p.statusIndicatorReset = 1;
    host.RunFor(1000);
    EXPECT_EQ(0, p.statusIndicatorReset);
    for (int id : {IDC_TP_CAM_INSTALL, IDC_TP_CAM_INIT, IDC_TP_CAM_DECRYPT})
        EXPECT_EQ("cam_grey", bitmap(id));
}

// A serial line that notes the line speed each telegram went out at.
class BaudLine final : public SerialLine {
public:
    BaudLine(sim::HeadEnd& h, std::vector<std::vector<int>>& log) : inner_(h, 0), log_(log) {}
    bool SetBaudRate(int baud) override {
        baud_ = baud;
        return inner_.SetBaudRate(baud);
    }
    bool Write(const uint8_t* data, size_t length) override {
        if (length > 6) log_.push_back({baud_, data[4], data[6]});
        return inner_.Write(data, length);
    }
    int Queued() override { return inner_.Queued(); }
    size_t Read(uint8_t* buffer, size_t max) override { return inner_.Read(buffer, max); }

private:
    sim::SimSerialLine inner_;
    std::vector<std::vector<int>>& log_;
    int baud_ = 0;
};

// The base-unit window closes an idle COM port on its timer, which also runs in the prompts
// of a read at the raised bus speed: the switch back must still go out at that speed.
TEST_F(TcProgSelect, TheUnitWindowsIdleCloseWaitsForTheSwitchBack) {
    for (uint32_t openMs : {2000u, 12000u}) {
        SCOPED_TRACE(openMs);
        MissingNamesNoticeSuppressed = 1;
        sim::XmlCard& xml = Dive(203, {1});
        xml.sections["streaminfo 2"] = Info({});
        std::vector<std::vector<int>> log;
        SetSerialLineOpener([&](const std::string&) -> std::unique_ptr<SerialLine> {
            return std::make_unique<BaudLine>(headEnd, log);
        });
        WindowOwner owner;
        R_SystemDlg unitWindow{&owner};
        unitWindow.SelectBaseUnit(0);
        unitWindow.Create();
        host.Pump();
        CurrentUnit = 0;
        CurrentCard = kSlot;
        Karte_Quad_TC_ProgSelect& p = Open<Karte_Quad_TC_ProgSelect>();
        host.ExpectOpenFor("No service informationen present!", IDOK, openMs);
        host.AnswerUnexpectedCautiously(true);
        p.ReadStreamInfo();
        host.AnswerUnexpectedCautiously(false);
        host.ClearPrompts();
        int switchBackBaud = 0;
        for (const auto& l : log)
            if (l[1] == 0xF1 && l[2] == 0) switchBackBaud = l[0];
        EXPECT_EQ(115200, switchBackBaud);
        EXPECT_EQ(19200, BusBaudRate);
        unitWindow.DestroyWindow();
        CloseSerialPort();
        BusBaudRate = 19200;
    }
}

}  // namespace
}  // namespace koprana
