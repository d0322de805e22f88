#include "comm/XmlExchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CommFixture.h"
#include "project/QuadTcRecords.h"
#include "project/XmlCardState.h"
#include "project/XmlReplyParser.h"
#include "project/XmlRequestWriter.h"
#include "project/XmlText.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/Window.h"

namespace koprana {
namespace {

using Dc = QuadTcDecoderRecord;

class XmlExchangeTest : public CommTest {
protected:
    static constexpr int kUnit = 0, kSlot = 3;

    XmlExchangeTest() {
        AddUnit(kUnit, 5);
        card = &PlaceCard(kUnit, kSlot, 200);
        card->xml = std::make_shared<sim::XmlCard>();
        XmlTestFilePath.clear();
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = ProgramDir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The XML blocks on the bus: each telegram's LEN and its document bytes.
    std::vector<std::string> SentBlocks() const {
        std::vector<std::string> blocks;
        for (const auto& t : headEnd.Received())
            if (t[4] == 0x05) blocks.emplace_back(t.begin() + 7, t.end() - 5);
        return blocks;
    }
    std::vector<uint8_t> Lens() const {
        std::vector<uint8_t> lens;
        for (const auto& t : headEnd.Received())
            if (t[4] == 0x05) lens.push_back(t[2]);
        return lens;
    }

    sim::Card* card = nullptr;
};

TEST_F(XmlExchangeTest, DocumentsGoOutIn128ByteBlocks) {
    const std::string doc128(128, 'a'), doc129(129, 'b');
    host.ExpectFile(WriteFile("a.xml", doc128));
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlTestFile, 1), kXmlExchangeDone);
    EXPECT_EQ(Lens(), (std::vector<uint8_t>{132 + 5}));
    const auto& t = headEnd.Received().back();
    EXPECT_EQ(t[6], kSlot + 1);
    const uint32_t crc = Crc32Update(reinterpret_cast<const uint8_t*>(doc128.data()), 128);
    EXPECT_EQ(t[7 + 128], crc >> 24);
    EXPECT_EQ(t[7 + 131], crc & 0xFF);

    headEnd.ClearReceived();
    host.ExpectFile(WriteFile("b.xml", doc129));
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlTestFile, 1), kXmlExchangeDone);
    EXPECT_EQ(Lens(), (std::vector<uint8_t>{137, 5 + 5}));
    EXPECT_EQ(SentBlocks(), (std::vector<std::string>{std::string(128, 'b'), "b"}));
}

TEST_F(XmlExchangeTest, TestFileChoice) {
    host.ExpectFile(std::nullopt);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlTestFile, 1), kXmlExchangeCancelled);
    EXPECT_TRUE(headEnd.Received().empty());

    // A file that cannot be opened is a failure, not a success.
    const std::string missing = ProgramDir + "/missing.xml";
    host.ExpectFile(missing).Expect("Dateifehler!", IDOK);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlTestFile, 1), kXmlExchangeFailed);
    EXPECT_NE(host.Prompts().back().text.find("\"" + missing + "\""), std::string::npos);
    EXPECT_EQ(XmlTestFilePath, missing);

    host.ExpectFile(WriteFile("big.xml", std::string(40000, 'x'))).Expect("Dateifehler!", IDOK);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlTestFile, 1), kXmlExchangeFailed);
    EXPECT_TRUE(headEnd.Received().empty());
}

TEST_F(XmlExchangeTest, ReadAnswerIsParsedIntoTheCard) {
    card->xml->sections["input 1"] =
        "<in_on>on</in_on>\n<tp_name>Astra &amp; Co</tp_name>\n<freq>1234</freq>\n";
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeDone);
    EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "Astra & Co");
    EXPECT_EQ(Card(kUnit, kSlot).InputFrequency(0), 0x1234);
    ASSERT_EQ(card->xml->documents.size(), 1u);
    EXPECT_EQ(card->xml->documents[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
              "<read>\n<input num=\"1\">\n</input>\n</read>\n");
}

TEST_F(XmlExchangeTest, CrcErrorAnsweredNoParsesNothing) {
    card->xml->sections["input 1"] = "<tp_name>New</tp_name>\n";
    Card(kUnit, kSlot).SetName(0, "Old");
    card->xml->corruptAnswers = 1;
    host.Expect("CRC-Error!", IDNO);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "Old");

    // Yes starts the exchange again from the document.
    card->xml->corruptAnswers = 1;
    host.Expect("CRC-Error!", IDYES);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeDone);
    EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "New");
}

TEST_F(XmlExchangeTest, LongAnswerIsFetchedWithContinuations) {
    std::string content;
    for (int i = 0; i < 40; ++i) content += "<unused>" + std::to_string(i) + "</unused>\n";
    card->xml->sections["input 2"] = content + "<tp_name>Far away</tp_name>\n";
    card->xml->blockSize = 100;
    // The first continuation's answer arrives damaged: Yes asks for that block again.
    card->xml->sparedAnswers = 1;
    card->xml->corruptAnswers = 1;
    host.Expect("CRC-Error!", IDYES);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 2), kXmlExchangeDone);
    EXPECT_EQ(Card(kUnit, kSlot).NameText(1), "Far away");
    const std::vector<std::string> blocks = SentBlocks();
    ASSERT_GE(blocks.size(), 5u);
    EXPECT_EQ(blocks[1], std::string(1, '\0'));  // next block
    EXPECT_EQ(blocks[2], std::string(1, '\1'));  // the damaged one again
    EXPECT_EQ(blocks[3], std::string(1, '\0'));

    card->xml->sparedAnswers = 2;
    card->xml->corruptAnswers = 1;
    host.Expect("CRC-Error!", IDNO);
    Card(kUnit, kSlot).SetName(1, "");
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 2), kXmlExchangeFailed);
    EXPECT_EQ(Card(kUnit, kSlot).NameText(1), "");
}

TEST_F(XmlExchangeTest, BadAnswersEndTheExchange) {
    card->xml->sections["input 1"] = std::string("<tp_name>a\0b</tp_name>\n", 23);
    host.Expect("Communication error!", IDOK);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_EQ(host.Prompts().back().text, "The received configuration table is invalid?");

    // An answer that never ends is stopped at the transfer buffer's size.
    card->xml->sections["input 1"] = std::string(40000, ' ');
    host.Expect("Communication error!", IDOK);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_LT(headEnd.Received().size(), 300u);

    // A card that keeps answering without data would be asked forever.
    card->xml->sections["input 1"] = std::string(300, ' ') + "<tp_name>x</tp_name>\n";
    card->xml->emptyContinuations = 1;
    host.Expect("Communication error!", IDOK);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_EQ(host.Prompts().back().text, "The received configuration table is invalid?");

    // A refused block is sent again when the user asks for it.
    headEnd.ClearReceived();
    card->xml->refuseBlocks = 1;
    host.Expect("Card answer != 0x00", IDYES);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlModulator, 1), kXmlExchangeDone);
    const std::vector<std::string> blocks = SentBlocks();
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], blocks[1]);
    card->xml->refuseBlocks = 1;
    host.Expect("Card answer != 0x00", IDNO);
    EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlModulator, 1), kXmlExchangeFailed);
    // Any status but 0 refuses the block.
    const size_t taken = card->xml->documents.size();
    for (uint8_t status : {0x01, 0x80}) {
        card->xml->refuseBlocks = 1;
        card->xml->refusal = status;
        host.Expect("Card answer != 0x00", IDNO);
        EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlModulator, 1), kXmlExchangeFailed)
            << int{status};
    }
    EXPECT_EQ(card->xml->documents.size(), taken);
}

// An answer lost on the line after the card sent it is asked for again with "repeat the last
// block": asking for the next one would skip the lost block, since the card has moved on.
TEST_F(XmlExchangeTest, LostAnswerBlocksAreAskedForAgain) {
    const std::string name = "abcdefghAAAAAAAAAAAAAAAACC";
    card->xml->sections["input 1"] = "<tp_name>" + name + "</tp_name>\n";
    card->xml->blockSize = 16;  // nine answer blocks: the document's answer, eight more
    struct Case {
        int telegram;  // whose answer is lost: 0 the document, 8 the last continuation
        sim::Fault fault;
        const char* caption = nullptr;  // the prompt answered Yes
    };
    const Case cases[] = {
        {0, sim::Fault::NoAnswer()},
        {1, sim::Fault::NoAnswer()},
        {6, sim::Fault::NoAnswer()},
        {8, sim::Fault::NoAnswer()},
        {2, sim::Fault::NoAnswer(3), "Interface Error!"},
        {4, sim::Fault::BadChecksum(), "Communication Error!"},
        {5, sim::Fault::Fragment(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.telegram);
        Card(kUnit, kSlot).SetName(0, "Old");
        headEnd.ClearReceived();
        headEnd.Inject(sim::Fault::After(c.telegram, c.fault));
        if (c.caption) host.Expect(c.caption, IDYES);
        EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeDone);
        EXPECT_EQ(Card(kUnit, kSlot).NameText(0), name.substr(0, 20));  // the field's width
        const std::vector<std::string> blocks = SentBlocks();
        ASSERT_GT(blocks.size(), static_cast<size_t>(c.telegram + 1));
        if (c.telegram == 0) {
            EXPECT_EQ(blocks[1], blocks[0]);  // a document of one block is taken anew
        } else {
            EXPECT_EQ(blocks[c.telegram], std::string(1, '\0'));
            EXPECT_EQ(blocks[c.telegram + 1], std::string(1, '\1'));
        }
        headEnd.ClearFaults();
    }
}

// A continuation request lost on its way: asked for its last block again, the card sends the
// block already held, which it would also do had it sent the same bytes twice. The read
// cannot tell these apart and fails, leaving the card's records as they were.
TEST_F(XmlExchangeTest, ARepeatedBlockTheSameAsTheOneHeldFailsTheRead) {
    card->xml->sections["input 1"] = "<tp_name>abcdefghAAAAAAAAAAAAAAAACC</tp_name>\n";
    card->xml->blockSize = 16;
    Card(kUnit, kSlot).SetName(0, "Old");
    headEnd.Inject(sim::Fault::After(3, sim::Fault::Unheard()));
    host.Expect("Communication error!", IDOK);
    ASSERT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_EQ(host.Prompts().back().text, "The received configuration table is invalid?");
    EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "Old");
    const std::vector<std::string> blocks = SentBlocks();
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[4], std::string(1, '\1'));
}

// A document block whose acknowledgement was lost has gone out twice and the card may hold it
// twice: the rest of the document is not sent, so the card never takes a damaged one.
TEST_F(XmlExchangeTest, ABlockSentTwiceEndsAWriteUnfinished) {
    headEnd.Inject(sim::Fault::After(1, sim::Fault::NoAnswer()));
    host.Expect("Communication error!", IDOK);
    ASSERT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlModulator, 1), kXmlExchangeFailed);
    EXPECT_NE(host.Prompts().back().text.find("twice"), std::string::npos);
    const std::vector<std::string> blocks = SentBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2], blocks[1]);
    EXPECT_TRUE(card->xml->documents.empty());

    // The card starts afresh with the next document: the broken one is not glued to it.
    host.ClearPrompts();
    ASSERT_EQ(XmlExchange(nullptr, kUnit, kSlot, 1, kXmlModulator, 1), kXmlExchangeDone);
    ASSERT_EQ(card->xml->documents.size(), 1u);
    const std::string& doc = card->xml->documents[0];
    EXPECT_EQ(doc.find("<?xml"), 0u);
    EXPECT_EQ(doc.find("<?xml", 1), std::string::npos) << doc;
}

// An answer that ends like one but has no <read> root carries nothing: the read fails rather
// than report values it never stored.
TEST_F(XmlExchangeTest, AnAnswerWithoutItsRootFailsTheRead) {
    Card(kUnit, kSlot).SetName(0, "Old");
    const std::string text = "<input num=\"1\">\n<tp_name>New</tp_name>\n</input>\n</read>\n";
    // The answer's data: the card number, then the sealed block without its length byte.
    std::vector<uint8_t> data = sim::XmlCard::Seal(std::vector<uint8_t>(text.begin(), text.end()));
    data[0] = kSlot + 1;
    headEnd.Inject(sim::Fault::Raw(sim::HeadEnd::Frame(5, 0x05, 0, data)));  // bus address 5
    host.Expect("Communication error!", IDOK);
    ASSERT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
    EXPECT_EQ(host.Prompts().back().text, "The received configuration table is invalid?");
    EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "Old");
}

// A card that refuses to hand out the next answer block says so with one status byte. That
// byte is no part of the document: the read fails and the card data stays as it was.
TEST_F(XmlExchangeTest, ARefusedAnswerBlockFailsTheRead) {
    const std::string decoder = "<serv_name>Das Erste</serv_name>\n<sid>28106</sid>\n";
    // Where the first of two answer blocks ends: in the stream information within the element
    // name "serv_id", in the decoder's answer within the service name.
    const size_t nameCut =
        std::string(
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<read>\n"
            "<decoder num=\"1\">\n<serv_name>Das ")
            .size();
    struct Case {
        const char* name;
        unsigned char section;
        size_t blockSize;
        uint8_t refusal;
    };
    const Case cases[] = {
        {"stream info, card busy", kXmlStreamInfo, 128, 0x02},
        {"stream info, request damaged", kXmlStreamInfo, 128, 0x01},
        {"decoder", kXmlDecoder, nameCut, 0x02},
    };
    card->xml->sections["streaminfo 1"] = sim::XmlCard::StreamInfo(1, 2, {{28106, "Das Erste"}});
    card->xml->sections["decoder 1"] = decoder;
    const Dc d = DecoderRecordOf(CardData(kUnit, kSlot), 0);
    using L = StreamInfoLayout;
    std::vector<uint8_t> list(L::kServices + L::kServiceSize);
    XmlStreamInfoTarget = list;
    const uint8_t* service = list.data() + L::kServices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.SetText(Dc::kServiceName, Dc::kServiceNameWidth, "Old");
        d.SetServiceId(7);
        std::fill(list.begin(), list.end(), 0x5A);
        card->xml->blockSize = c.blockSize;
        card->xml->answersBeforeRefusal = 1;
        card->xml->refuseBlocks = 1;
        card->xml->refusal = c.refusal;
        headEnd.ClearReceived();
        host.Expect("Communication error!", IDOK);
        ASSERT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, c.section, 1), kXmlExchangeFailed);
        EXPECT_EQ(host.Prompts().back().text, "The received configuration table is invalid?");
        EXPECT_EQ(SentBlocks().size(), 2u);  // the document, the refused continuation
        EXPECT_EQ(d.Text(Dc::kServiceName, Dc::kServiceNameWidth), "Old");
        EXPECT_EQ(d.ServiceId(), 7);
        EXPECT_EQ(list, std::vector<uint8_t>(list.size(), 0x5A));
        host.VerifyAllUsed();

        // The next read gets the whole answer.
        EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, c.section, 1), kXmlExchangeDone);
        if (c.section == kXmlDecoder) {
            EXPECT_EQ(d.Text(Dc::kServiceName, Dc::kServiceNameWidth), "Das Erste");
            EXPECT_EQ(d.ServiceId(), 28106);
        } else {
            EXPECT_EQ(GetText(service + L::kName, L::kNameWidth), "Das Erste");
            EXPECT_EQ(GetU16(service + L::kServiceId), 28106);
        }
    }
    XmlStreamInfoTarget = {};
}

// A complete answer whose text stops parsing part-way holds only the elements before the
// stop, and one with an element left open holds the rest inside that element; either way the
// rest would read as absent and be stored as zeros. The read fails before any of it reaches
// the card's records.
TEST_F(XmlExchangeTest, AnAnswerThatDoesNotParseCleanlyFailsTheRead) {
    struct Case {
        const char* name;
        const char* tpName;  // the line of the transponder name
    };
    const Case cases[] = {
        {"character reference above 255", "<tp_name>M&#x2013;TV</tp_name>"},
        {"bare ampersand", "<tp_name>A & B</tp_name>"},
        {"end tag missing", "<tp_name>MTV"},
    };
    CardRecord& r = Card(kUnit, kSlot);
    CardDataArea& area = CardData(kUnit, kSlot);
    r.SetName(0, "Old");
    r.SetInputFrequency(0, 0x1234);
    r.SetTransportStreamId(0, 77);
    const std::vector<uint8_t> record(r.bytes, r.bytes + CardRecord::kSize);
    const std::vector<uint8_t> data(area.bytes, area.bytes + CardDataArea::kSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(record.begin(), record.end(), r.bytes);
        std::copy(data.begin(), data.end(), area.bytes);
        host.ClearPrompts();
        card->xml->sections["input 1"] = std::string("<in_on>on</in_on>\n") + c.tpName +
                                         "\n<freq>1174</freq>\n<symrate>27500</symrate>\n"
                                         "<ts_id>1001</ts_id>\n";
        host.Expect("Communication error!", IDOK);
        EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeFailed);
        EXPECT_EQ(host.PromptTexts(),
                  std::vector<std::string>{"The received configuration table is invalid?"});
        EXPECT_EQ(r.NameText(0), "Old");
        EXPECT_EQ(r.InputFrequency(0), 0x1234);
        EXPECT_EQ(r.TransportStreamId(0), 77);
        EXPECT_EQ(std::vector<uint8_t>(r.bytes, r.bytes + CardRecord::kSize), record);
        EXPECT_EQ(std::vector<uint8_t>(area.bytes, area.bytes + CardDataArea::kSize), data);
        host.VerifyAllUsed();
    }
}

// One character in a block of its own is document text, also where it ends the answer.
TEST_F(XmlExchangeTest, OneCharacterAnswerBlocksAreText) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<read>\n"
        "<input num=\"1\">\n<tp_name>New</tp_name>\n</input>\n</read>";
    const size_t root = text.find("<read>") + 6;
    const std::vector<std::vector<std::string>> splits = {
        {text.substr(0, text.size() - 1), ">"},
        {text.substr(0, root), "\n", text.substr(root + 1)},
        {text.substr(0, root), "\n", text.substr(root + 1, text.size() - root - 2), ">"},
    };
    for (const auto& blocks : splits) {
        SCOPED_TRACE(blocks.size());
        Card(kUnit, kSlot).SetName(0, "Old");
        for (const std::string& b : blocks) {
            // The answer's data: the card number, then the sealed block without its length.
            std::vector<uint8_t> data =
                sim::XmlCard::Seal(std::vector<uint8_t>(b.begin(), b.end()));
            data[0] = kSlot + 1;
            headEnd.Inject(sim::Fault::Raw(sim::HeadEnd::Frame(5, 0x05, 0, data)));
        }
        EXPECT_EQ(XmlExchange(nullptr, kUnit, kSlot, 0, kXmlInput, 1), kXmlExchangeDone);
        EXPECT_EQ(Card(kUnit, kSlot).NameText(0), "New");
        headEnd.ClearFaults();
    }
}

TEST_F(XmlExchangeTest, WholeCardWrittenAndReadBack) {
    CardRecord& r = Card(kUnit, kSlot);
    CardDataArea& area = CardData(kUnit, kSlot);
    r.SetName(0, "Hot & Bird");
    r.Flags(0) = r.Flags(1) = 0x40;  // no RF filter on type 200
    r.SetInputFrequency(1, 0x1185);
    r.SetOutputFrequency(0, 0x4712);
    OutputRecordOf(area, 3).SetCarrierLevel(1, -131);
    OutputRecordOf(area, 1).AudioMode() = 3;
    const Dc d = DecoderRecordOf(area, 3);
    d.SetText(Dc::kOsdText, Dc::kOsdTextWidth, std::string(127, '<'));
    d.SetServiceId(4711);
    d.SetFlags(Dc::kPidMode | Dc::kOsdOn);
    for (int k = 0; k < 4; ++k)
        DecoderRecordOf(area, k).SetText(DecoderRecordOf(area, k).AudioLanguageOffset(1),
                                         Dc::kCodeWidth, "eng");

    // Building the project's copy leaves the service id alone.
    ASSERT_EQ(WriteXmlCardConfig(nullptr, nullptr, 0, kUnit, kSlot, 0), 0);
    EXPECT_EQ(d.ServiceId(), 4711);
    const XmlTableBuffer& table = Project().xmlTable;
    const std::string saved(reinterpret_cast<const char*>(table.data),
                            static_cast<size_t>(table.length));
    EXPECT_NE(saved.find("<decoder num=\"4\">"), std::string::npos);
    EXPECT_EQ(saved.find("<cam "), std::string::npos);

    Window owner;
    ProgressBar bar(owner, ControlTemplate{.id = 1, .kind = ControlKind::Progress});
    bar.SetRange(0, 100);
    bar.SetStep(1);
    ASSERT_EQ(WriteXmlCardConfig(nullptr, &bar, 80, kUnit, kSlot, 1), 0);
    EXPECT_EQ(bar.GetPos(), 11);  // twelve sections, stepped after all but the last
    EXPECT_EQ(d.ServiceId(), 0);  // programming a PID-mode decoder clears it
    EXPECT_EQ(card->xml->documents.size(), 12u);
    EXPECT_EQ(headEnd.Received().front()[4], 0xE6);

    const std::vector<uint8_t> record(r.bytes, r.bytes + CardRecord::kSize);
    const std::vector<uint8_t> settings(area.bytes + CardDataArea::PartRecordOffset(0),
                                        area.bytes + CardDataArea::DecoderRecordOffset(4));
    std::memset(r.bytes + 27, 0, CardRecord::kSize - 27);
    std::memset(area.bytes + CardDataArea::PartRecordOffset(0), 0, settings.size());
    ASSERT_EQ(ReadXmlCardConfig(nullptr, kSlot, kUnit, nullptr, 80), 0);
    EXPECT_EQ(r.NameText(0), "Hot & Bird");
    EXPECT_EQ(OutputRecordOf(area, 3).CarrierLevel(1), -131);
    EXPECT_EQ(OutputRecordOf(area, 1).AudioMode(), 3);
    EXPECT_EQ(d.Text(Dc::kOsdText, Dc::kOsdTextWidth), std::string(127, '<'));
    EXPECT_EQ(std::vector<uint8_t>(area.bytes + CardDataArea::PartRecordOffset(0),
                                   area.bytes + CardDataArea::DecoderRecordOffset(4)),
              settings);
    EXPECT_EQ(std::vector<uint8_t>(r.bytes, r.bytes + CardRecord::kSize), record);
}

TEST_F(XmlExchangeTest, WholeCardSequenceKeepsTheCardIdentification) {
    card->hardware = 7;
    card->firmware = 0x42;
    Project().unitInfo[kUnit].cards[kSlot].Clear();
    ASSERT_EQ(ReadXmlCardConfig(nullptr, kSlot, kUnit, nullptr, 80), 0);
    CardIdentEntry& ident = Project().unitInfo[kUnit].cards[kSlot];
    EXPECT_EQ(ident.InstalledType(), 200);
    EXPECT_EQ(ident.HardwareVersion(), 7);
    EXPECT_EQ(ident.SoftwareVersion(), 0x42);
}

TEST_F(XmlExchangeTest, WholeCardStopsAtTheFirstFailure) {
    card->xml->refuseBlocks = 1;
    host.Expect("Card answer != 0x00", IDNO);
    EXPECT_EQ(WriteXmlCardConfig(nullptr, nullptr, 0, kUnit, kSlot, 1), 255);
    EXPECT_TRUE(card->xml->documents.empty());
    // The bus is back at its usual speed, the unit listening at it.
    EXPECT_EQ(BusBaudRate, 19200);
    EXPECT_EQ(headEnd.UnitAt(5)->speedCode, 0);

    Card(kUnit, kSlot).Type() = 150;  // not an XML card: nothing to do
    EXPECT_EQ(ReadXmlCardConfig(nullptr, kSlot, kUnit, nullptr, 80), 0);

    // Types 202-205 have two outputs and send their CAM sections.
    Card(kUnit, kSlot).Type() = 203;
    headEnd.ClearReceived();
    ASSERT_EQ(WriteXmlCardConfig(nullptr, nullptr, 0, kUnit, kSlot, 1), 0);
    ASSERT_EQ(card->xml->documents.size(), 8u);
    EXPECT_NE(card->xml->documents.back().find("<cam num=\"2\">"), std::string::npos);

    // Every section went through, but the bus stays at the raised speed: the run failed.
    // (A unit telegram: byte 6 is the speed code, 0 for 19200 baud.)
    headEnd.Inject(sim::Fault::On(0xF1, 0, sim::Fault::Status(0x07)));
    host.Expect("Communication error! (0x07)", IDNO);
    EXPECT_EQ(ReadXmlCardConfig(nullptr, kSlot, kUnit, nullptr, 80), 255);
    EXPECT_EQ(headEnd.Received().back()[4], 0xF1);
}

}  // namespace
}  // namespace koprana
