/*
 * Writes a document front to back in one of four layouts: form data without cross-reference data,
 * a full save with a table, a full save with object and cross-reference streams, or an update that
 * continues an existing file. Objects are numbered first, then written while a section collects
 * their places, from which the cross-reference data is made. With several signatures, the main
 * section holds the earliest, and the others follow in sections of their own, chained by offset. A
 * section is signed before the next one is appended.
 */
#include <algorithm>

#include "base/Checked.h"
#include "document/Document.h"
#include "document/save/BodyWriter.h"
#include "document/save/Layouts.h"
#include "document/save/PendingSignature.h"
#include "objects/Date.h"

namespace PDF {

namespace {

SYSTEMTIME ReadSigningTime(CPDFObject* signature) {
    return ParseDate(As<PendingSignature>(signature)->GetText("M"));
}

/// Takes the signatures out of `objects`, earliest signing time first, and puts the earliest back at the end. A
/// signature covers the sections up to its own, so each of the others needs a section of its own after it.
ObjectList TakeSignatures(ObjectList& objects) {
    ObjectList signatures;
    // Each object is asked for its class once: a large file has hundreds of thousands.
    std::erase_if(objects, [&signatures](CPDFObject* object) {
        if (!As<PendingSignature>(object)) return false;
        signatures.push_back(object);
        return true;
    });
    std::ranges::stable_sort(
        signatures, [](const SYSTEMTIME& a, const SYSTEMTIME& b) { return CompareSystemTime(a, b) > 0; },
        ReadSigningTime);
    // The earliest is now in both lists: in `objects` to be written, in the returned one to be
    // signed.
    if (!signatures.empty()) objects.push_back(signatures.front());
    return signatures;
}

std::span<CPDFObject* const> FurtherSignatures(const ObjectList& signatures) {
    // Skips 1 element, or 0 when the list is empty, since subspan(1) of an empty span is
    // undefined.
    return std::span(signatures).subspan(!signatures.empty());
}

/// The objects of a full save.
struct Contents {
    // This relies on the order of the fields: `objects` is declared first, so it is filled before
    // TakeSignatures changes it.
    explicit Contents(BodyWriter& body) : objects(body.ListReachedObjects()), signatures(TakeSignatures(objects)) {
        body.StartProgress(BodyWriter::kPreparedPercent, objects.size());
    }

    std::span<CPDFObject* const> FurtherSignatures() const { return PDF::FurtherSignatures(signatures); }

    /// Of the main section, with the earliest signature last.
    ObjectList objects;
    /// Earliest first.
    ObjectList signatures;
};

void Sign(BodyWriter& body, CPDFObject* signature, bool isLast) {
    body.GetFile().Revisit([&](Stream& file) { As<PendingSignature>(signature)->WriteSignature(file, isLast); });
}

/// Signs the main section at `xrefOffset`, and appends and signs the others. `endSection(section, number, previous)`
/// writes the cross-reference data for the signature `number`.
template <class EndSection>
void SignSections(BodyWriter& body, const ObjectList& signatures, uint64_t xrefOffset, EndSection endSection) {
    for (CPDFObject* signature : signatures) {
        // The first signature already stands in the main section and is only signed. With the main
        // cross-reference data at offset 1000 and that of the second section at 5000, the second
        // section gets 1000 as `previous` and the third gets 5000.
        if (signature != signatures.front()) {
            XRefSectionWriter section;
            body.WriteObjects({&signature, 1}, section);
            const uint64_t previous = std::exchange(xrefOffset, body.GetFile().GetOffset());
            endSection(section, signature->GetSaveEntry()->number, previous);
            body.WriteEndOfSection(xrefOffset);
        }
        Sign(body, signature, signature == signatures.back());
    }
}

/// Starts the cross-reference stream `number`, which lists itself, and its dictionary.
void BeginXRefStream(BodyWriter& body, uint32_t number, XRefSectionWriter& section) {
    // The object is begun first so that the section holds the stream's own line before it is
    // sorted and its widths and data are taken.
    body.BeginObject(number, section);
    section.Sort();
    body.GetFile().Put("<<");
    body.WriteTrailerEntries();
}

/// The objects of an update, numbered: one that was read keeps its number, unless it is unchanged and left out.
ObjectList NumberUpdatedObjects(BodyWriter& body, bool keepUnchanged) {
    ObjectList updated;
    for (CPDFObject* object : body.ListReachedObjects()) {
        const UpdateCacheRecord* record = object->GetUpdateRecord();
        // The record must name this very object as its container. Otherwise, or with number 0, the
        // object counts as new and gets a fresh number with generation 0.
        const bool wasRead = record && record->container == object && record->number != 0;
        if (wasRead && !record->modified && !keepUnchanged) continue;
        SaveEntry& entry = *object->GetSaveEntry();
        entry.number = wasRead ? record->number : body.TakeNumber();
        entry.generation = wasRead ? record->generation : 0;
        updated.push_back(object);
    }
    return updated;
}

uint64_t EndUpdateWithStream(BodyWriter& body, XRefSectionWriter& section, uint64_t previous) {
    // Taken before the stream object begins, since the end of the section and the next section's
    // /Prev point to its start.
    const uint64_t offset = body.GetFile().GetOffset();
    BeginXRefStream(body, body.TakeNumber(), section);
    const Bytes data = CompressStructure(section);
    body.GetFile().Put("/Filter/FlateDecode");
    body.WriteXRefStreamEntries(body.GetSize(), section.GetWidths());
    body.WritePrevious(previous);
    section.WriteIndex(body.GetFile());
    body.WriteEncodingEntries(data.size(), false);
    body.EndStreamObject(data);
    return offset;
}

uint64_t EndUpdateWithTable(BodyWriter& body, XRefSectionWriter& section, std::optional<uint64_t> previous) {
    const uint64_t offset = body.GetFile().GetOffset();
    // A table must have a line, and one that stands alone must start with object 0.
    if (!previous || section.IsEmpty()) section.AddFreeListHead();
    section.Sort();
    section.WriteTable(body.GetFile());
    // A table that stands alone has no earlier section to go with, so it does not take over the
    // /XRefStm of the old trailer.
    body.WriteTrailer(body.GetSize(), previous, previous ? body.GetDocument().GetTrailer().Get("XRefStm") : nullptr);
    return offset;
}

}  // namespace

void WriteFormData(BodyWriter& body) {
    const ObjectList objects = body.ListReachedObjects();
    body.StartProgress(BodyWriter::kPreparedPercent, objects.size());
    body.Number(objects);
    XRefSectionWriter unused;
    body.WriteObjects(objects, unused);
    body.WriteTrailer(body.GetSize());
    body.GetFile().Put("%%EOF\n");
}

void WriteClassic(BodyWriter& body) {
    const Contents contents(body);
    body.Number(contents.objects);
    // Taken before the further signatures are numbered, so that the main /Size covers the main
    // section alone. If that ends with object 10, the size is 11; the second signature then
    // becomes 11 and its trailer gets /Size 12.
    const uint32_t size = body.GetSize();
    // Numbered before anything is written, because objects in the main section may already refer
    // to these signatures.
    body.Number(contents.FurtherSignatures());

    XRefSectionWriter main;
    main.AddFreeListHead();
    body.WriteObjects(contents.objects, main);
    const uint64_t xrefOffset = body.GetFile().GetOffset();
    main.WriteTable(body.GetFile());
    body.WriteTrailer(size);
    body.WriteEndOfSection(xrefOffset);

    SignSections(body, contents.signatures, xrefOffset,
                 [&](XRefSectionWriter& section, uint32_t number, uint64_t previous) {
                     section.WriteTable(body.GetFile());
                     body.WriteTrailer(number + 1, previous);
                 });
}

void WriteCompressed(BodyWriter& body) {
    Contents contents(body);
    // The members leave `contents.objects` here, which keeps them from being written a second time
    // as plain objects.
    const ObjectList members = body.TakeObjectStreamMembers(contents.objects);
    const uint32_t objectStreamNumber = body.TakeNumber();
    body.Number(members);
    body.Number(contents.objects);
    const uint32_t xrefNumber = body.TakeNumber();
    // Each further signature takes two numbers in a row, its own and one for its cross-reference
    // stream, and the callback below relies on that. With xrefNumber 20, the second signature is
    // 21, its stream 22 and its /Size 23.
    for (CPDFObject* signature : contents.FurtherSignatures()) {
        body.Number({&signature, 1});
        body.TakeNumber();
    }

    XRefSectionWriter main;
    main.AddFreeListHead();
    body.WriteObjectStream(objectStreamNumber, members, main);
    body.WriteObjects(contents.objects, main);
    const uint64_t xrefOffset = body.GetFile().GetOffset();
    BeginXRefStream(body, xrefNumber, main);
    const Bytes data = CompressStructure(main);
    body.WriteEncodingEntries(data.size(), true);
    body.WriteXRefStreamEntries(xrefNumber + 1, main.GetWidths());
    body.EndStreamObject(data);
    body.WriteEndOfSection(xrefOffset);

    const int indexWidth = main.GetWidths().detail;
    SignSections(body, contents.signatures, xrefOffset,
                 [&](XRefSectionWriter& section, uint32_t number, uint64_t previous) {
                     BeginXRefStream(body, number + 1, section);
                     // The place width comes from this section's own lines, while the detail width
                     // stays that of the main section.
                     const XRefWidths widths{section.GetWidths().place, indexWidth};
                     BufferOutput lines;
                     section.WriteStreamData(lines, widths);
                     body.WriteEncodingEntries(lines.GetSize(), false);
                     body.WriteXRefStreamEntries(number + 2, widths);
                     body.WritePrevious(previous);
                     section.WriteIndex(body.GetFile());
                     body.EndStreamObject(lines.GetBytes());
                 });
}

void WriteUpdate(BodyWriter& body, const UpdateBase& base) {
    // An update keeps to the form of the cross-reference data that it extends. With none to point
    // back to, it writes a table that stands alone, and then unchanged objects have to be written
    // too.
    const bool useStreams = base.xrefOffset && base.isXRefStream;
    // The sum is made in 64 bits, so that 4294967295 + 1 reaches CheckedCast as it is instead of
    // wrapping to 0.
    body.StartNumbering(CheckedCast<uint32_t>(uint64_t{base.highestObjectNumber} + 1));
    const uint32_t objectStreamNumber = useStreams ? body.TakeNumber() : 0;
    ObjectList objects = NumberUpdatedObjects(body, !base.xrefOffset);
    // Comes after the numbering, so that the signatures taken out have their numbers as well.
    const ObjectList signatures = TakeSignatures(objects);
    body.StartProgress(BodyWriter::kPreparedPercent, objects.size());

    XRefSectionWriter section;
    if (useStreams) body.WriteObjectStream(objectStreamNumber, body.TakeObjectStreamMembers(objects), section);
    body.WriteObjects(objects, section);
    const uint64_t xrefOffset = useStreams ? EndUpdateWithStream(body, section, *base.xrefOffset)
                                           : EndUpdateWithTable(body, section, base.xrefOffset);
    body.WriteEndOfSection(xrefOffset);
    SignSections(body, signatures, xrefOffset, [&](XRefSectionWriter& further, uint32_t, uint64_t previous) {
        if (useStreams) {
            EndUpdateWithStream(body, further, previous);
        } else {
            EndUpdateWithTable(body, further, previous);
        }
    });
}

}  // namespace PDF
