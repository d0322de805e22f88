#include "project/ProjectTables.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Memory.h"
#include "project/Globals.h"
#include "project/ValueSets.h"

namespace koprana {

namespace {

template <class T>
void Zero(T& table) {
    std::memset(static_cast<void*>(&table), 0, sizeof table);
}

// The card data areas are most of the tables' 80 MB and mostly untouched: clearing them
// hands their pages back rather than writing every byte.
void ClearCardData(CardDataArea (&areas)[kUnitCount * kSlotCount]) {
    ZeroLargeBlock(static_cast<void*>(areas), sizeof areas);
}

// A new project finds the tables fresh at the program's start: the pages of the lists that
// nothing has written since hold only empty entries and stay out of memory.
void ClearTransponderLists(TransponderList (&lists)[kUnitCount]) {
    const PagesInUse pages(lists, sizeof lists);
    for (TransponderList& list : lists) {
        for (auto& entry : list.entries)
            if (!pages.ReadsZero(&entry) && entry) entry.reset();
        if (!pages.ReadsZero(&list.count)) list.count = 0;
    }
}

struct FreeTables {
    void operator()(ProjectTables* t) const {
        t->~ProjectTables();
        std::free(t);
    }
};

}  // namespace

ProjectTables& Project() {
    static const std::unique_ptr<ProjectTables, FreeTables> tables = [] {
        // Zeroed storage from calloc: the system hands out fresh zero pages without writing
        // them, so the tables cost memory only where they are used.
        void* storage = std::calloc(1, sizeof(ProjectTables));
        if (!storage) std::abort();
        std::unique_ptr<ProjectTables, FreeTables> t(new (storage) ProjectTables);
        LoadBuiltInCardTypes(t->cardTypes);
        LoadBuiltInChannelTable(t->channels);
        return t;
    }();
    return *tables;
}

void ResetProjectData() {
    ProjectTables& t = Project();

    ClearTransponderLists(t.transponders);

    t.settings.Clear();
    for (int unit = 0; unit < kUnitCount; ++unit)
        t.settings.UnitBusAddress(unit) = kUnaddressedBusAddress;

    ReplacementMode = 0;
    // The marks live in the card status tables cleared below.
    ReplacementMarksApplied = 0;
    BcProjectIdCheckPending = 1;
    BusControllerJustEnabled = 0;
    MissingNamesNoticeSuppressed = 1;
    ImportedDatabaseAvailable = 0;
    ImportedDatabaseActive = 0;
    UnitSettingsPending = 0;

    // Only the pages in use are written; the unit types below bring in a page per unit.
    ZeroBlockInUse(static_cast<void*>(t.units), sizeof t.units);
    for (BaseUnitRecord& unit : t.units) unit.UnitType() = 2;

    ClearCardData(t.cardData);

    CurrentUnit = 0;
    CurrentCard = 0;
    ProjectPath.clear();

    ProjectUntitled = 1;
    ProjectModified = 0;
    DebugInfoMode = 0;
    ProbeMode = 0;
    QuietDeviceStatus = 0;
    ProjectPasswordGiven = 0;

    Zero(t.splitters);
    Zero(t.cardStatus);
    Zero(t.unitInfo);
    Zero(t.assignedPrograms);
    Zero(t.busController);
    Zero(t.segmentNames);
    Zero(t.segmentAssignment);
    t.busController.Generation() = 1;
}

void StartAnotherCardType(int unit, int slot) {
    ResetCardRRecord(slot, unit);
    Card(unit, slot).ForgetCardReads();
}

int ResetCardRRecord(int slot, int unit) {
    const int type = Card(unit, slot).Type();
    CardDataArea& d = CardData(unit, slot);
    const bool quadFamily = IsOneOf(type, {149, 150, 151, 192, 195});
    const bool filterFamily = IsOneOf(type, {196, 249, 250, 251, 252});

    if (!IsOneOf(type, {154, 155, 196, 249, 250, 251, 252})) d.U8(72) = d.U8(73) = 0;
    if (!quadFamily) {
        d.SetU16(82, 0);
        d.SetU16(84, 0);
    }
    if (!IsOneOf(type, {192, 195, 249, 250, 251, 252})) {
        d.SetI32(36, 0);
        d.SetI32(44, 0);
    }
    if (!IsOneOf(type, {192, 195})) {
        d.SetI32(52, 0);
        d.SetI32(60, 0);
    }
    // The filter cards keep the hardware bits 6 and 7 that the card reported.
    d.U8(74) = filterFamily ? d.U8(74) & 0xC0 : 0;
    d.U8(75) = d.U8(76) = d.U8(77) = 0;
    for (size_t off : {232, 256, 280, 304}) d.SetU16(off, 0);
    if (!quadFamily && type != 196) {
        d.SetU16(216, 0);
        d.SetU16(224, 0);
    }
    for (int i = 0; i < 4; ++i) {
        const size_t block = 330 + 44 * i;
        for (size_t off : {0, 4, 12, 16, 24, 28, 34, 38}) d.SetU16(block + off, 0);
        for (size_t off : {26, 30, 36, 40}) d.SetU16(block + off, 18);
        d.SetU16(block + 32, static_cast<uint16_t>(i + 1));
    }
    std::memset(d.bytes + CardDataArea::kCaSelection, 0, CardDataArea::kCaSelectionSize);
    for (int k = 0; k < 4; ++k) d.U8(CardDataArea::kCaSelection + CardDataArea::kCaStep * k) |= 1;
    const struct {
        size_t offset, size;
    } blocks[] = {{304346, 198}, {304544, 66}, {304676, 132},
                  {304808, 132}, {305006, 66}, {305072, 198}};
    for (const auto& b : blocks) std::memset(d.bytes + b.offset, 0, b.size);
    return 0;
}

}  // namespace koprana
