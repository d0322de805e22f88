/*
 * Prepares one card in the program's global tables and turns it into XML text. SetUp and TearDown
 * clear the card, FillFullCard sets its values, and Section or WriteDocument runs XmlRequestWriter
 * over it. The short accessors all reach the same stored card, so a test can change single values
 * after filling and before writing. WellFormed is separate and hands a finished document to
 * xmllint.
 */
#pragma once

// A transcoder card in slot 2 of unit 1 with every XML setting filled, for the writer,
// parser and exchange tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "project/BcdText.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/XmlRequestWriter.h"
#include "project/XmlWords.h"

namespace koprana {

class XmlCardTest : public ::testing::Test {
protected:
    static constexpr int kUnit = 1, kSlot = 2;

    void SetUp() override { ClearCard(); }
    void TearDown() override { ClearCard(); }

    // The tables outlive a test, so clearing runs before it, against leftovers, and after it, so
    // that nothing is passed on. The status is cleared for the whole unit, not just for this slot.
    static void ClearCard() {
        Card(kUnit, kSlot).Clear();
        CardData(kUnit, kSlot).Clear();
        Project().cardStatus[kUnit].Clear();
    }

    CardRecord& R() { return Card(kUnit, kSlot); }
    CardDataArea& A() { return CardData(kUnit, kSlot); }
    // The record is returned by value but works as a view: FillFullCard sets fields through const
    // copies and the values land in the card's data area.
    QuadTcDecoderRecord D(int k) { return DecoderRecordOf(A(), k); }
    QuadTcOutputRecord P(int k) { return OutputRecordOf(A(), k); }

    // One section as a document of its own.
    std::string Section(int write, int section, int part) {
        std::vector<char> buf(kXmlTransferBufferSize);
        // Writes from position 0, and the final 1 marks this piece as the document's last.
        const int n = XmlRequestWriter(0, kUnit, kSlot, static_cast<unsigned char>(write),
                                       static_cast<unsigned char>(section),
                                       static_cast<unsigned char>(part), buf, 1);
        EXPECT_GT(n, 0);
        // A negative result cast to size_t would become a huge length, so a failure gives an empty
        // text instead.
        return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
    }

    // A write document of the given (section, part) pairs in order; empty when it doesn't fit.
    template <size_t N>
    std::string WriteDocument(const int (&pairs)[N][2]) {
        std::vector<char> buf(kXmlTransferBufferSize);
        int n = 0;
        // n is both the position to write at and the result: each call continues where the last
        // one ended, and a negative value stops the loop. Only the last pair closes the document.
        for (size_t i = 0; i < N && n >= 0; ++i)
            n = XmlRequestWriter(n, kUnit, kSlot, 1, static_cast<unsigned char>(pairs[i][0]),
                                 static_cast<unsigned char>(pairs[i][1]), buf, i + 1 == N);
        return std::string(buf.data(), n > 0 ? static_cast<size_t>(n) : 0);
    }

    // Fills every setting that the documents carry, with texts at their full length.
    void FillFullCard(int type) {
        using Dc = QuadTcDecoderRecord;
        R().Type() = static_cast<uint8_t>(type);
        // The card record holds channels 0 and 1; channels 2 and 3 live in the data area and are
        // filled further down. The names contain &, angle brackets and quotes, which need escaping
        // in XML, and 0xE9, which is not ASCII.
        for (int ch = 0; ch < 2; ++ch) {
            R().SetName(ch, ch == 0 ? "Astra & <Hot Bird> 1" : "Transponder \"B\" \xE9t\xE9");
            R().SetLabel(ch, ch == 0 ? "S 21" : "K 5'");
            R().SetInputFrequency(ch, NumberToBcd(ch == 0 ? 1234 : 2079));
            R().SetInputSymbolRate(ch, NumberToBcd(ch == 0 ? 2750 : 2200));
            R().SetOutputFrequency(ch, NumberToBcd(ch == 0 ? 4712 : 8623));
            R().SatInput(ch) = static_cast<uint8_t>(ch == 0 ? 3 : 15);
            R().SetTransportStreamId(ch, static_cast<uint16_t>(1077 + ch));
            // Gives 0xFFFF and 0xFFFE, the top of the 16-bit range.
            R().SetOriginalNetworkId(ch, static_cast<uint16_t>(0xFFFF - ch));
            // Type 200 has no RF filter: the filter-off bit stays set.
            R().Flags(ch) = static_cast<uint8_t>(ch == 0 ? 0x40 : 0x50);
        }
        // The four levels include both ends of a byte, 0 and 255.
        R().bytes[kQuadTcRfLevelOffsets[0]] = 7;
        R().bytes[kQuadTcRfLevelOffsets[1]] = 0;
        R().bytes[kQuadTcRfLevelOffsets[2]] = 12;
        R().bytes[kQuadTcRfLevelOffsets[3]] = 255;
        for (int k = 0; k < 4; ++k) {
            // Three values share the word: k from bit 8, k % 3 from bit 2 and the lowest bit of k
            // in bit 0. For k = 2 that is 0x200 + 0x08 + 0 = 0x208.
            A().SetInputFlags(k, static_cast<uint16_t>(((k & 3) << 8) | ((k % 3) << 2) | (k & 1)));
            const size_t rec = CardDataArea::InputRecordOffset(k);
            A().SetU16(rec + CardDataArea::kInputRecordCode, static_cast<uint16_t>(k + 17));
            if (k >= 2) {
                A().SetInputName(k, k == 2 ? "Eutelsat 'Ten' 12345" : "Input > four");
                A().SetU16(CardDataArea::InputTuningOffset(k), NumberToBcd(1100 + k));
                A().SetU16(CardDataArea::InputTuningOffset(k) + 2, NumberToBcd(3000 + k));
                A().SetU16(rec + CardDataArea::kInputRecordTsId, static_cast<uint16_t>(k * 100));
                A().SetU16(rec + CardDataArea::kInputRecordOnId, static_cast<uint16_t>(k * 7));
                A().SetOutputFlags(k, k == 2 ? 1 : 0);
                A().SetText(CardDataArea::OutputLabelOffset(k), 5, k == 2 ? "K 12" : "S 41");
            }
            const QuadTcOutputRecord p = P(k);
            // Outputs 0 and 1 get 0 here, as their frequencies were set in the card record; 2 and
            // 3 get 1756 and 1757.
            p.SetFrequency(NumberToBcd(k >= 2 ? 1754 + k : 0));
            p.Norm() = static_cast<uint8_t>(k & 1);
            // Gives 4, 3, 6 and 7 for k from 0 to 3, and the next line replaces the 7 with 2.
            p.AudioMode() = static_cast<uint8_t>(k == 1 ? 3 : k + 4);  // 4, 3, 6, 7 -> 0 below
            if (k == 3) p.AudioMode() = 2;
            p.Deviation(0) = 26;
            p.Deviation(1) = static_cast<uint8_t>(k);
            p.SoundStandard() = static_cast<uint8_t>(k + 1);
            p.SetCarrierFrequency(0, 5.5);
            // 5.7421875 is 5 + 95/128, which a double holds exactly, so the value itself brings no
            // rounding.
            p.SetCarrierFrequency(1, 5.7421875 + k);
            p.SetCarrierLevel(0, 41);
            p.SetCarrierLevel(1, -131);

            const Dc d = D(k);
            // Only decoder 2 runs in PID mode, with service id 0; the others name their service by
            // id, 28006, 28007 and 28009.
            const bool pid = k == 2;
            // 0x3F sets six neighbouring bits, one for each test line filled below. The input is
            // stored as k + 1, so 1 to 4, and the CAM value runs 0, 1, 2, 0.
            d.SetFlags(Dc::kVpsOn | Dc::kTeletextOn | (0x3Fu << Dc::kTestLineBit) | Dc::kOsdOn |
                       Dc::kOsdTimer | Dc::kErrorTextOn | (pid ? Dc::kPidMode : 0) |
                       (static_cast<uint32_t>(k + 1) << Dc::kInputShift) |
                       (static_cast<uint32_t>(k % 3) << Dc::kCamShift));
            d.SetU16(Dc::kCni, 0xFDC1);
            d.WssMode() = static_cast<uint8_t>(k + 1);
            for (int t = 0; t < 6; ++t) d.SetTestLine(t, static_cast<uint16_t>(17 + t));
            d.SetServiceId(pid ? 0 : static_cast<uint16_t>(28006 + k));
            // PIDs have 13 bits and 0x1FFF marks null packets, so this is the highest one usable
            // for a stream.
            d.SetU16(Dc::kVideoPid, 0x1FFE);
            d.SetU16(d.AudioPidOffset(0), 0x0102);
            d.SetU16(d.AudioPidOffset(1), 0x0103);
            d.SetU16(Dc::kPcrPid, 0x0101);
            d.SetU16(Dc::kTeletextPid, 0x0104);
            d.SetText(Dc::kVideoType, Dc::kVideoTypeWidth, "h264");
            d.SetText(Dc::kServiceName, Dc::kServiceNameWidth, "R&B <TV> \"L'\xE9t\xE9\" \x80!!");
            d.SetText(d.AudioLanguageOffset(0), Dc::kCodeWidth, "deu");
            d.SetText(d.AudioTypeOffset(0), Dc::kCodeWidth, "mpg");
            d.SetText(d.AudioPidTypeOffset(0), Dc::kCodeWidth, pid ? "ac3" : "mpg");
            // Decoder 3 gets a language code of three blanks, which fills the field without naming
            // a language.
            d.SetText(d.AudioLanguageOffset(1), Dc::kCodeWidth, k == 3 ? "   " : "eng");
            d.SetText(d.AudioTypeOffset(1), Dc::kCodeWidth, "aac");
            d.SetText(d.AudioPidTypeOffset(1), Dc::kCodeWidth, "aac");
            d.SetText(Dc::kSubtitleLanguage, Dc::kCodeWidth, "fra");
            std::string osd;
            while (osd.size() < 127) osd += "<&>\"' \xE4\xF6\xFC \x80 ";
            // Eleven rounds of the 12-character pattern make 132, cut here to 127.
            osd.resize(127);
            d.SetText(Dc::kOsdText, Dc::kOsdTextWidth, osd);
            // An & can't stand bare in XML text. Written as &amp; each takes five characters, so
            // these 127 grow to 635, far beyond the width of the field.
            std::string error(127, '&');
            d.SetText(Dc::kErrorText, Dc::kOsdTextWidth, error);
            d.U8(Dc::kDirection) = 1;
            d.U8(Dc::kPosition) = static_cast<uint8_t>(k);
            d.U8(Dc::kSpeed) = 15;
            for (int c = 0; c < 3; ++c) {
                // Each decoder gets its own set: for k = 3 the colours are 6, 7, 8 and the
                // transparencies 3, 4, 0.
                d.ColourIndex(c) = static_cast<uint8_t>(c + 2 * k);
                d.TransparencyIndex(c) = static_cast<uint8_t>((c + k) % 5);
            }
            d.U8(Dc::kBorderThickness) = 10;
            d.SetU16(Dc::kErrorTime, 60);
            d.SetU16(Dc::kPeriod, 15);
            d.SetU16(Dc::kDuration, 3);
            // The span runs from 1 December 2024, 07:05, to 31 January 2025, 23:59. It crosses a
            // year's end, so the end month is lower than the start month, and it mixes one-digit
            // and two-digit values.
            d.U8(Dc::kStart + Dc::kDay) = 1;
            d.U8(Dc::kStart + Dc::kMonth) = 12;
            d.SetU16(Dc::kStart + Dc::kYear, 2024);
            d.U8(Dc::kStart + Dc::kHour) = 7;
            d.U8(Dc::kStart + Dc::kMinute) = 5;
            d.U8(Dc::kEnd + Dc::kDay) = 31;
            d.U8(Dc::kEnd + Dc::kMonth) = 1;
            d.SetU16(Dc::kEnd + Dc::kYear, 2025);
            d.U8(Dc::kEnd + Dc::kHour) = 23;
            d.U8(Dc::kEnd + Dc::kMinute) = 59;
        }
        // The clock source belongs to the card, not to a decoder, so it is set once outside the
        // loop.
        OsdClockSource(A()) = 3;
        // Audio mode 7 cannot be written (it reads back as mono).
        P(2).AudioMode() = 6;
    }
};

// Whether xmllint accepts the text as a well-formed document; skips when it is not installed.
inline bool WellFormed(const std::string& document, std::string& why) {
    // Without xmllint the result is true, and only the text in why tells a skipped check from a
    // passed one.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        why = "xmllint missing";
        return true;
    }
    char path[] = "/tmp/koprana-xml-XXXXXX";
    // mkstemp creates the file and completes path in place. The descriptor is closed at once
    // because the stream below opens the file by name.
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    {
        // The stream lives in its own block so that it is flushed and closed before xmllint reads
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << document;
    }
    // popen passes on standard output only, so the error messages are redirected into it to reach
    // why.
    const std::string command = std::string("xmllint --noout ") + path + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    char line[256];
    while (p && fgets(line, sizeof line, p)) why += line;
    // The status is 0 only if xmllint ran and accepted the document; a failed popen gives -1 and
    // counts as not well-formed.
    const int rc = p ? pclose(p) : -1;
    std::remove(path);
    return rc == 0;
}

}  // namespace koprana
