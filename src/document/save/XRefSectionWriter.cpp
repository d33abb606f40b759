#include "document/save/XRefSectionWriter.h"

#include <algorithm>
#include <bit>

#include "base/Flags.h"
#include "base/NumberFormat.h"
#include "objects/SyntaxWriter.h"

namespace PDF {

namespace {

constexpr int kOffsetDigits = 10;
constexpr int kGenerationDigits = 5;

int ByteCount(uint64_t value) {
    return std::max(1, (static_cast<int>(std::bit_width(value)) + 7) / 8);
}

void AppendBigEndian(Bytes& bytes, uint64_t value, int width) {
    if (ByteCount(value) > width) throw std::length_error("file too large for its layout");
    while (width-- > 0) {
        bytes.push_back(static_cast<uint8_t>(value >> 8 * width));
    }
}

void WriteTableLine(Output& output, const XRefLine& line, std::string& text) {
    if (line.type == XRefLine::Type::Free) return output.Put("0000000000 65535 f\r\n");
    text.clear();
    AppendInteger(text, static_cast<int64_t>(line.place), kOffsetDigits);
    text += ' ';
    AppendInteger(text, line.detail, kGenerationDigits);
    text += " n\r\n";
    output.Put(text);
}

}  // namespace

void XRefSectionWriter::Sort() {
    std::ranges::stable_sort(m_lines, {}, &XRefLine::number);
}

std::vector<std::span<const XRefLine>> XRefSectionWriter::GetRuns() const {
    std::vector<std::span<const XRefLine>> runs;
    size_t start = 0;
    for (size_t end = 1; end <= m_lines.size(); ++end) {
        if (end < m_lines.size() && m_lines[end].number == m_lines[end - 1].number + 1) continue;
        runs.emplace_back(&m_lines[start], end - start);
        start = end;
    }
    return runs;
}

void XRefSectionWriter::WriteTable(Output& output) const {
    output.Put("xref\n");
    std::string text;
    for (const auto run : GetRuns()) {
        output.WriteFormat("%u %zu\n", run.front().number, run.size());
        for (const XRefLine& line : run) {
            WriteTableLine(output, line, text);
        }
    }
}

XRefWidths XRefSectionWriter::GetWidths() const {
    XRefWidths widths;
    for (const XRefLine& line : m_lines) {
        widths.place = std::max(widths.place, ByteCount(line.place));
        widths.detail = std::max(widths.detail, ByteCount(line.detail));
    }
    return widths;
}

void XRefSectionWriter::WriteStreamData(Output& output, XRefWidths widths) const {
    Bytes data;
    for (const XRefLine& line : m_lines) {
        data.push_back(ToUnderlying(line.type));
        AppendBigEndian(data, line.place, widths.place);
        AppendBigEndian(data, line.detail, widths.detail);
    }
    output.WriteBytes(data);
}

void XRefSectionWriter::WriteIndex(Output& output) const {
    output.Put("/Index[");
    for (const auto run : GetRuns()) {
        output.WriteFormat(" %u %zu", run.front().number, run.size());
    }
    output.Put("]");
}

}  // namespace PDF
