// Building and reading back the XML documents of every XML-configured card of the full
// project, as a save and a load do, against a plain copy of the same bytes, measured in the
// same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "CpuTime.h"
#include "FullProject.h"
#include "project/CardSections.h"
#include "project/XmlCardDocument.h"

namespace koprana {
namespace {

struct XmlCard {
    int unit, slot;
    std::vector<XmlSectionPart> sections;
};

void BM_CardDocumentsBuildAndRead(benchmark::State& state) {
    FillProject();
    std::vector<XmlCard> cards;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int type = Card(unit, slot).Type();
            if (!IsXmlCard(type)) continue;
            XmlCard card{unit, slot, {}};
            for (const auto& [section, part] : XmlCardSections(type))
                card.sections.push_back({section, part - 1});
            cards.push_back(std::move(card));
        }
    }
    std::vector<uint8_t> document;
    std::vector<std::vector<uint8_t>> documents;
    for (const XmlCard& c : cards) {
        if (BuildCardXmlSection(c.unit, c.slot, document) != 0) {
            state.SkipWithError("building a card's document failed");
            return;
        }
        documents.push_back(document);
    }

    // Reference: copying the documents' bytes as often as they are built and read below.
    std::vector<uint8_t> copy(XmlTableBuffer::kCapacity);
    constexpr int kCopies = 2000;
    double start = CpuSeconds();
    for (int k = 0; k < kCopies; ++k) {
        for (const std::vector<uint8_t>& d : documents) {
            std::memcpy(copy.data(), d.data(), d.size());
            benchmark::ClobberMemory();
        }
    }
    const double copySeconds = (CpuSeconds() - start) / kCopies;

    size_t bytes = 0;
    start = CpuSeconds();
    for (auto _ : state) {
        for (const XmlCard& c : cards) {
            BuildCardXmlSection(c.unit, c.slot, document);
            bytes += document.size();
            document.push_back(0);
            if (ParseCardXmlSections(c.unit, c.slot, c.sections,
                                     reinterpret_cast<const char*>(document.data())) != 0)
                state.SkipWithError("reading a card's document failed");
        }
    }
    const double n = static_cast<double>(state.iterations());
    const double xmlSeconds = (CpuSeconds() - start) / n;
    state.counters["cards"] = static_cast<double>(cards.size());
    state.counters["document_bytes"] = static_cast<double>(bytes) / n;
    state.counters["build_and_read_ms"] = xmlSeconds * 1e3;
    state.counters["copy_ms"] = copySeconds * 1e3;
    state.counters["xml_time_per_copy_time"] = xmlSeconds / copySeconds;
}

BENCHMARK(BM_CardDocumentsBuildAndRead);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
