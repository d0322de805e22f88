/*
 * Fetches the NIT from the bus controller into section slots and turns these into header texts and
 * transponder rows. The button starts ReadNit, which empties the slots, calls ReadSection for one
 * section after another and hands the result to ShowSections. ReadSection returns non-zero to end
 * the whole reading, and the display then stays as it was. Once rows are shown, a timer keeps the
 * highlighted grid row up to date.
 */
#include "satdb/NIT_Analyse.h"

#include <algorithm>
#include <cstring>

#include "comm/DeviceRequest.h"
#include "project/Windows1252.h"
#include "resources/NetworkDialogs.h"
#include "satdb/NitGrid.h"
#include "toolkit/Grid.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kBusControllerAddress = 242;
constexpr uint8_t kNoNit = 255, kMoreSections = 0x80;
constexpr size_t kPart = 64;
constexpr size_t kReplyHead = 3;      // status byte and the part's offset
constexpr size_t kReplyBuffer = 200;  // more than any answer carries
constexpr uint32_t kFirstHighlightMs = 300, kHighlightMs = 100;

void CrcError(Window* w) {
    MessageBox(w, "CRC-Fehler!", "", MB_OK);
}

}  // namespace

NIT_Analyse::NIT_Analyse() : Dialog(kNitAnalysisTemplate) {
    On(IDC_NITA_READ, Notify::Clicked, [this] { ReadNit(); });
}

Grid& NIT_Analyse::TransponderGrid() const {
    return Ctrl<Grid>(IDC_NITA_GRID);
}

bool NIT_Analyse::OnInitDialog() {
    lastRow_ = -1;
    Grid& g = TransponderGrid();
    FillNitGrid(g, entries_.data(), count_);
    if (count_ == 0) g.SetTextMatrix(nitgrid::kFirstDataRow, nitgrid::kName, "");
    return true;
}

int NIT_Analyse::ReadSection(int n, bool& more) {
    uint8_t* slot = sections_.slot[static_cast<size_t>(n)].data();
    auto requestPart = [&](size_t offset, uint8_t reply[kReplyBuffer]) {
        // A short answer leaves zeros, which the CRC check then refuses.
        std::memset(reply, 0, kReplyBuffer);
        // The request and the answer share this buffer. Bytes 1 and 2 carry the offset high byte
        // first: offset 320 goes out as 1 and 64.
        reply[0] = static_cast<uint8_t>(n);
        reply[1] = static_cast<uint8_t>(offset >> 8);
        reply[2] = static_cast<uint8_t>(offset);
        const int r = DeviceRequest(0, reply, this, 0xCD, 0, kBusControllerAddress);
        if (r == 0)
            std::memcpy(slot + offset, reply + kReplyHead,
                        std::min(kPart, NitSectionSlots::kSlotSize - offset));
        return r;
    };
    uint8_t reply[kReplyBuffer];
    if (const int r = requestPart(0, reply); r != 0) return r;
    // 255 also contains the 0x80 bit, so it must be tested before that bit is read as "more
    // sections".
    if (reply[0] == kNoNit) {
        MessageBox(this, "Keine gültige NIT vorhanden!", "", MB_OK);
        return 1;
    }
    // Taken from the first part's answer, because the requests below reuse the buffer.
    more = (reply[0] & kMoreSections) != 0;
    // A section longer than its slot cannot be whole: it is not read on.
    const size_t whole = NitSectionLength(slot) + 3;
    if (whole > NitSectionSlots::kSlotSize) {
        CrcError(this);
        return 1;
    }
    // The length field leaves out the three bytes up to its own end. A length of 150 makes 153
    // bytes: part 0 is here already, and the loop asks for offsets 64 and 128. With a length of 61
    // or less nothing is left to ask for.
    for (size_t offset = kPart; offset < whole; offset += kPart)
        if (const int r = requestPart(offset, reply); r != 0) return r;
    if (!NitSectionValid(slot, NitSectionSlots::kSlotSize)) {
        CrcError(this);
        return 1;
    }
    return 0;
}

int NIT_Analyse::ReadNit() {
    // Only the sections of this reading count.
    sections_ = NitSectionSlots{};
    // The slots hold ten sections; a bus controller announcing more is read that far.
    for (int n = 0; n < NitSectionSlots::kSlots; ++n) {
        bool more = false;
        if (const int r = ReadSection(n, more); r != 0) return r;
        // Raised only after the section has passed its checks, so it counts valid sections from
        // slot 0 on.
        sections_.received = n + 1;
        if (!more) break;
    }
    ShowSections(sections_);
    return 0;
}

void NIT_Analyse::ShowSections(const NitSectionSlots& sections) {
    // ReadNit passes sections_ itself, which needs no copy; a set from elsewhere is copied in
    // first.
    if (&sections != &sections_) sections_ = sections;
    if (sections_.received <= 0) return;
    const uint8_t* first = sections_.slot[0].data();
    SetDlgItemText(IDC_NITA_VERSION, NitVersionText(first));
    SetDlgItemText(IDC_NITA_NETWORK_ID, NitNetworkIdText(first));
    if (auto name = NitNetworkName(sections_))
        SetDlgItemText(IDC_NITA_NETWORK_NAME, Cp1252ToUtf8(*name));
    count_ = NitCableTransponders(sections_, entries_.data(), kMaxEntries);
    Grid& g = TransponderGrid();
    FillNitGrid(g, entries_.data(), count_);
    lastRow_ = -1;
    SetTimer(kTimerId, kFirstHighlightMs);
    g.SetRow(1);
}

// The timer is stopped during the work and started again at the end, so it stays off once the
// window has gone.
void NIT_Analyse::OnTimer(int id) {
    if (id != kTimerId) return;
    KillTimer(kTimerId);
    if (!HasHandle()) return;
    HighlightNitRow(TransponderGrid(), lastRow_);
    SetTimer(kTimerId, kHighlightMs);
}

}  // namespace koprana
