/*
 * Finds the newest cross-reference section through the end of the source and follows /Prev from
 * there to older ones, gathering entries in use, runs of free entries and trailer positions into
 * one chain. A section is either a classic table, read line by line, or a cross-reference stream,
 * read as binary rows; both ways end in AddEntry, which applies the limits and sorts free from
 * used. One header offset, chosen before the first section is read, shifts the section offsets
 * that follow. A ChainReader serves a single Read, which moves the collected chain out of it.
 */
#include "document/xref/XRefReader.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "base/ByteReader.h"
#include "base/Checked.h"
#include "base/Limits.h"
#include "document/xref/FileSyntax.h"
#include "objects/Objects.h"
#include "objects/Stream.h"

namespace PDF::DOM {
namespace {

// Only this many bytes at the end of the source are searched for "startxref"; in a larger source,
// a keyword that begins before them is not found.
constexpr size_t kStartXRefWindow = 65536;
constexpr size_t kHeaderWindow = 1024;
/// The generation that marks object 0 as the head of the free list.
constexpr uint32_t kFreeListGeneration = 65535;
/// A line of a table in its fixed form: ten digits, a space, five digits, a space, the keyword and two line-end bytes.
constexpr size_t kLineSize = 20;

// The size is tested first because a window at the end of the source may be shorter than a line,
// and the digit tests would then index past it. In "0000000017 00000 n" the offset fills bytes 0
// to 9, the generation bytes 11 to 15, and the keyword is byte 17.
bool IsFixedLine(ByteSpan line) {
    const auto isDigits = [&](size_t from, size_t to) {
        return std::all_of(line.begin() + from, line.begin() + to, [](uint8_t byte) { return IsDigit(byte); });
    };
    // Line ends may be any control byte, or a byte outside ASCII.
    const auto isLineEnd = [](uint8_t byte) { return byte <= ' ' || byte >= 0x80; };
    return line.size() == kLineSize && isDigits(0, 10) && line[10] == ' ' && isDigits(11, 16) && line[16] == ' ' &&
           (line[17] == 'n' || line[17] == 'f') && isLineEnd(line[18]) && isLineEnd(line[19]);
}

// Nothing here guards against overflow: the callers pass ten digits at most, and 9999999999 fits
// easily. A blank or a sign within the field gives no value.
std::optional<uint64_t> ReadDigits(std::string_view digits) {
    uint64_t value = 0;
    for (const char digit : digits) {
        if (!IsDigit(digit)) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(digit - '0');
    }
    return value;
}

using FieldWidths = std::array<size_t, 3>;

// The result shrinks to what ReadAt delivered, so callers must check its size: near the end of the
// source it may be short or empty.
Bytes ReadWindow(Stream& source, uint64_t offset, size_t size) {
    Bytes window(size);
    window.resize(source.ReadAt(offset, window));
    return window;
}

// Anything but a number gives no offset. For /Prev that ends the chain normally, without marking
// it broken.
std::optional<uint64_t> DirectOffset(IObject* value) {
    const CPDFNumber* number = As<CPDFNumber>(static_cast<CPDFObject*>(value));
    if (!number) return std::nullopt;
    return SaturatedCast<uint64_t>(static_cast<double>(number->GetInt64()));
}

// Fields are big-endian: the bytes 01 and 0A give 1 * 256 + 10 = 266. A field of width 0 takes up
// no bytes in the row and yields the fallback instead.
uint64_t ReadField(ByteReader& row, size_t width, uint64_t fallback) {
    uint64_t value = width == 0 ? fallback : 0;
    for (const uint8_t byte : row.Take(width)) {
        value = value << 8 | byte;
    }
    return value;
}

// Widths that are all zero are refused because ReadXRefStreamEntries divides by their sum. The
// upper limit bounds how many bytes ReadField shifts into one value.
std::optional<FieldWidths> ReadFieldWidths(const CPDFDictionary& dictionary) {
    const CPDFArray* array = dictionary.GetArray("W");
    FieldWidths widths{};
    if (!array || array->GetCount() < widths.size()) return std::nullopt;
    for (size_t field = 0; field < widths.size(); ++field) {
        widths[field] = SaturatedCast<size_t>(array->GetNumberOr(field));
        if (widths[field] > limits::kXRefFieldWidth) return std::nullopt;
    }
    if (widths == FieldWidths{}) return std::nullopt;
    return widths;
}

// Both budgets only shrink, and neither raises an error. Once m_entriesLeft is 0, further entries
// in use are dropped; once m_bytesLeft is 0, the next section counts as Missing.
class ChainReader {
public:
    ChainReader(Stream& source, Parser& parser, IObjectFactory& factory)
        : m_source(source),
          m_parser(parser),
          m_factory(factory),
          m_size(source.GetSize()),
          m_entriesLeft(std::min<uint64_t>(m_size, limits::kXRefEntries)),
          m_bytesLeft(m_size * limits::kSourceRereads) {}

    XRefChain Read();

private:
    // Missing ends the walk but keeps the sections read so far and marks the chain broken. Damaged
    // discards them all, and the caller gets an empty chain.
    enum class Outcome { Read, Missing, Damaged };

    uint64_t ChooseHeaderOffset(uint64_t start);
    Outcome ReadSection(uint64_t offset, XRefSection& section, std::optional<uint64_t>& previous);
    bool ReadXRefSection(XRefSection& section);
    bool ReadXRefSubsection(XRefSection& section, uint64_t first, uint64_t count);
    bool HasFixedLines(uint64_t count);
    bool ReadFixedLines(XRefSection& section, uint64_t first, uint64_t count);
    void AddLine(XRefSection& section, uint64_t& first, uint64_t index, int keyword, uint64_t position,
                 uint32_t generation);
    CPDFStream* ParseStream(uint64_t& dictionaryPosition);
    void ReadXRefStream(XRefSection& section, CPDFStream& stream);
    void ReadXRefStreamEntries(XRefSection& section, ByteReader& rows, const FieldWidths& widths, uint64_t first,
                               uint64_t count);
    void AddEntry(XRefSection& section, EntryKind kind, uint64_t number, uint64_t position, uint32_t generation);
    void Spend(uint64_t bytes) { m_bytesLeft -= std::min(m_bytesLeft, bytes); }

    Stream& m_source;
    Parser& m_parser;
    IObjectFactory& m_factory;
    const uint64_t m_size;
    /// No honest file has more objects than bytes.
    uint64_t m_entriesLeft;
    /// Sections may overlap, or share one /XRefStm, and would then take quadratic time.
    uint64_t m_bytesLeft;
    XRefChain m_chain;
};

XRefChain ChainReader::Read() {
    std::optional<uint64_t> offset = FindStartXRef(m_source);
    if (offset) m_chain.headerOffset = ChooseHeaderOffset(*offset);

    std::unordered_set<uint64_t> visited;
    while (offset) {
        XRefSection section;
        // An offset met before counts as Missing, so a /Prev cycle of 900, 400, 900 stops after
        // two sections. Otherwise ReadSection puts the section's own /Prev into offset, or empties
        // it, which ends the loop with nothing marked as broken.
        const Outcome outcome =
            visited.insert(*offset).second ? ReadSection(*offset, section, offset) : Outcome::Missing;
        if (outcome == Outcome::Damaged) return {};
        if (outcome == Outcome::Missing) {
            m_chain.isBroken = true;
            break;
        }
        // A large table would otherwise keep up to half as much again unused.
        section.entries.shrink_to_fit();
        section.freeRuns.shrink_to_fit();
        m_chain.sections.push_back(std::move(section));
    }
    return std::move(m_chain);
}

// A file with bytes before its header may count its offsets from either. Where the offset counted from the file's
// start shows the first byte of a table or an object, it is taken so; whatever else stands there says that offsets
// count from the header. A digit that only happens to stand there leads to no section, and the file is then scanned.
uint64_t ChainReader::ChooseHeaderOffset(uint64_t start) {
    // With 10 bytes before the header and a start of 500, a blank at byte 500 makes the result 10,
    // and the section is then read at 510. A start past the end of the source gives an empty
    // window and also falls back to the header's position.
    const Bytes first = ReadWindow(m_source, start, 1);
    const bool sectionMayBeThere = !first.empty() && (IsDigit(first[0]) || first[0] == 'x');
    return sectionMayBeThere ? 0 : FindHeaderOffset(m_source);
}

ChainReader::Outcome ChainReader::ReadSection(uint64_t offset, XRefSection& section,
                                              std::optional<uint64_t>& previous) {
    if (offset >= m_size || m_bytesLeft == 0) return Outcome::Missing;
    const uint64_t start = offset + m_chain.headerOffset;
    m_parser.SetPosition(start);

    // The byte is looked at without being consumed. An 'x' can only begin the keyword of a classic
    // table; whatever else stands here is tried as the object header of a cross-reference stream.
    if (m_parser.SkipBlanks() != 'x') {
        CPDFStream* stream = ParseStream(section.trailerPosition);
        Spend(m_parser.GetPosition() - start);
        if (!stream) return Outcome::Missing;
        ReadXRefStream(section, *stream);
        previous = DirectOffset(stream->GetDictionary().GetRaw("Prev"));
        return Outcome::Read;
    }

    // This has to come first, since it sets the trailer position from which the dictionary is read
    // next.
    if (!ReadXRefSection(section)) return Outcome::Damaged;
    const Dictionary trailer = ReadTrailerDictionary(m_parser, section.trailerPosition, m_factory);
    Spend(m_parser.GetPosition() - start);
    previous = DirectOffset(trailer.Get("Prev"));

    // The entries of the /XRefStm stream are appended after the table's own, so for an object in
    // both the table's entry holds. A number that the table lists as free is not among the
    // entries, and the stream can therefore still supply it. The stream's dictionary position is
    // dropped, because the section's trailer remains that of the table, and so does its /Prev.
    const std::optional<uint64_t> hybrid = DirectOffset(trailer.Get("XRefStm"));
    if (hybrid && *hybrid < m_size) {
        m_parser.SetPosition(*hybrid + m_chain.headerOffset);
        uint64_t unused = 0;
        if (CPDFStream* stream = ParseStream(unused)) ReadXRefStream(section, *stream);
        Spend(m_parser.GetPosition() - *hybrid);
    }
    return Outcome::Read;
}

bool ChainReader::ReadXRefSection(XRefSection& section) {
    m_parser.MoveBy(std::string_view("xref").size());
    // Subsections follow until the 't' of "trailer". At the end of the data, or at anything that
    // is not a number, the number tokens fail and the whole table counts as damaged.
    while (m_parser.SkipBlanks() != 't') {
        const std::optional<double> first = m_parser.ReadNumberToken();
        const std::optional<double> count = m_parser.ReadNumberToken();
        if (!first || !count) return false;
        if (!ReadXRefSubsection(section, SaturatedCast<uint32_t>(*first), SaturatedCast<uint32_t>(*count)))
            return false;
    }
    section.trailerPosition = m_parser.GetPosition() + std::string_view("trailer").size();
    return true;
}

bool ChainReader::ReadXRefSubsection(XRefSection& section, uint64_t first, uint64_t count) {
    m_parser.SkipBlanks();
    if (HasFixedLines(count)) return ReadFixedLines(section, first, count);
    for (uint64_t index = 0; index < count; ++index) {
        // A number that cannot be read becomes 0, and AddEntry files an entry at position 0 as
        // free. Only a wrong keyword makes the subsection fail.
        const auto position = SaturatedCast<uint64_t>(m_parser.ReadNumberToken().value_or(0));
        const auto generation = SaturatedCast<uint32_t>(m_parser.ReadNumberToken().value_or(0));
        m_parser.SkipBlanks();
        const int keyword = m_parser.ReadByte();
        if (keyword != 'n' && keyword != 'f') return false;
        // Some writers end their lines with bytes outside ASCII.
        while (m_parser.Peek() > 0x7F) {
            m_parser.ReadByte();
        }

        AddLine(section, first, index, keyword, position, generation);
    }
    return true;
}

// A table whose first and last lines have the fixed form of twenty bytes is read line by line in that form.
bool ChainReader::HasFixedLines(uint64_t count) {
    if (count == 0) return false;
    const uint64_t start = m_parser.GetPosition();
    // Counts are 32-bit: this cannot overflow.
    const uint64_t last = start + (count - 1) * kLineSize;
    return IsFixedLine(ReadWindow(m_source, start, kLineSize)) && IsFixedLine(ReadWindow(m_source, last, kLineSize));
}

// Only what stands in the number fields and the keyword is looked at. Lines that the data cuts short leave the rest
// of the subsection free.
bool ChainReader::ReadFixedLines(XRefSection& section, uint64_t first, uint64_t count) {
    constexpr uint64_t kLinesAtOnce = 4096;
    uint64_t position = m_parser.GetPosition();
    for (uint64_t index = 0; index < count;) {
        const uint64_t lines = std::min(count - index, kLinesAtOnce);
        const Bytes block = ReadWindow(m_source, position, static_cast<size_t>(lines * kLineSize));
        for (size_t at = 0; at + kLineSize <= block.size(); at += kLineSize, ++index) {
            const std::string_view line = AsText(block).substr(at, kLineSize);
            const std::optional<uint64_t> offset = ReadDigits(line.substr(0, 10));
            const std::optional<uint64_t> generation = ReadDigits(line.substr(11, 5));
            const char keyword = line[17];
            // The first and last lines alone were tested beforehand, so a bad line between them
            // shows up only here and fails the whole table.
            if (!offset || !generation || (keyword != 'n' && keyword != 'f')) return false;
            AddLine(section, first, index, keyword, *offset, static_cast<uint32_t>(*generation));
        }
        // Only whole lines count: a final block of 50 bytes holds two lines and moves the position
        // by 40. A block shorter than requested means that the source has ended.
        position += block.size() - block.size() % kLineSize;
        if (block.size() < lines * kLineSize) break;
    }
    // The windows were read straight from the source, so the parser still stands at the first line
    // and must be moved past the lines for the next subsection or the trailer.
    m_parser.SetPosition(position);
    return true;
}

void ChainReader::AddLine(XRefSection& section, uint64_t& first, uint64_t index, int keyword, uint64_t position,
                          uint32_t generation) {
    // Some writers number a table from 1 although it starts with object 0.
    const bool isFreeListHead = keyword == 'f' && position == 0 && generation == kFreeListGeneration;
    // `first` is the caller's variable, so the shift lasts for the rest of the subsection. If one
    // that claims to start at 1 opens with "0000000000 65535 f", that line becomes object 0 and
    // the next one object 1 rather than 2.
    if (index == 0 && first == 1 && isFreeListHead) first = 0;
    AddEntry(section, keyword == 'n' ? EntryKind::InFile : EntryKind::Free, first + index, position, generation);
}

// `dictionaryPosition` is written only when an object header was read. The result is null when
// there is no header or when the object is not a stream.
CPDFStream* ChainReader::ParseStream(uint64_t& dictionaryPosition) {
    if (!ReadObjectHeader(m_parser)) return nullptr;
    dictionaryPosition = m_parser.GetPosition();
    return As<CPDFStream>(static_cast<CPDFObject*>(m_parser.ParseObject(m_factory).release()));
}

void ChainReader::ReadXRefStream(XRefSection& section, CPDFStream& stream) {
    m_chain.hasStreams = true;
    const CPDFDictionary& dictionary = stream.GetDictionary();
    const std::optional<FieldWidths> widths = ReadFieldWidths(dictionary);
    // A stream with unusable widths or data adds no entries and marks the chain broken, yet
    // ReadSection still keeps the section for its trailer and goes on to its /Prev.
    const std::optional<DecodedData> data = widths ? stream.GetDecodedData() : std::nullopt;
    if (!data) {
        m_chain.isBroken = true;
        return;
    }

    ByteReader rows(data->GetBytes());
    if (const CPDFArray* index = dictionary.GetArray("Index")) {
        // All pairs draw on the same rows in turn. With /Index [0 2 10 1], the first two rows
        // describe objects 0 and 1, and the third describes object 10.
        for (size_t pair = 0; pair < index->GetCount(); pair += 2) {
            ReadXRefStreamEntries(section, rows, *widths, SaturatedCast<uint32_t>(index->GetNumberOr(pair)),
                                  SaturatedCast<uint32_t>(index->GetNumberOr(pair + 1)));
        }
    } else {
        ReadXRefStreamEntries(section, rows, *widths, 0, SaturatedCast<uint32_t>(dictionary.GetNumberOr("Size")));
    }
    stream.ClearData();
}

void ChainReader::ReadXRefStreamEntries(XRefSection& section, ByteReader& rows, const FieldWidths& widths,
                                        uint64_t first, uint64_t count) {
    // With widths of 1, 2 and 1 and 40 bytes left there are 10 rows. A count of 12 then reads
    // those 10 and marks the chain broken, while surplus rows are left for the next pair.
    const uint64_t rowsLeft = rows.Remaining() / (widths[0] + widths[1] + widths[2]);
    if (rowsLeft < count) m_chain.isBroken = true;
    for (uint64_t index = 0; index < std::min(count, rowsLeft); ++index) {
        const uint64_t type = ReadField(rows, widths[0], 1);
        const uint64_t position = ReadField(rows, widths[1], 0);
        const auto generation = static_cast<uint32_t>(ReadField(rows, widths[2], 0));
        // A row of any type other than 1 and 2 counts as free, so no value outside EntryKind is
        // ever cast to it.
        const EntryKind kind = type == 1 || type == 2 ? static_cast<EntryKind>(type) : EntryKind::Free;
        AddEntry(section, kind, first + index, position, generation);
    }
}

void ChainReader::AddEntry(XRefSection& section, EntryKind kind, uint64_t number, uint64_t position,
                           uint32_t generation) {
    if (number > limits::kObjectNumber) return;
    m_chain.highestObjectNumber = std::max(m_chain.highestObjectNumber, static_cast<uint32_t>(number));
    // Several writers list the numbers that they did not use as in use at offset 0.
    if (kind == EntryKind::Free || position == 0) {
        std::vector<XRefSection::FreeRun>& runs = section.freeRuns;
        // A run goes on for as long as no entry in use has been added since it began. One used,
        // two free and one used entry give a single run with `before` 1 and `count` 2.
        if (runs.empty() || runs.back().before != section.entries.size()) runs.push_back({section.entries.size()});
        ++runs.back().count;
    } else if (m_entriesLeft != 0) {
        --m_entriesLeft;
        section.entries.emplace_back(kind, static_cast<uint32_t>(number), position, generation);
    }
}

}  // namespace

std::optional<uint64_t> FindStartXRef(Stream& source) {
    constexpr std::string_view kKeyword = "startxref";
    const uint64_t size = source.GetSize();
    const auto windowSize = static_cast<size_t>(std::min<uint64_t>(size, kStartXRefWindow));
    const Bytes window = ReadWindow(source, size - windowSize, windowSize);
    // The search runs backwards because each update appends its own "startxref", and the last one
    // names the newest section.
    const size_t found = AsText(window).rfind(kKeyword);
    if (found == std::string_view::npos) return std::nullopt;

    Tokenizer tokens(ByteSpan(window).subspan(found + kKeyword.size()));
    // A keyword without a number after it gives offset 0, while a negative number gives none,
    // which leaves the chain empty.
    const double offset = tokens.ReadNumberToken().value_or(0);
    if (offset < 0) return std::nullopt;
    return SaturatedCast<int64_t>(offset);
}

uint64_t FindHeaderOffset(Stream& source) {
    const Bytes window = ReadWindow(source, 0, kHeaderWindow);
    // npos is the largest value, so the minimum is whichever marker was found, or the earlier of
    // the two.
    const size_t found = std::min(AsText(window).find("%PDF"), AsText(window).find("%FDF"));
    return found == std::string_view::npos ? 0 : found;
}

XRefChain ReadXRefChain(Stream& source, Parser& parser, IObjectFactory& factory) {
    return ChainReader(source, parser, factory).Read();
}

}  // namespace PDF::DOM
