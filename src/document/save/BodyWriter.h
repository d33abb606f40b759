#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/save/FileWriter.h"
#include "document/save/XRefSectionWriter.h"

namespace PDF {

class CPDFDocument;
class CPDFObject;
class IProgress;

using ObjectList = std::vector<CPDFObject*>;

/// What all layouts are made of: numbered objects, the object stream, trailers and the end of a section.
/// It needs the document's object-number table, marked by the save walk.
class BodyWriter {
public:
    /// The part of a save's progress that preparation takes.
    static constexpr double kPreparedPercent = 10;

    /// `progress` may be null.
    BodyWriter(CPDFDocument& document, FileWriter& file, IProgress* progress);

    CPDFDocument& GetDocument() const { return m_document; }
    FileWriter& GetFile() const { return m_file; }

    /// The objects that were reached and not deleted, in the order in which they were made.
    ObjectList ListReachedObjects() const;
    /// Moves those that may go into an object stream out of `objects`.
    ObjectList TakeObjectStreamMembers(ObjectList& objects) const;

    /// Gives out object numbers, from `first` on.
    void StartNumbering(uint32_t first) { m_nextNumber = first; }
    uint32_t TakeNumber() { return m_nextNumber++; }
    void Number(std::span<CPDFObject* const> objects);
    /// One more than the highest number given out.
    uint32_t GetSize() const { return m_nextNumber; }

    /// Spreads the progress from `startPercent` to 100 over the next `objectCount` objects.
    void StartProgress(double startPercent, size_t objectCount);

    /// These write numbered objects and enter them in `section`.
    void WriteObjects(std::span<CPDFObject* const> objects, XRefSectionWriter& section);
    void WriteObjectStream(uint32_t number, std::span<CPDFObject* const> members, XRefSectionWriter& section);

    /// Starts an indirect object of the file's own structure, and enters it in `section`.
    void BeginObject(uint32_t number, XRefSectionWriter& section);
    /// Ends the dictionary of a stream that BeginObject started, and the object. Returns the offset of the data.
    uint64_t EndStreamObject(ByteSpan data);

    /// The trailer's entries without those that describe a cross-reference section of the source.
    void WriteTrailerEntries();
    /// "trailer" and its dictionary. `previous` and `hybridOffset` are the values of /Prev and /XRefStm.
    void WriteTrailer(uint32_t size, std::optional<uint64_t> previous = {}, CPDFObject* hybridOffset = nullptr);
    /// /Length and, for data that is compressed, /Filter.
    void WriteEncodingEntries(size_t length, bool compressed);
    /// /Type, /Size and /W of a cross-reference stream.
    void WriteXRefStreamEntries(uint32_t size, XRefWidths widths);
    void WritePrevious(uint64_t xrefOffset);
    void WriteEndOfSection(uint64_t xrefOffset);

private:
    void ReportObject();

    CPDFDocument& m_document;
    FileWriter& m_file;
    IProgress* m_progress;
    /// The encryption dictionary, or null.
    const CPDFObject* m_encrypt;
    uint32_t m_nextNumber = 1;
    double m_percent = 0;
    double m_percentPerObject = 0;
};

/// The data of a stream of the file's own structure, Flate-encoded; empty when `data` is.
Bytes CompressStructure(ByteSpan data);
/// The same for the lines of a cross-reference stream.
Bytes CompressStructure(const XRefSectionWriter& section);

}  // namespace PDF
