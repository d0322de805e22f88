// Screenshots of the Dive TC program selection as the program fills it: a 198 with the
// service lists of a read, a 203 with its CAM states, and the options of a 200 and a 203.
#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/quad/Karte_Quad_TC_Options.h"
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"
#include "cards/quad/Karte_Quad_TC_Sheet.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/XmlCardState.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Sample decoders are stored in one fixed slot, and either the program page of the full editor or
// the options dialog of one output is photographed on them. UseCard runs first for every shot and
// rebuilds the slot. The service lists belong to the page and not to the card, so they can be
// filled only once the editor is up, after which the page is activated again to show them. The
// global CAM blocks are reset after each page shot, the slot and status at the very end.
constexpr int kUnit = 0, kSlot = 5;
using L = StreamInfoLayout;
using D = QuadTcDecoderRecord;

struct Service {
    uint16_t id;
    const char* name;
    bool scrambled;
    std::vector<std::pair<const char*, const char*>> audios;
};

// The list must already be large enough for its header and all services, as nothing is checked or
// resized here. Zeroing it first leaves unused services and audio entries empty.
void FillList(std::vector<uint8_t>& list, int input, const std::vector<Service>& services) {
    std::fill(list.begin(), list.end(), uint8_t{0});
    for (size_t i = 0; i < services.size(); ++i) {
        uint8_t* s = list.data() + L::kServices + i * L::kServiceSize;
        const Service& v = services[i];
        PutU16(s + L::kServiceId, v.id);
        // The low part of the flags holds the input counted from one: input 0 gives 1 and input 1
        // gives 2. The decoders in UseCard use the same counting, so "ZDF", stored with input 2,
        // is found in list 1.
        PutU16(s + L::kFlags, static_cast<uint16_t>((input + 1) | L::kTvService |
                                                    (v.scrambled ? L::kScrambled : 0)));
        PutText(s + L::kName, L::kNameWidth, v.name);
        for (size_t a = 0; a < v.audios.size(); ++a) {
            uint8_t* e = s + L::kAudios + a * L::kAudioSize;
            PutText(e + L::kAudioLanguage, L::kCodeWidth, v.audios[a].first);
            PutText(e + L::kAudioType, L::kCodeWidth, v.audios[a].second);
            // PIDs start again at 0x100 for each service, so two audios get 0x100 and 0x101.
            PutU16(e + L::kAudioPid, static_cast<uint16_t>(0x100 + a));
        }
        s[L::kAudioCount] = static_cast<uint8_t>(v.audios.size());
    }
    PutU32(list.data() + L::kServiceCount, static_cast<uint32_t>(services.size()));
}

void UseCard(int type) {
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    Project().unitInfo[kUnit].cards[kSlot].HardwareVersion() = 0x10;
    Project().unitInfo[kUnit].cards[kSlot].SoftwareVersion() = 0x24;
    CardDataArea& d = CardData(kUnit, kSlot);
    for (int k = 0; k < 4; ++k) d.SetInputFlags(k, 0x0001);
    auto store = [&d](int n, int input, uint16_t sid, const char* name, const char* lang) {
        // The record is a view onto the data area: though const itself, its setters write into the
        // slot's bytes.
        const D dec = DecoderRecordOf(d, n);
        // The shift binds tighter than the OR, so the input number moves into its field first and
        // the teletext bit is added to it.
        dec.SetFlags(static_cast<uint32_t>(input) << D::kInputShift | D::kTeletextOn);
        dec.SetServiceId(sid);
        dec.SetText(D::kServiceName, D::kServiceNameWidth, name);
        dec.SetText(D::kAudioLanguage, D::kCodeWidth, lang);
        // The second language code, eight bytes further on, is set to three blanks instead of
        // being left at zero.
        dec.SetText(D::kAudioLanguage + 8, D::kCodeWidth, "   ");
    };
    store(0, 1, 0x6D66, "Das Erste HD", "deu");
    store(1, 2, 0x2B66, "ZDF", "deu");
    store(2, 1, 0x6D67, "arte", "fra");
    store(3, 2, 0x2B67, "3sat", "deu");
    // Puts one of the four decoders into PID mode, so both modes appear in the same picture.
    DecoderRecordOf(d, 3).SetFlag(D::kPidMode, true);
    CardStatusArea& st = Project().cardStatus[kUnit];
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    st.StatusByte(kSlot, 1) = 0x04;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void ShootPage(CMainFrame& frame, const QString& folder, int type, const QString& name) {
    UseCard(type);
    Karte_Quad_TC_Sheet editor;
    Karte_Quad_TC_ProgSelect& page = editor.ProgramPage();
    // True for types 202 to 205, so the 203 shot gets CAM data and the 198 shot does not.
    const bool cams = type >= 202 && type <= 205;
    if (cams) {
        CamStateBlocks[0].bytes[CamStateBlock::kFlags] =
            CamStateBlock::kInstalled | CamStateBlock::kRunning;
        CamStateBlocks[0].SetText(CamStateBlock::kModuleName, CamStateBlock::kModuleNameWidth,
                                  "AlphaCrypt Classic");
        CamStateBlocks[1].bytes[CamStateBlock::kFlags] = 0;
        // Sets the lowest bit of the CAM field, giving 1, because UseCard wrote only the input and
        // teletext bits of these flags.
        DecoderRecordOf(CardData(kUnit, kSlot), 0).SetFlag(1u << D::kCamShift, true);
    }
    // The lists as a read leaves them (the page empties its lists when it is made).
    ShowAndShoot(editor, frame, folder, name, [&editor, &page, cams] {
        // Selecting the page comes first, then the lists are filled, and the explicit OnSetActive
        // makes the page take them up. Without that second activation the page would have been
        // activated only with empty lists.
        editor.Sheet()->SetActivePage(3);
        FillList(page.ServiceList(0), 0,
                 {{0x6D66, "Das Erste HD", false, {{"deu", "mpg"}, {"mis", "mpg"}}},
                  {0x6D67, "arte", false, {{"fra", "mpg"}, {"deu", "ac3"}}},
                  {0x6D68, "Sky Cinema", true, {{"deu", "ac3"}}}});
        FillList(
            page.ServiceList(1), 1,
            {{0x2B66, "ZDF", false, {{"deu", "mpg"}}}, {0x2B67, "3sat", false, {{"deu", "mpg"}}}});
        page.OnSetActive();
        if (cams) page.ShowCamState();
    });
    // Reset for every type, so the CAM of the 203 does not show up in later shots.
    CamStateBlocks[0] = {};
    CamStateBlocks[1] = {};
}

void ShootOptions(CMainFrame& frame, const QString& folder, int type, int output,
                  const QString& name) {
    // The options have to be in the record before the dialog is constructed for the same output
    // index.
    UseCard(type);
    const D dec = DecoderRecordOf(CardData(kUnit, kSlot), output);
    dec.SetFlag(D::kOsdOn | D::kVpsOn | (1u << 5) | (1u << 10), true);
    dec.SetTestLine(0, 17);
    dec.SetTestLine(5, 331);
    dec.SetText(D::kOsdText, D::kOsdTextWidth, "Welcome to the hotel");
    Karte_Quad_TC_Options dialog(output);
    ShowAndShoot(dialog, frame, folder, name);
}

// The two option shots use different outputs, 2 and 0, and run after the CAM blocks have been
// reset.
void QuadTcProgramShots(CMainFrame& frame, const QString& folder) {
    ShootPage(frame, folder, 198, QStringLiteral("quad_tc_programs_198"));
    ShootPage(frame, folder, 203, QStringLiteral("quad_tc_programs_203_cam"));
    ShootOptions(frame, folder, 200, 2, QStringLiteral("quad_tc_options_200"));
    ShootOptions(frame, folder, 203, 0, QStringLiteral("quad_tc_options_203"));
    Project().cardStatus[kUnit].Clear();
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
}

const GuiShotRegistration kQuadTcProgramShots("card_editor_quad_tc_programs", QuadTcProgramShots);

}  // namespace

}  // namespace koprana
