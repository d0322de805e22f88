// The channel search of the FM program cards, the programs' service lists it fills and the
// assignment of a service to a program.

#include <algorithm>
#include <cstring>

#include "cards/analog/Karte_Velio_Fields.h"
#include "cards/analog/Karte_Velio_Sheet.h"
#include "cards/common/CardEditorServices.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/VelioTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Each poll is preceded by a one-second wait and another second passes before the first, so the
// waits alone last up to 27 seconds.
constexpr int kSearchPolls = 26;
// ReadServiceNames cuts longer names here; its buffer has one byte more, which stays zero.
constexpr size_t kNameChars = 14;
constexpr size_t kPsChars = 8;

// The prefix has exactly four characters. StoreServiceSelection cuts them off with substr(4) and
// CollectRecord reads the tuner letter inside them, so a change of form has to be made there too.
std::string ItemText(const FmServiceEntry& e) {
    return std::string((e.tuner & 0x80) ? "[B] " : "[A] ") + Cp1252ToUtf8(e.name);
}

// Keeps the quiet device status for the time of the search, whichever way it ends.
class QuietScope {
public:
    QuietScope() { QuietDeviceStatus = 1; }
    ~QuietScope() { QuietDeviceStatus = 0; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
};

}  // namespace

// Rebuilds the list of program p (counted from 0) from m_Services and selects the service stored
// in the record. Returns 1 if that service was not found, so the caller can show one message for
// all programs, otherwise 0.
int Karte_Velio_Sheet::FillServiceList(int p, ComboBox& list) {
    list.ResetContent();
    for (size_t k = 0; k < m_Services.size(); ++k) {
        if (m_Services[k].name.empty()) continue;
        // The item carries its index in m_Services, because the list position can differ: if entry
        // 1 has no name, entry 2 still carries 2.
        list.SetItemData(list.AddString(ItemText(m_Services[k])), k);
    }
    list.SetCurSel(-1);
    int missing = 0;
    if (!Record().TextEmpty(velio::ServiceName(p))) {
        const int k = FindStoredService(p);
        if (k >= 0) {
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetItemData(i) == static_cast<uintptr_t>(k)) list.SetCurSel(i);
        } else {
            // The stored service stays visible with a "!" in front. Its kNoEntry mark keeps it
            // from being taken for an index into m_Services.
            const int index = list.AddString(ServiceItemText(p, true));
            list.SetItemData(index, kNoEntry);
            list.SetCurSel(index);
            missing = 1;
        }
    }
    list.EnableWindow(true);
    return missing;
}

// Tells whether the search has to wait for this tuner.
bool Karte_Velio_Sheet::TunerConfigured(int tuner) const {
    // The ASI cards have no frequency: both of their inputs always take part.
    if (velio::IsAsi(Type())) return true;
    // These are the high bytes of the two BCD frequencies, the bytes after 27 and 833 in kTuners;
    // zero means that no frequency is set.
    return Record().U8(tuner == 0 ? 28 : 834) != 0;
}

// Sends the block to the current card and receives the reply in the same block, so the request is
// gone afterwards and the buffer must hold kCardRequestBufferSize bytes. Returns 0 on success; a
// card that is not present is also reported to the user.
int Karte_Velio_Sheet::SearchRequest(uint8_t* block) {
    const int r = DeviceRequest(CurrentUnit, block, this, 0xE7, CurrentCard,
                                Settings().UnitBusAddress(CurrentUnit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    return r;
}

// Appends the names of one tuner to the given list, one request per service. It returns false at
// the first failed or too short reply and leaves the entries read so far in the list, so the
// caller passes a temporary one.
bool Karte_Velio_Sheet::ReadServiceNames(int tuner, int count, std::vector<FmServiceEntry>& into) {
    const bool newForm =
        Project().unitInfo[CurrentUnit].cards[CurrentCard].SoftwareVersion() > 0x28;
    SetStatusLine(tuner == 0 ? "Reading of program names of tuner A..."
                             : "Reading of program names of tuner B...");
    ProgressBar* bar = Progress();
    if (bar) bar->StepIt();
    // The index travels in one byte. In the old form bit 7 of it marks tuner B, which leaves 128
    // values instead of 256.
    const int limit = std::min(count, newForm ? 256 : 128);
    for (int i = 0; i < limit; ++i) {
        uint8_t block[kCardRequestBufferSize] = {};
        // The first byte counts the bytes that follow it, here the sub-command and the index.
        block[0] = 0x02;
        if (newForm) {
            block[1] = tuner == 0 ? 0x11 : 0x12;
            block[2] = static_cast<uint8_t>(i);
        } else {
            block[1] = 0x08;
            // Service 5 is asked for as 0x05 on tuner A and as 0x85 on tuner B.
            block[2] = static_cast<uint8_t>(tuner == 0 ? i : (i | 0x80));
        }
        if (SearchRequest(block) != 0) return false;
        // [length, sub-command, index, id high, id low, type, name]: a reply without its
        // fixed part is no name at all.
        const int length = block[0];
        if (length < 5) return false;
        FmServiceEntry entry;
        uint8_t name[kNameChars + 1] = {};
        // The length counts five fixed bytes before the name: a length of 12 means seven
        // characters. The checks above and here keep the subtraction from going below zero and the
        // copy inside the name buffer.
        const size_t chars = std::min<size_t>(static_cast<size_t>(length - 5), kNameChars);
        std::memcpy(name, block + 6, chars);
        Iso8859_5ToCp1251(name, chars);
        // A name that fills its space has no closing zero, so the length is limited to the
        // characters copied.
        entry.name.assign(reinterpret_cast<const char*>(name),
                          strnlen(reinterpret_cast<const char*>(name), chars));
        entry.type = block[5];
        entry.serviceId = static_cast<uint16_t>(block[3] << 8 | block[4]);
        // The old form keeps the whole reply byte, index included, because StoreServiceSelection
        // sends it back to name the service. In both forms bit 7 means tuner B.
        entry.tuner = newForm ? (tuner == 0 ? 0x00 : 0x80) : block[2];
        // Once the list is full, further services are still requested but dropped.
        if (into.size() < kMaxServices) into.push_back(entry);
        if (bar && bar->GetPos() < 95) bar->StepIt();
    }
    return true;
}

// Runs the whole search in a fixed order: identify the card, read its status, start the search,
// poll until the tuners are done, fetch counts and names, then refill the program lists.
void Karte_Velio_Sheet::RunChannelSearch() {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardRecord& rec = Record();
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    // Works on the ident entry from which the software version is taken later; that version
    // decides the form of the name and assignment requests.
    int r = DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, Settings().UnitBusAddress(unit));
    if (r == 0) r = ReadCardStatus(unit, this, slot, false);
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return;
    CardStatusArea& status = Project().cardStatus[unit];
    // Bit 1 of a tuner's status byte means no input signal, as in ShowFmCardStatus.
    auto noSignal = [&](int tuner) { return (status.StatusByte(slot, tuner) & 0x02) != 0; };
    if (TunerConfigured(0) && TunerConfigured(1) && noSignal(0) && noSignal(1)) {
        MessageBox(this, "The channel search stopped!", "No Input-Signal!",
                   MB_OK | MB_ICONEXCLAMATION);
        ShowStatus();
        return;
    }

    bool missing = false;
    // As a lambda, the search can return early at any step and still pass through the clearing of
    // status line and progress bar below.
    auto run = [&] {
        SetStatusLine("Reading service information...");
        SetProgress(10);
        ProgressBar* bar = Progress();
        if (bar) bar->SetStep(1);
        uint8_t block[kCardRequestBufferSize] = {0x01, 0x10};
        if (SearchRequest(block) != 0) return;
        bool doneA = false, doneB = false;
        {
            QuietScope quiet;
            if (bar) bar->StepIt();
            DelayMs(1000);
            for (int poll = 0; poll < kSearchPolls && !(doneA && doneB); ++poll) {
                DelayMs(1000);
                if (bar && bar->GetPos() < 40) bar->StepIt();
                std::memset(block, 0, sizeof block);
                block[0] = 0x01;
                block[1] = 0x06;
                // Calls DeviceRequest directly, not SearchRequest: a failed poll costs one attempt
                // but neither shows a message nor ends the search.
                if (DeviceRequest(unit, block, this, 0xE7, slot, Settings().UnitBusAddress(unit)) !=
                    0)
                    continue;
                // A tuner needs no more waiting if it is not set up, has no signal or already
                // reports services.
                doneA = !TunerConfigured(0) || noSignal(0) || block[2] > 0;
                doneB = !TunerConfigured(1) || noSignal(1) || block[3] > 0;
            }
        }
        // One finished tuner is enough to go on; its services are then offered alone.
        if (!doneA && !doneB) {
            MessageBox(this,
                       "No program streams!\n\nPlease check the Input-Signal and the parameters "
                       "of the transponder!",
                       "Channel search failed!", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        SetProgress(40);
        // The counts are fetched again because the last poll may have failed and left no usable
        // reply in the block.
        std::memset(block, 0, sizeof block);
        block[0] = 0x01;
        block[1] = 0x06;
        if (SearchRequest(block) != 0) return;
        DelayMs(1000);
        const int countA = block[2], countB = block[3];
        // The stream ids reach up to block[7], so they exist only from a length of 7 on. With a
        // shorter reply the stored ids stay.
        if (block[0] > 6) {
            rec.SetTransportStreamId(0, static_cast<uint16_t>(block[4] << 8 | block[5]));
            rec.SetTransportStreamId(1, static_cast<uint16_t>(block[6] << 8 | block[7]));
        }
        // The names go into a list of their own: a read that fails half-way leaves the
        // program lists and the entries they point at as they were.
        std::vector<FmServiceEntry> found;
        if (countA > 0 && !ReadServiceNames(0, countA, found)) return;
        if (countB > 0 && !ReadServiceNames(1, countB, found)) return;
        // The items of the lists are indices into m_Services, so the lists must be refilled right
        // after the exchange.
        m_Services = std::move(found);
        const int programs = CardRecord::FmProgramCount(Type());
        for (int p = 0; p < programs; ++p)
            if (FillServiceList(p, programs_.Ctrl<ComboBox>(kVelioProgramRows[p].services)))
                missing = true;
        ShowStatus();
    };
    run();
    SetStatusLine("");
    SetProgress(0);
    if (missing)
        MessageBox(this,
                   "In den Eingangs-Transportstr\xC3\xB6men sind nicht alle\neingestellten "
                   "Programme vorhanden!\n\nDie entsprechenden Programme sind mit einem '!' "
                   "markiert",
                   "Information", MB_OK | MB_ICONINFORMATION);
}

// Gives the service selected for program n (counted from 1) to the card and, only after the card
// has accepted it, writes service, stream, name and tuner into the record.
void Karte_Velio_Sheet::StoreServiceSelection(int n) {
    if (n < 1 || n > 8) return;
    const int p = n - 1;
    ComboBox& list = programs_.Ctrl<ComboBox>(kVelioProgramRows[p].services);
    const int sel = list.GetCurSel();
    if (sel < 0) return;
    const std::string text = list.GetLBText(sel);
    // A service the search did not find, or an item that stands for no entry of the
    // service list, cannot be given to the card.
    const uintptr_t k = list.GetItemData(sel);
    if (text.starts_with("!") || k >= m_Services.size()) return;
    const FmServiceEntry& service = m_Services[k];
    CardRecord& rec = Record();
    const bool tunerB = (service.tuner & 0x80) != 0;
    // The search stored this id for the tuner on which the service was found.
    const uint16_t streamId = rec.TransportStreamId(tunerB ? 1 : 0);
    const bool newForm =
        Project().unitInfo[CurrentUnit].cards[CurrentCard].SoftwareVersion() > 0x28;
    uint8_t block[kCardRequestBufferSize] = {};
    block[1] = 0x03;
    block[3] = static_cast<uint8_t>(service.serviceId >> 8);
    block[4] = static_cast<uint8_t>(service.serviceId);
    if (newForm) {
        block[0] = 0x06;
        // Program number and tuner share a byte: program 3 on tuner B is 0x83.
        block[2] = static_cast<uint8_t>(n | (tunerB ? 0x80 : 0x00));
        block[5] = static_cast<uint8_t>(streamId >> 8);
        block[6] = static_cast<uint8_t>(streamId);
    } else {
        block[0] = 0x05;
        block[2] = static_cast<uint8_t>(n);
        block[5] = service.tuner;
    }
    if (SearchRequest(block) != 0) {
        // The card keeps its service: so does the list.
        ShowServiceInList(p, list);
        return;
    }
    rec.SetU16(velio::ServiceId(p), service.serviceId);
    rec.SetU16(velio::ServiceStreamId(p), streamId);
    // The cut to 20 follows the conversion to one byte per character, so it cannot split a UTF-8
    // sequence.
    const std::string name = Utf8ToCp1252(text.substr(4)).substr(0, 20);
    rec.SetProgramName(0, p, name);
    // The tuner goes with the service, so the list finds it again before the pages are
    // collected.
    uint8_t& flags = rec.U8(velio::Entry(p));
    // Bit 2 set means tuner B; the other flags are kept. FindStoredService compares this bit
    // together with the service id.
    flags = static_cast<uint8_t>(tunerB ? (flags | 0x04) : (flags & ~0x04));
    // Programs 1 and 2 keep their flags a second time here. ShowServiceInList copies these bytes
    // into the program table, so an old value would bring back the former tuner.
    if (p == 0) rec.U8(34) = flags;
    if (p == 1) rec.U8(840) = flags;
    // The PS name starts as the service name: eight characters, blank-padded, the rest of
    // the field cleared.
    std::memset(rec.Bytes() + velio::RdsText(p), 0, 21);
    if (!name.empty()) {
        std::string ps = name.substr(0, kPsChars);
        // "News" gets four blanks, while a longer name has already been cut to eight characters.
        ps.resize(kPsChars, ' ');
        std::memcpy(rec.Bytes() + velio::RdsText(p), ps.data(), kPsChars);
    }
    rec.U8(velio::RdsFlags(p)) &= static_cast<uint8_t>(~0x01);
}

}  // namespace koprana
