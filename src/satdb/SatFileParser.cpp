#include "satdb/SatFileParser.h"

#include <cstring>

namespace koprana {

namespace {

constexpr size_t kFixedField = 5;

// Reads the lines of a file one at a time. A line ends with CR LF; the last line of a file
// may lack it, which only section lines may do.
class LineCursor {
public:
    explicit LineCursor(std::span<const uint8_t> bytes)
        : data_(reinterpret_cast<const char*>(bytes.data())), size_(bytes.size()) {
        FindLine();
    }

    bool AtEnd() const { return pos_ >= size_; }
    // The next line without its line end; `complete` tells whether CR LF followed it.
    std::string_view Peek(bool& complete) const {
        complete = complete_;
        return std::string_view(data_ + pos_, textEnd_ - pos_);
    }
    void Next() {
        pos_ = next_;
        FindLine();
    }

private:
    void FindLine() {
        const void* lf = pos_ < size_ ? std::memchr(data_ + pos_, '\n', size_ - pos_) : nullptr;
        const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data_) : size_;
        complete_ = lf != nullptr && end > pos_ && data_[end - 1] == '\r';
        textEnd_ = complete_ ? end - 1 : end;
        next_ = lf ? end + 1 : size_;
    }

    const char* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t textEnd_ = 0, next_ = 0;
    bool complete_ = false;
};

// The fields of one line, taken in order.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : line_(line) {}
    bool ok = true;

    // A field that ends at the next '#'.
    std::string_view UpToSeparator() {
        const size_t hash = line_.find('#', pos_);
        if (hash == std::string_view::npos) return Fail();
        std::string_view f = line_.substr(pos_, hash - pos_);
        pos_ = hash + 1;
        return f;
    }
    // The last field: the rest of the line, which must hold no further separator.
    std::string_view Rest() {
        std::string_view f = line_.substr(pos_);
        if (f.find('#') != std::string_view::npos) return Fail();
        pos_ = line_.size();
        return f;
    }
    // A one-byte field.
    uint8_t Byte() {
        if (pos_ >= line_.size()) {
            ok = false;
            return 0;
        }
        return static_cast<uint8_t>(line_[pos_++]);
    }
    // A five-byte field, up to its first NUL.
    std::string_view Fixed() {
        if (pos_ > line_.size() || line_.size() - pos_ < kFixedField) return Fail();
        std::string_view f = line_.substr(pos_, kFixedField);
        pos_ += kFixedField;
        const size_t nul = f.find('\0');
        return nul == std::string_view::npos ? f : f.substr(0, nul);
    }
    void Separator() {
        if (pos_ >= line_.size() || line_[pos_] != '#') {
            Fail();  // a line cut short: nothing behind it is read
            return;
        }
        ++pos_;
    }
    bool AtEnd() const { return pos_ >= line_.size(); }

private:
    std::string_view Fail() {
        ok = false;
        pos_ = line_.size();
        return {};
    }
    std::string_view line_;
    size_t pos_ = 0;
};

bool ParseAnalogLine(std::string_view text, SatFileLine& line) {
    FieldCursor f(text);
    f.Byte();  // 'A'
    f.Separator();
    line.kind = SatFileLine::kAnalog;
    line.name = f.UpToSeparator();
    line.letter = f.Byte();
    f.Separator();
    line.frequency = f.Fixed();
    f.Separator();
    line.soundCarrier1 = f.Fixed();
    f.Separator();
    line.soundCarrier2 = f.Fixed();
    f.Separator();
    line.audioMode = f.Byte();
    f.Separator();
    line.audioBandwidth = f.Byte();
    f.Separator();
    line.deemphasis = f.Byte();
    return f.ok && f.AtEnd();
}

bool ParsePacketLine(std::string_view text, SatFileLine::Kind kind, SatFileLine& line) {
    FieldCursor f(text);
    f.Byte();  // 'D' or '2'
    f.Separator();
    line.kind = kind;
    line.name = f.UpToSeparator();
    line.letter = f.Byte();
    f.Separator();
    line.frequency = f.Fixed();
    f.Separator();
    line.transportStreamId = f.UpToSeparator();
    line.originalNetworkId = f.UpToSeparator();
    line.symbolRate = f.Fixed();
    f.Separator();
    line.viterbi = f.UpToSeparator();
    for (size_t i = 0; i + 1 < line.programs.size(); ++i) line.programs[i] = f.UpToSeparator();
    line.programs.back() = f.Rest();
    return f.ok;
}

// The program lines of one section: every line that begins with `mark`. Returns false on a
// malformed or cut line.
bool ParseSection(LineCursor& in, char mark, SatFileLine::Kind kind,
                  std::vector<SatFileLine>& lines) {
    while (!in.AtEnd()) {
        bool complete = false;
        const std::string_view text = in.Peek(complete);
        if (text.empty() || text[0] != mark) return true;
        if (!complete) return false;
        SatFileLine line;
        const bool ok = kind == SatFileLine::kAnalog ? ParseAnalogLine(text, line)
                                                     : ParsePacketLine(text, kind, line);
        if (!ok) return false;
        lines.push_back(line);
        in.Next();
    }
    return true;
}

// Takes the next line when it is `expected`.
bool TakeLine(LineCursor& in, std::string_view expected) {
    if (in.AtEnd()) return false;
    bool complete = false;
    if (in.Peek(complete) != expected) return false;
    in.Next();
    return true;
}

// Whether the next line is the last one and lacks its line end.
bool EndsCut(const LineCursor& in) {
    bool complete = false;
    return !in.AtEnd() && (in.Peek(complete), !complete);
}

// Whether a line with anything but blanks follows: reading ends at the first line out of
// its place, and what follows it is not in the tables.
bool ContentLeft(LineCursor in) {
    for (; !in.AtEnd(); in.Next()) {
        bool complete = false;
        if (in.Peek(complete).find_first_not_of(" \t") != std::string_view::npos) return true;
    }
    return false;
}

int Parse(std::span<const uint8_t> bytes, std::vector<SatFileLine>& lines, bool& left) {
    LineCursor in(bytes);
    bool complete = false;
    const std::string_view header = in.AtEnd() ? std::string_view() : in.Peek(complete);
    if (header != kSatFileHeader && header != kSatFileOldHeader) return kSatParseBadHeader;
    in.Next();
    if (!TakeLine(in, kSatAnalogSection)) return kSatParseBadSection;
    if (!ParseSection(in, 'A', SatFileLine::kAnalog, lines)) return kSatParseBadLine;
    if (!TakeLine(in, kSatDigitalSection)) return kSatParseBadSection;
    if (!ParseSection(in, 'D', SatFileLine::kDvbS, lines)) return kSatParseBadLine;
    // Older files end here; complete lines other than the DVB-S2 section are not part of
    // the database, but a file that stops inside a line was cut.
    if (TakeLine(in, kSatDvbS2Section) && !ParseSection(in, '2', SatFileLine::kDvbS2, lines))
        return kSatParseBadLine;
    if (EndsCut(in)) return kSatParseBadLine;
    left = ContentLeft(in);
    return kSatParseOk;
}

}  // namespace

int ParseSatFile(std::span<const uint8_t> bytes, std::vector<SatFileLine>& lines, bool* linesLeft) {
    lines.clear();
    bool left = false;
    // No program line is shorter than this: room for all of them without a second pass.
    constexpr size_t kShortestLine = 24;
    lines.reserve(bytes.size() / kShortestLine + 1);
    const int result = Parse(bytes, lines, left);
    if (result != kSatParseOk) lines.clear();
    if (linesLeft) *linesLeft = left;
    return result;
}

int LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // A '+' in front is read past, as the checks of the typed numbers read it.
    if (i < text.size() && text[i] == '+') ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 100000000) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace koprana
