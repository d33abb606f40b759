#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace PDF {

class Output;

/// One line of cross-reference data.
struct XRefLine {
    enum class Type : uint8_t { Free = 0, InFile = 1, InObjectStream = 2 };

    static XRefLine InFile(uint32_t number, uint64_t offset, uint32_t generation = 0) {
        return {number, Type::InFile, offset, generation};
    }

    uint32_t number = 0;
    Type type = Type::Free;
    /// The offset, or the number of the object stream.
    uint64_t place = 0;
    /// The generation, or the index in the object stream.
    uint32_t detail = 0;
};

/// The bytes of the second and third field of each entry of a cross-reference stream.
struct XRefWidths {
    int place = 1;
    int detail = 1;
};

/// The lines of one cross-reference section, and the two forms in which they are written.
class XRefSectionWriter {
public:
    /// The line of object 0, with which a file's first section starts.
    void AddFreeListHead() { Add({}); }
    void Add(const XRefLine& line) { m_lines.push_back(line); }
    bool IsEmpty() const { return m_lines.empty(); }
    /// To be called after the last Add, unless the lines came in the order of their numbers.
    void Sort();

    /// "xref" and a subsection for each run of consecutive numbers.
    void WriteTable(Output& output) const;

    /// The narrowest that hold every line.
    XRefWidths GetWidths() const;
    void WriteStreamData(Output& output, XRefWidths widths) const;
    /// The /Index entry of a cross-reference stream.
    void WriteIndex(Output& output) const;

private:
    std::vector<std::span<const XRefLine>> GetRuns() const;

    std::vector<XRefLine> m_lines;
};

}  // namespace PDF
