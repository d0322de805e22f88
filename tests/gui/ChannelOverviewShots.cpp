// Screenshots of the channel and frequency overview over a sample head-end: twin, four-output,
// decoder, analog and FM cards, one FM pair too close on a common output segment (red) and
// one pair as close on cards without a common segment (green).
#include <QWidget>

#include <cstdint>
#include <vector>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "toolkit/qt/QtHost.h"
#include "units/R_KanalProgTabDlg.h"

namespace koprana {

namespace {

// Builds a small sample head-end in units 0 and 1, opens the channel and frequency overview over
// it and takes one picture of each of its two views. The registered shot at the end drives
// everything: it first copies what the sample will overwrite, clears the cards, fills in the
// sample, and opens the window only when the data is complete. A double click then switches the
// window from channels to frequencies. After the window is closed the copies are written back, so
// anything new that the sample writes must also be saved there.
void Output(CardRecord& c, int ch, const char* name, const char* label, uint16_t bcd) {
    c.SetName(ch, name);
    c.SetLabel(ch, label);
    c.SetOutputFrequency(ch, bcd);
}

// Each program entry takes four bytes: a flag byte first and the BCD frequency in the last two.
// All eight entries are set to 0x80 before the given ones get flag 0, so entries beyond the list
// keep 0x80. For the second program (k = 1) the flag is at kFmPrograms + 4 and the frequency at
// kFmPrograms + 6. The list may hold at most eight programs, as nothing here stops a longer one.
void FmPrograms(CardRecord& c, std::vector<std::pair<const char*, uint16_t>> programs) {
    c.Type() = 128;
    for (int k = 0; k < 8; ++k) c.U8(CardRecord::kFmPrograms + 4 * k) = 0x80;
    for (size_t k = 0; k < programs.size(); ++k) {
        c.U8(CardRecord::kFmPrograms + 4 * k) = 0;
        c.SetU16(CardRecord::kFmPrograms + 4 * k + 2, programs[k].second);
        c.SetProgramName(0, static_cast<int>(k), programs[k].first);
    }
}

void FillSampleHeadEnd() {
    Settings().SetUnitCount(2);
    CardRecord& twin = Card(0, 0);
    twin.Type() = 118;
    Output(twin, 0, "Bouquet ARD", "K21", 0x4740);
    Output(twin, 1, "Bouquet ZDF", "K22", 0x4820);
    twin.SetProgramName(0, 0, "Das Erste HD");
    twin.SetProgramName(0, 1, "tagesschau24");
    twin.SetProgramName(1, 0, "ZDF HD");
    twin.SetProgramName(1, 1, "3sat HD");

    CardRecord& quad = Card(0, 1);
    quad.Type() = 150;
    Output(quad, 0, "Sat 1", "K23", 0x4900);
    Output(quad, 1, "Sat 2", "K24", 0x4980);
    // The card record holds outputs 0 and 1 only in this sample; output 2 goes into the card's
    // separate data area, with its own name, label and frequency calls. The decoder card below is
    // split the same way.
    CardDataArea& qa = CardData(0, 1);
    qa.SetInputName(2, "Astra 19.2 H");
    qa.SetOutputFlags(2, 1);
    qa.SetOutputFrequency(2, 0x5060);
    qa.SetText(CardDataArea::OutputLabelOffset(2), 5, "K25");
    qa.SetProgramName(2, 0, "arte HD");
    qa.SetProgramName(2, 1, "phoenix HD");

    CardRecord& decoder = Card(0, 2);
    decoder.Type() = 199;
    Output(decoder, 0, "BR", "S11", 0x1820);
    Output(decoder, 1, "HR", "S12", 0x1890);
    CardDataArea& da = CardData(0, 2);
    da.SetOutputFlags(2, 1);
    da.SetText(CardDataArea::OutputLabelOffset(2), 5, "S13");
    OutputRecordOf(da, 2).SetFrequency(0x1960);
    const char* streams[3] = {"BR Fernsehen", "hr-fernsehen", "SWR BW"};
    // The three streams have one decoder record each. The byte at offset 2 of the record becomes
    // 1, 2, 1 for k = 0, 1, 2, so the first and third stream share a value.
    for (int k = 0; k < 3; ++k) {
        DecoderRecordOf(da, k).SetText(QuadTcDecoderRecord::kServiceName, 21, streams[k]);
        da.U8(CardDataArea::DecoderRecordOffset(k) + 2) = k == 1 ? 2 : 1;
    }

    CardRecord& tv = Card(0, 3);
    tv.Type() = 209;
    Output(tv, 0, "Das Erste", "K05", 0x1755);
    Output(tv, 1, "ZDF", "free", 0x1825);
    tv.SetText(852, 21, "Das Erste HD");

    // FM: 90.10 and 90.30 on cards of one segment (red), 95.00 and 95.20 on cards of
    // different segments (green).
    FmPrograms(Card(1, 0), {{"Bayern 1", 0x9010}, {"Antenne", 0x9500}});
    FmPrograms(Card(1, 1), {{"Bayern 3", 0x9030}});
    FmPrograms(Card(1, 2), {{"Klassik", 0x9520}, {"Jazz", 0x0250}});
    // Sets one bit and leaves the other setup flags as they were; the caller puts the whole byte
    // back afterwards.
    CardSetupFlags |= 0x08;
    // Both close pairs are 0.20 apart, so only the segments tell them apart: cards 0 and 1 share
    // segment 1, while cards 0 and 2 have segments 1 and 2 and nothing in common. Changing one of
    // these numbers changes the colours the picture is meant to show.
    SetCardSegments(1, 0, {1});
    SetCardSegments(1, 1, {1});
    SetCardSegments(1, 2, {2});
}

// Settles before saving, so that pending layout and painting are in the picture. A missing widget
// counts as a failure but does not stop the shot.
void Shoot(R_KanalProgTabDlg& window, const QString& folder, const QString& name) {
    if (QWidget* w = QtHost::WidgetOf(&window)) {
        Settle();
        SaveScreenshot(w, folder, name);
    } else {
        Fail((name + ": no window").toStdString());
    }
}

GuiShotRegistration overviewShot("units_channel_overview", [](CMainFrame& frame,
                                                              const QString& folder) {
    // These are copies, not references, and must be taken before the cards are cleared below.
    const ProjectSettings savedSettings = Settings();
    const BaseUnitRecord savedUnits[2] = {Unit(0), Unit(1)};
    const SegmentAssignment savedAssignment = Project().segmentAssignment;
    const uint8_t savedFlags = CardSetupFlags;
    // Only the two data areas that the sample writes are saved, as raw bytes of kSize each. A
    // sample card that uses another data area needs an entry here.
    std::vector<CardDataArea*> areas = {&CardData(0, 1), &CardData(0, 2)};
    std::vector<std::vector<uint8_t>> savedAreas;
    for (CardDataArea* a : areas) savedAreas.emplace_back(a->Bytes(), a->Bytes() + a->kSize);
    for (int u = 0; u < 2; ++u)
        for (int s = 0; s < kSlotCount; ++s) Card(u, s).Clear();
    FillSampleHeadEnd();
    // Done after the settings were copied and before the window is created; the old value returns
    // with the other settings.
    Settings().U8(ProjectSettings::kOverviewPlacement) = 0;

    R_KanalProgTabDlg window(&frame);
    window.Create(&frame);
    Shoot(window, folder, QStringLiteral("channel_overview_channels"));
    window.OnLButtonDblClk();
    GUI_EXPECT(window.GetWindowText() == "Frequency Overview", "overview: title after toggling");
    Shoot(window, folder, QStringLiteral("channel_overview_frequencies"));
    // The window goes before the project data is put back, so it never shows a half-restored
    // project.
    window.DestroyWindow();

    for (size_t i = 0; i < areas.size(); ++i)
        std::copy(savedAreas[i].begin(), savedAreas[i].end(), areas[i]->Bytes());
    CardSetupFlags = savedFlags;
    Project().segmentAssignment = savedAssignment;
    Unit(0) = savedUnits[0];
    Unit(1) = savedUnits[1];
    Settings() = savedSettings;
});

}  // namespace

}  // namespace koprana
