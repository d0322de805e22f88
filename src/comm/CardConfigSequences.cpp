// Reading and programming every configuration table of a card, in the order its type needs,
// and gathering the services the service-filter cards of the head-end filter.

#include <cstring>
#include <initializer_list>

#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "project/CardHelpers.h"
#include "project/CardSections.h"
#include "project/ConfigTableCodec.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/ValueSets.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kConfigKind = 3, kStatusKind = 2, kStatusTable = 2;

// The input table of an input whose kind byte is `kind`.
int InputTable(uint8_t kind, bool onlyDvbChoice) {
    const bool dvb = (kind & 0x0F) == 5;
    if (onlyDvbChoice || dvb) return (kind >> 4) == 0 ? 73 : 74;
    return (kind & 0x0F) == 4 ? 75 : 72;
}

// One sequence of transfers for one card; every step stops the sequence at the first
// failure.
class Sequence {
public:
    Sequence(Window* w, ProgressBar* bar, int limit, int unit, int slot)
        : w_(w), bar_(bar), limit_(limit), unit_(unit), slot_(slot) {}

    // A transfer of one table (kind 3) with `mode`; false after a failure.
    bool Table(int mode, int id, int index, int sub, int kind = kConfigKind, int decode = 0) {
        if (failed_) return false;
        StepProgressIfBelow(bar_, limit_);
        failed_ =
            TransferConfigTable(unit_, w_, slot_, mode, kind, id, index, sub, {}, decode) != 0;
        return !failed_;
    }
    bool Read(int id, int index, int sub) { return Table(0, id, index, sub); }
    bool ReadEach(int id, std::initializer_list<int> indices, bool sub = false) {
        for (int k : indices) Read(id, sub ? 0 : k, sub ? k : 0);
        return !failed_;
    }
    // Before the first programming of a card whose levels the project never had: the card's
    // own levels and tilts are kept, so the write sends them back unchanged, while the
    // outputs' tuning stays what the person chose.
    bool ReadLevels(int id, std::initializer_list<int> outputs) {
        for (int k : outputs) Table(0, id, k, 0, kConfigKind, kDecodeLevelAndTilt);
        return !failed_;
    }
    bool Status() { return Table(0, kStatusTable, 0, 0, kStatusKind); }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    // Appending or per-table writing of the programming sequences: the first table starts
    // the buffer, later ones are appended (`accumulate`), or each table is written alone.
    bool Put(int id, int index, int sub) {
        int mode = 1;
        if (eachAlone_)
            mode = 4;
        else if (first_)
            mode = 2;
        first_ = false;
        return Table(mode, id, index, sub);
    }
    void EachAlone(bool alone) { eachAlone_ = alone; }

private:
    Window* w_;
    ProgressBar* bar_;
    int limit_;
    int unit_, slot_;
    bool failed_ = false;
    bool first_ = true;
    bool eachAlone_ = false;
};

const std::initializer_list<int> kAll = {1, 2, 3, 4};
const std::initializer_list<int> kAB = {1, 2};
const std::initializer_list<int> kCD = {3, 4};

}  // namespace

int ReadAllConfigTables(Window* window, ProgressBar* progress, int progressLimit, int unit,
                        int slot) {
    const int type = Card(unit, slot).Type();
    CardDataArea& d = CardData(unit, slot);
    const bool known = IsOneOf(type, {110, 111}) || InRange(type, 149, 156) ||
                       InRange(type, 192, 196) || InRange(type, 198, 206) ||
                       InRange(type, 248, 252);
    if (!known) return 0;
    Sequence s(window, progress, progressLimit, unit, slot);
    s.Read(4, 0, 0);

    if (type == 110 || type == 111) {
        s.Read(type == 110 ? 69 : 77, 1, 0);
        s.Read(70, 1, 0);
        s.Read(76, 1, 0);
        s.Read(80, 1, 0);
        s.Status();
        return s.Failed() ? 255 : 0;
    }
    if (InRange(type, 149, 156)) {
        const bool four = type <= 151;
        if (four) {
            s.Read(16, 0, 0);
            s.ReadEach(72, kAll, true);
            s.ReadEach(69, kAll);
            s.ReadEach(76, kAll);
            s.ReadEach(131, kAll);
            s.ReadEach(134, kAll);
        } else {
            if (type <= 153) s.ReadEach(72, kAB, true);
            if (type == 154 || type == 155) {
                s.Read(InputTable(d.InputKind(0), true), 0, 1);
                s.Read(InputTable(d.InputKind(1), true), 0, 2);
            }
            if (type == 156) s.ReadEach(75, kAB, true);
            s.ReadEach(69, kAB);
            s.ReadEach(76, kAll);
            s.ReadEach(131, kAll);
            s.ReadEach(134, kAll);
        }
        s.Read(32, 0, 0);
        s.Status();
        return s.Failed() ? 255 : 0;
    }

    auto routingLists = [&](bool secondaryPids) {
        s.Read(76, 0, 0);
        for (int id = 129; id <= 132; ++id) s.Read(id, 0, 0);
        if (secondaryPids) s.ReadEach(137, kAB);
        s.Read(133, 0, 0);
        s.Read(134, 0, 0);
        s.Read(32, 0, 0);
        s.Status();
    };
    // The service filters and the router: input tables by input kind.
    auto inputTables = [&]() {
        const int first = InputTable(d.InputKind(0), false);
        s.Read(first, 0, 1);
        s.Read((d.InputKind(0) & 0x0F) == 5 ? InputTable(d.InputKind(1), false) : first, 0, 2);
        s.ReadEach(75, kCD, true);
        s.ReadEach(71, kAll);
    };
    const bool camTables = (d.HardwareFlags() & 0x80) != 0;

    if (InRange(type, 192, 195)) {
        s.Read(16, 0, 0);
        s.ReadEach(72, kAll, true);
        s.ReadEach(71, kAll);
        s.ReadEach(69, (type == 192 || type == 195) ? kAll : kAB);
        routingLists(type == 193 || type == 194);
    } else if (type == 196 || InRange(type, 248, 252)) {
        if (type != 248 && camTables) {
            s.Read(135, 1, 1);
            s.Read(135, 2, 2);
        }
        inputTables();
        if (type == 196) {
            s.ReadEach(70, kAll);
        } else {
            s.ReadEach(type >= 251 ? 77 : 69, kAB);
            if (type == 248) s.ReadEach(70, kCD);
        }
        routingLists(false);
    } else {  // 198-206
        s.ReadEach(72, kAB, true);
        s.ReadEach(75, kCD, true);
        s.ReadEach(71, kAll);
        s.ReadEach(69, kAB);
        routingLists(false);
    }
    return s.Failed() ? 255 : 0;
}

int TransferCardConfig(Window* window, ProgressBar* progress, int progressLimit, int unit, int slot,
                       int programFlag, XmlTableBuffer** built) {
    const int type = Card(unit, slot).Type();
    CardDataArea& d = CardData(unit, slot);
    CardRecord& cr = Card(unit, slot);
    const bool program = programFlag != 0;
    const bool neverRead = cr.U8(CardRecord::kReadMark) == 0;

    if (InRange(type, 149, 156) || IsOneOf(type, {192, 195, 196}) || InRange(type, 249, 252))
        ResetCardRRecord(slot, unit);
    if (type == 248) {
        if ((d.U8(74) & 1) && (d.U8(75) & 1)) d.SetU16(416, 0);
        if (d.U8(74) & 1) d.SetU16(460, 0);
    }

    Sequence s(window, progress, progressLimit, unit, slot);
    auto finish = [&](int failure) {
        if (s.Failed()) return failure;
        if (!program && built != nullptr) *built = &TableBufferOf(window);
        return 0;
    };

    if (type == 110 || type == 111 || InRange(type, 149, 156)) {
        const bool four = InRange(type, 149, 151);
        // The card carries the network's transport-stream list in its NIT: when the
        // head-end generates the NIT itself, the entries go out before the tables.
        const uint8_t nit = Settings().NitFlags();
        if (program && (nit & 0x01) && !(nit & 0x08) &&
            SendNitTransportEntries(window, unit, slot) == 255)
            return 255;
        if (program && neverRead)
            s.ReadLevels(69, type <= 111 ? std::initializer_list<int>{1} : four ? kAll : kAB);
        s.EachAlone(program);
        s.Put(4, 0, 0);
        if (type <= 111) {
            if (!s.Failed() && !s.Put(32, 0, 0)) return 1;
            s.Put(76, 1, 0);
            s.Put(type == 110 ? 69 : 77, 1, 0);
            s.Put(70, 1, 0);
            s.Put(80, 1, 0);
            return finish(255);
        }
        const std::initializer_list<int> outputs = four ? kAll : kAB;
        if (four) s.Put(16, 0, 0);
        if (type == 154 || type == 155) {
            s.Put(InputTable(d.InputKind(0), true), 0, 1);
            s.Put(InputTable(d.InputKind(1), true), 0, 2);
        }
        if (type == 156) {
            s.Put(75, 0, 1);
            s.Put(75, 0, 2);
        }
        if (type <= 153)
            for (int m : outputs) s.Put(72, 0, m);
        for (int id : {69, 76, 131})
            for (int k : outputs) s.Put(id, k, 0);
        if (!s.Failed() && !s.Put(32, 0, 0)) return 1;
        if (!program && four)
            for (int k : kCD) s.Put(78, k, 0);
        for (int k : outputs) s.Put(134, k, 0);
        return finish(255);
    }

    if (InRange(type, 192, 196) || InRange(type, 248, 252)) {
        const bool quad = InRange(type, 192, 195);
        // The terrestrial service filters keep their levels in their tuning item 77; the ASI
        // service filter has no RF output and no levels to keep.
        if (program && neverRead && type != 196)
            s.ReadLevels(type >= 251 ? 77 : 69, (type == 192 || type == 195) ? kAll : kAB);
        s.Put(4, 0, 0);
        if ((type == 196 || type >= 249) && (d.HardwareFlags() & 0x80)) {
            s.Put(135, 1, 1);
            s.Put(135, 2, 2);
        }
        if (quad) s.Put(16, 0, 0);
        const bool byKind = !quad;
        const int first = byKind ? InputTable(d.InputKind(0), false) : 72;
        const int second =
            byKind && (d.InputKind(0) & 0x0F) == 5 ? InputTable(d.InputKind(1), false) : first;
        s.Put(first, 0, 1);
        s.Put(second, 0, 2);
        for (int m : kCD) s.Put(quad ? 72 : 75, 0, m);
        for (int k : kAll) s.Put(71, k, 0);
        const int tuning = type == 196 ? 70 : (type >= 251 ? 77 : 69);
        for (int k : kAB) s.Put(tuning, k, 0);
        if (type == 192 || type == 195)
            for (int k : kCD) s.Put(69, k, 0);
        if (type == 196 || type == 248)
            for (int k : kCD) s.Put(70, k, 0);
        s.Put(76, 0, 0);
        for (int id : {129, 130, 131, 132})
            for (int k : kAll) s.Put(id, k, 0);
        if (type == 193 || type == 194)
            for (int k : kAB) s.Put(137, k, 0);
        for (int k : kAll) s.Put(133, k, 0);
        // The list is gathered from the other cards at every run. Programming refuses one that
        // overflows; a save keeps what fits and goes on, or the project could not be saved.
        if (!s.Failed() && CollectServiceFilters(window, unit, slot, !program) == 0 && program)
            return 255;
        s.Put(8, 0, 0);
        if (!s.Failed() && !s.Put(32, 0, 0)) return 1;
        for (int k : kAll) s.Put(134, k, 0);
        if (program) {
            s.Table(3, 9, 0, 0);
        } else {
            if (type == 192 || type == 195)
                for (int k : kCD) s.Put(78, k, 0);
            s.Put(9, 0, 0);
        }
        return finish(255);
    }

    if (InRange(type, 198, 206)) {
        s.Put(79, 1, 0);
        s.Put(79, 2, 0);
        if (!program) {
            for (int k = 0; k < 4; ++k) {
                std::memcpy(d.bytes + 305971 + 21 * k, d.bytes + 476546 + 380 * k, 21);
                d.U8(306055 + k) = static_cast<uint8_t>('0' + (d.U8(476498 + 380 * k) & 3));
            }
            d.U8(306059) = 0;
            for (int k : kCD) s.Put(78, k, 0);
        }
        s.Put(79, 3, 0);
        s.Table(program ? 3 : 1, 79, 4, 0);
        return finish(255);
    }
    return 0;
}

int BuildCardConfigTables(int unit, int slot, std::vector<uint8_t>& table) {
    // Building the tables for the project file tells nothing about the card: a card never
    // read keeps its mark, so that its first programming still reads its own levels first.
    uint8_t& readMark = Card(unit, slot).U8(CardRecord::kReadMark);
    const uint8_t mark = readMark;
    XmlTableBuffer* built = nullptr;
    const int result = TransferCardConfig(nullptr, nullptr, 0, unit, slot, 0, &built);
    readMark = mark;
    if (result != 0 || built == nullptr) return -1;
    if (built->length < 0 || static_cast<size_t>(built->length) > sizeof built->data) return -1;
    table.assign(built->data, built->data + built->length);
    return 0;
}

void InstallCardTableBuilder() {
    SetCardTableBuilder(BuildCardConfigTables);
}

int CollectServiceFilters(Window* window, int unit, int slot, bool quiet) {
    ServiceFilterList& list = CollectedServiceFilters;
    list.count = 0;
    auto add = [&](uint16_t tsId, uint16_t onId, uint16_t sid) {
        if (list.count == ServiceFilterList::kMaxEntries) {
            if (!quiet)
                MessageBox(
                    window,
                    "Max. 512 Service-Filters are possible!\n\nPlease delete Service-Filters!",
                    "Warning!", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        list.entries[list.count++] = {tsId, onId, sid};
        return true;
    };
    for (int u = 0; u < kUnitCount; ++u) {
        for (int k = 0; k < kSlotCount; ++k) {
            if (u == unit && k == slot) continue;
            CardRecord& cr = Card(u, k);
            const int type = cr.Type();
            if (InRange(type, 192, 195) || InRange(type, 248, 250)) {
                CardDataArea& d = CardData(u, k);
                const int inputs = IsOneOf(type, {193, 194, 248, 249, 250}) ? 2 : 4;
                for (int o = 0; o < inputs; ++o) {
                    for (int i = 0; i < 4; ++i) {
                        const ServiceFilterTable t = ServiceFilterOf(d, o, i);
                        if (!t.IsDrop()) continue;
                        const int n = std::min<int>(t.Count(), ServiceFilterTable::kMaxServices);
                        for (int e = 0; e < n; ++e)
                            if (t.ComponentByte(e) == 0 &&
                                !add(t.TransportStreamId(), t.OriginalNetworkId(), t.ServiceId(e)))
                                return 0;
                    }
                }
            } else if (IsOneOf(type, {118, 244, 247}) && (cr.U8(1363) & 1) == 0) {
                // The twin cards' own service list: a count and up to 64 services.
                const int n = std::min<int>(cr.U16(620), 64);
                for (int e = 0; e < n; ++e)
                    if (!add(cr.U16(244), cr.U16(246), cr.U16(622 + 2 * e))) return 0;
            }
        }
    }
    return 1;
}

}  // namespace koprana
