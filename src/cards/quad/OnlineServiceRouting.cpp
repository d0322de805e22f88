/*
 * Converts between an output's stored filter and PID remap tables and the selection and remap
 * flags in its view of the stream information. Loading overwrites the flags from the tables;
 * storing turns the selection flags back into a list of exceptions to the filter's mode, so the
 * mode must be the same at both steps for the list to keep its meaning. The remaining routines
 * take program names from the same flags, write them as the output's name list, and build and save
 * a text listing of the inputs' services.
 */
#include "cards/quad/OnlineServiceRouting.h"

#include <cstdio>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {

namespace {

// Clears bit 15 of a table word so that it compares equal to a plain PID: 0x8123 gives 0x0123.
uint16_t ShownPid(uint16_t word) {
    return word & 0x7FFF;
}

bool HasStreamType(ServiceInfo s, std::initializer_list<uint16_t> types) {
    for (int r = 0; r < s.RecordCount(); ++r)
        for (uint16_t t : types)
            if (s.Record(r).StreamType() == t) return true;
    return false;
}

// The program-packet name of input i: inputs 0 and 1 keep it in the card record.
std::string InputPacketName(int i) {
    if (i < 2) return Card(CurrentUnit, CurrentCard).NameText(i);
    return CardData(CurrentUnit, CurrentCard).InputName(i);
}

std::string Line(const char* kind, ServiceInfo s) {
    const std::string name = s.Name();
    // The first call only measures; its result excludes the terminator, which the second call
    // places on the string's own closing null, hence size() + 1.
    const int n =
        std::snprintf(nullptr, 0, "(%s) 0x%04X - %s\n", kind, s.ServiceId(), name.c_str());
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, "(%s) 0x%04X - %s\n", kind, s.ServiceId(),
                  name.c_str());
    return text;
}

}  // namespace

bool LoadServiceRouting(CardDataArea& d, int o, const OutputView& v) {
    const ServiceFilterTable sf = ServiceFilterOf(d, o, o);
    const PidRemapTable remaps = PidRemapOf(d, o, o);
    const bool drop = sf.IsDrop();
    const StreamInfoBlock b = v.Info(o);
    // Everything starts in the state of an unlisted service: selected in drop mode, clear in pass
    // mode. The last loop then flips the listed ones.
    b.SetSelected(drop);
    for (int s = 0; s < b.ServiceCount(); ++s) {
        const ServiceInfo service = b.Service(s);
        service.SetSelected(drop);
        for (int r = 0; r < service.RecordCount(); ++r) {
            const PidInfo rec = service.Record(r);
            rec.SetSelected(drop);
            // Clears the flag but hands the old new PID back in. With several entries for one PID,
            // the last one wins.
            rec.SetRemap(false, rec.NewPid());
            for (int k = 0; k < remaps.Count() && k < PidRemapTable::kMax; ++k)
                if (ShownPid(remaps.From(k)) == rec.Pid())
                    rec.SetRemap(true, ShownPid(remaps.To(k)));
        }
    }
    for (int k = 0; k < sf.Count() && k < ServiceFilterTable::kMaxServices; ++k) {
        for (int s = 0; s < b.ServiceCount(); ++s) {
            const ServiceInfo service = b.Service(s);
            if (service.ServiceId() != sf.ServiceId(k)) continue;
            // In drop mode with 0x0010 listed, 0x0010 ends clear and the others stay selected. A
            // duplicate entry sets the same value again.
            service.SetSelected(!drop);
            for (int r = 0; r < service.RecordCount(); ++r) service.Record(r).SetSelected(!drop);
        }
    }
    return drop;
}

void StoreServiceRouting(CardDataArea& d, int o, const OutputView& v, int inputs) {
    for (int j = 0; j < inputs; ++j) {
        if (j == o) continue;
        const ServiceFilterTable other = ServiceFilterOf(d, o, j);
        // Drop mode has to go together with the list, because an empty drop list would mean that
        // every service passes.
        other.Mode() &= static_cast<uint8_t>(~ServiceFilterTable::kDrop);
        other.Count() = 0;
        ServiceRemapOf(d, o, j).Count() = 0;
    }
    const StreamInfoBlock b = v.Info(o);
    // Without a shown tree the flags say nothing about the user's choice, so the stored list is
    // left as it is.
    if (b.TreeItem() == 0 || b.ServiceCount() == 0) return;
    const ServiceFilterTable sf = ServiceFilterOf(d, o, o);
    const bool drop = sf.IsDrop();
    sf.SetTransportStreamId(b.TsId());
    sf.SetOriginalNetworkId(b.OnId());
    int count = 0;
    for (int s = 0; s < b.ServiceCount() && count < ServiceFilterTable::kMaxServices; ++s) {
        const ServiceInfo service = b.Service(s);
        // Skips services already in the mode's default state. In drop mode, with 0x0010 selected
        // and 0x0011 clear, just 0x0011 is written and the count becomes 1.
        if (service.Selected() == drop) continue;
        sf.SetServiceId(count, service.ServiceId());
        sf.ComponentByte(count) = 0;
        sf.Entry(count)[3] = 0;
        ++count;
    }
    sf.Count() = static_cast<uint8_t>(count);
}

void RemovePidRemaps(CardDataArea& d, int o, std::span<const uint16_t> pids) {
    const PidRemapTable remaps = PidRemapOf(d, o, o);
    const int count = std::min<int>(remaps.Count(), PidRemapTable::kMax);
    // Compacts in place: kept never exceeds k, so no unread entry is overwritten. Removing the
    // second of three moves the third into slot 1. Kept words are written back whole, bit 15
    // included.
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        const uint16_t from = remaps.From(k), to = remaps.To(k);
        bool removed = false;
        for (uint16_t pid : pids) removed = removed || ShownPid(from) == pid;
        if (removed) continue;
        remaps.Set(kept++, from, to);
    }
    remaps.Count() = static_cast<uint8_t>(kept);
}

void SetOutputProgramNames(int o, const std::vector<std::string>& names) {
    CardRecord& record = Card(CurrentUnit, CurrentCard);
    CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    const int room = static_cast<int>(CardRecord::kProgramNames);
    auto set = [&](int k, const std::string& name) {
        if (o < 2)
            record.SetProgramName(o, k, name);
        else
            d.SetProgramName(o, k, name);
    };
    // The list is emptied when its first name is written: an output that shows no named
    // service (an input without signal at the read, nothing selected) keeps the names it has.
    int written = 0;
    for (const std::string& name : names) {
        // The index advances on non-empty names alone, so slots fill without gaps: "", "A", "B" go
        // to slots 0 and 1.
        if (written == room) break;
        if (name.empty()) continue;
        if (written == 0)
            for (int k = 0; k < room; ++k) set(k, "");
        set(written++, name.substr(0, 20));
    }
}

std::vector<std::string> SelectedServiceNames(const OutputView& v, int o) {
    std::vector<std::string> names;
    const StreamInfoBlock b = v.Info(o);
    for (int s = 0; s < b.ServiceCount(); ++s)
        if (b.Service(s).Selected()) names.push_back(b.Service(s).Name());
    return names;
}

std::string StreamInfoExportText() {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = StreamInfoOf(0, i);
        if (b.ServiceCount() == 0) continue;
        char head[64];
        std::snprintf(head, sizeof head, "- (TS-ID: 0x%04X | ON-ID:  0x%04X)\n", b.TsId(),
                      b.OnId());
        text += InputPacketName(i) + " " + head;
        for (int s = 0; s < b.ServiceCount(); ++s)
            if (HasStreamType(b.Service(s), {1, 2})) text += Line("TV", b.Service(s));
        for (int s = 0; s < b.ServiceCount(); ++s)
            if (HasStreamType(b.Service(s), {26, 27})) text += Line("HDTV", b.Service(s));
        // Radio needs a service without any of the TV or HDTV types, while a service with both of
        // those kinds is listed under each.
        for (int s = 0; s < b.ServiceCount(); ++s) {
            const ServiceInfo service = b.Service(s);
            if (HasStreamType(service, {3, 4}) && !HasStreamType(service, {1, 2, 26, 27}))
                text += Line("Radio", service);
        }
        text += "\n";
    }
    return text;
}

bool WriteStreamInfoExport(const std::string& path, const std::string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Expects bare "\n" in the text; an existing "\r\n" would gain a second CR.
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(static_cast<uint8_t>(c));
    }
    return WriteFileAtomically(path, bytes);
}

}  // namespace koprana
