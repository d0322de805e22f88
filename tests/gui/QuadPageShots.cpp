// Screenshots of the pages of the four-input transport-stream card editors, filled as the
// program fills them for a card of a given type, and the card's error-info box.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/common/CardTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "cards/quad/Karte_Quad_SF_Output.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Two registered routines put a card type and sample values into one fixed slot of the global
// project tables, build an editor page on that slot and have it photographed. For a page shot the
// order is fixed: UseCard empties the slot and makes it current, a fill function writes the sample
// data, and only then is the page constructed and handed to ShootPage. The slot, the status area
// and the satellite tables are global and outlive a shot, so both routines end by clearing what
// they wrote.
constexpr int kUnit = 0, kSlot = 6;

// The type is written after both areas are cleared, otherwise the clear would take it away again.
// The status area of the unit is not touched here, so marks set for one shot stay until cardStatus
// is cleared. Type 0 serves as the cleanup call at the end of both routines.
void UseCard(int type) {
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

// Inputs 0 and 1 share one name, as do 2 and 3, so only the band letter tells the two of a pair
// apart.
void NameSatInputs() {
    const char* names[] = {"Astra 19.2", "Astra 19.2", "Hotbird 13", "Hotbird 13"};
    const char letters[] = {'H', 'V', 'h', 'v'};
    for (int s = 0; s < 4; ++s) {
        SatInputEntry& e = Unit(kUnit).satInputs[s];
        e.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, names[s]);
        e.bytes[SatInputEntry::kBandLetter] = static_cast<uint8_t>(letters[s]);
    }
    // New entries go in at list.count, so the list is emptied before the four are appended.
    TransponderList& list = Project().transponders[kUnit];
    list.Clear();
    struct Tp {
        int input;
        const char *name, *frequency;
    };
    for (const Tp& t : {Tp{0, "Das Erste HD", "1262"}, Tp{0, "ZDF HD", "1079"},
                        Tp{2, "RAI Mux 1", "1166"}, Tp{3, "Mediaset 5", "1422"}}) {
        auto e = std::make_unique<TransponderEntry>();
        e->bytes[TransponderEntry::kSatInput] = static_cast<uint8_t>(t.input);
        e->bytes[TransponderEntry::kKind] = 2;
        e->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, t.name);
        e->SetText(TransponderEntry::kIfFrequency, 5, t.frequency);
        // The post-increment stores at the old count and then raises it: the first entry lands at
        // index 0 and leaves count at 1. The move hands the entry over to the list, so e must not
        // be used afterwards.
        list.entries[static_cast<size_t>(list.count++)] = std::move(e);
    }
}

// Four front ends as a configured card has them: two active, one off, one on a name the
// lists no longer hold.
void FillFrontEnds() {
    CardRecord& rec = Card(kUnit, kSlot);
    CardDataArea& data = CardData(kUnit, kSlot);
    const uint16_t codes[] = {1, 2, 3, 4};
    for (int n = 0; n < 4; ++n) data.SetInputSatCode(n, codes[n]);
    // Names of inputs 0 and 1 live in the card record, those of 2 and 3 in the data area. "Old
    // packet" matches none of the entries made by NameSatInputs, which gives the case of a
    // vanished name.
    rec.SetName(0, "Das Erste HD");
    rec.SetName(1, "ZDF HD");
    data.SetInputName(2, "RAI Mux 1");
    data.SetInputName(3, "Old packet");
    // The hex digits repeat the decimal text of the transponder entry: "1262" there is 0x1262
    // here, and "1079" is 0x1079.
    rec.SetInputFrequency(0, 0x1262);
    rec.SetInputSymbolRate(0, 0x2200);
    rec.SetInputFrequency(1, 0x1079);
    rec.SetInputSymbolRate(1, 0x2200);
    rec.SetTransportStreamId(0, 0x0441);
    rec.SetOriginalNetworkId(0, 0x0001);
    // Bit 0 is set in 0x0009, 0x010B and 0x0301 but clear in 0x0204, which fits input 2 being the
    // front end that is off.
    data.SetInputFlags(0, 0x0009);
    data.SetInputFlags(1, 0x010B);
    data.SetInputFlags(2, 0x0204);
    data.SetInputFlags(3, 0x0301);
    CardStatusArea& st = Project().cardStatus[kUnit];
    for (int n = 0; n < 4; ++n) st.SetValidMark(kSlot, n, 1);
    st.StatusByte(kSlot, 1) = 0x02;
}

// The sheet is local and refers to a page owned by the caller, so the page outlives it. The
// optional callback is passed on for changes that have to be made once the sheet is up.
void ShootPage(PropertyPage& page, Window& owner, const QString& folder, const QString& name,
               const std::function<void()>& after = {}) {
    PropertySheet sheet("Input parameter");
    sheet.AddPage(page);
    ShowAndShoot(sheet, owner, folder, name, after);
}

// Tuner inputs as a read card has them: input A on K 21, input B on a free frequency.
void FillTuners(uint8_t tunerA, uint8_t tunerB) {
    CardRecord& rec = Card(kUnit, kSlot);
    CardDataArea& data = CardData(kUnit, kSlot);
    data.InputKind(0) = tunerA;
    data.InputKind(1) = tunerB;
    rec.SetName(0, "Mux 1 Berlin");
    rec.SetName(1, "Cable package 7");
    rec.SetInputFrequency(0, 0x4740);
    rec.SetInputFrequency(1, 0x1130);
    // This overwrites the second byte of the symbol-rate field with 0x18, that is the value 3
    // placed from bit 3 upwards.
    rec.U8(CardRecord::kChannelA.inputSymbolRate + 1) = 3 << 3;
    data.SetInputFlags(0, 0x0005);
    data.SetInputFlags(1, 0x0001);
    data.SetInputName(2, "ASI studio feed");
    data.SetInputFlags(2, 0x0003);
    rec.SetTransportStreamId(0, 0x0441);
    CardStatusArea& st = Project().cardStatus[kUnit];
    st.SetValidMark(kSlot, 0, 1);
    st.SetValidMark(kSlot, 1, 1);
    st.StatusByte(kSlot, 1) = 0x02;
}

// Two pairs of outputs as a programmed card has them.
void FillOutputs() {
    CardRecord& rec = Card(kUnit, kSlot);
    CardDataArea& data = CardData(kUnit, kSlot);
    rec.SetName(0, "Das Erste HD");
    // Frequencies carry their decimal digits in hex: 0x4740 reads 474.0 MHz, the centre of UHF
    // channel 21, and 0x4820 is the next channel 8 MHz higher. The labels below must agree with
    // them.
    rec.SetOutputFrequency(0, 0x4740);
    rec.SetOutputFrequency(1, 0x4820);
    rec.SetLabel(0, "K 21");
    rec.SetLabel(1, "K 22");
    // This byte and the next are addressed by absolute offset, so a change of the record layout
    // has to be followed here by hand.
    rec.U8(43) = 0x33;
    rec.U8(845) = 0x30;
    rec.SetOutputSymbolRate(0, 0x6900);
    rec.SetOutputSymbolRate(1, 0x6900);
    rec.Flags(1) = 0x10;
    // Outputs 2 and 3 are kept in the data area instead of the record. Only output 2 gets a label;
    // that of output 3 stays as UseCard cleared it.
    data.SetOutputFrequency(2, 0x5060);
    data.SetOutputFrequency(3, 0x5140);
    data.SetText(CardDataArea::OutputLabelOffset(2), CardDataArea::kOutputLabelWidth, "free");
    data.SetOutputSymbolRate(2, 0x6875);
    data.SetOutputSymbolRate(3, 0x6900);
    data.SetOutputModulation(2, 5);
    data.SetOutputFlags(2, 0x0007);
    data.SetOutputFlags(3, 0x0001);
}

// The tuner types differ in the kinds given to inputs A and B, so each pass refills the slot and
// builds a new page. Type 193 stands outside the output loop because it uses a different page
// class.
GuiShotRegistration tunerShots("quad_tuner_and_output_pages", [](CMainFrame& frame,
                                                                 const QString& folder) {
    struct Tuner {
        int type;
        uint8_t a, b;
        const char* name;
    };
    for (const Tuner& t : {Tuner{155, 0x15, 0x25, "quad_tuner_input_155_dvbt"},
                           Tuner{154, 0x05, 0x05, "quad_tuner_input_154_dvbc"},
                           Tuner{156, 0x04, 0x04, "quad_tuner_input_156"},
                           Tuner{248, 0x05, 0x15, "quad_tuner_input_248"}}) {
        UseCard(t.type);
        FillTuners(t.a, t.b);
        Karte_Quad_SF_M_Input page;
        ShootPage(page, frame, folder, QString::fromLatin1(t.name),
                  [&] { page.ShowInputStatus(); });
    }
    for (int type : {149, 151, 152}) {
        UseCard(type);
        FillOutputs();
        Karte_Quad_SF_Output page;
        ShootPage(page, frame, folder, QStringLiteral("quad_output_%1").arg(type));
    }
    UseCard(193);
    FillOutputs();
    {
        Karte_Quad_R_Output page;
        ShootPage(page, frame, folder, QStringLiteral("quad_output_193"));
    }
    Project().cardStatus[kUnit].Clear();
    UseCard(0);
});

GuiShotRegistration shots("quad_input_pages", [](CMainFrame& frame, const QString& folder) {
    NameSatInputs();
    // Stays on for the shots of types 192 and 152 and is switched off before type 200, so the
    // shots cover both settings.
    HexIdDisplay = 1;
    {
        UseCard(192);
        FillFrontEnds();
        Karte_Quad_SF_Input page;
        ShootPage(page, frame, folder, QStringLiteral("quad_sat_input_192"), [&] {
            // The mask 0xF2 keeps bits 1 and 4 to 7 of each status byte. The 0x02 that
            // FillFrontEnds gave input 1 passes unchanged.
            for (int n = 0; n < 4; ++n)
                ShowCardStatus(
                    static_cast<uint8_t>(Project().cardStatus[kUnit].StatusByte(kSlot, n) & 0xF2),
                    page.m_Status[n]);
        });
    }
    {
        UseCard(152);
        FillFrontEnds();
        // These selections must follow UseCard, which clears the record they are stored in.
        Card(kUnit, kSlot).SatInput(0) = 0;
        Card(kUnit, kSlot).SatInput(1) = 2;
        Karte_Quad_SF_Input page;
        ShootPage(page, frame, folder, QStringLiteral("quad_sat_input_152"));
    }
    HexIdDisplay = 0;
    {
        UseCard(200);
        FillFrontEnds();
        Karte_Quad_TC_Input_4 page;
        ShootPage(page, frame, folder, QStringLiteral("quad_sat_input_200"),
                  [&] { page.ShowInputStatus(); });
    }
    {
        // The box is opened from inside the callback, so ShootMessageBox already has control when
        // it appears. The title repeats by hand the two codes passed to HardwareErrorText and has
        // to be changed with them.
        ShootMessageBox(folder, QStringLiteral("quad_error_info_156"), [&frame] {
            MessageBox(&frame, HardwareErrorText(156, 0x03, 0x45, kTunerErrors),
                       "Error info (0x03/0x45)", MB_OK | MB_ICONINFORMATION);
        });
    }
    Project().transponders[kUnit].Clear();
    for (int s = 0; s < 4; ++s) Unit(kUnit).satInputs[s].Clear();
    Project().cardStatus[kUnit].Clear();
    UseCard(0);
});

}  // namespace

}  // namespace koprana
