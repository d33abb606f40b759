/*
 * Builds an FDF document in memory from a document's form fields, on request with its annotations
 * and an embedded copy of the document, and saves it to a stream. ExportFDFFile opens the file and
 * calls ExportFDF, which turns stream errors from BuildAndSaveFdf into false. That function sets
 * up the trailer, catalog and /FDF dictionary first, since the later steps fill them, and saves
 * last. What goes into the FDF is new or cloned, so it shares no objects with the source.
 */
#include <memory>
#include <unordered_map>

#include "base/Limits.h"
#include "base/NestingGuard.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FormData.h"
#include "dom/annotations/Annotation.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "objects/streams/FileStream.h"
#include "objects/streams/MemoryStream.h"
#include "pages/Page.h"

namespace PDF {
namespace {

using DOM::Annotations::CPDFAnnotation;

/// The annotation types that FDF carries: the markup annotations, without links, widgets and the like.
constexpr uint32_t kExportedAnnotationTypes = 0x61FFE66;
constexpr uint32_t kFdfVersion = 0x12000;

/// Copies values and annotations into the FDF without the pages that they refer to.
class AnnotsFilter final : public IPDFObjectFilter {
public:
    bool Filter(CPDFObject& object) override {
        const auto* dictionary = As<CPDFDictionary>(&object);
        if (!dictionary) return true;
        const ClassCode code = dictionary->GetClassCode();
        // An annotation's /P leads to its page, and from there /Parent leads to the whole page
        // tree, so both classes are stopped.
        return code != ClassCode::Page && code != ClassCode::PageTreeNode;
    }
};

/// One export: the field test and the copying of fields into the FDF document. Each field of the tree is tested
/// and written once, however many /Kids list it.
class FdfFieldWriter {
public:
    FdfFieldWriter(CPDFDocument& fdf, uint32_t flags, const FieldSelection* selection)
        : m_fdf(fdf), m_flags(flags), m_selection(selection) {}

    /// Appends the field to `fields` when it goes out: a named field that passes the test or has a descendant that
    /// does. Fields without a name (pure widgets, unnamed roots) never go out, nor anything below them.
    void Write(CPDFArray& fields, const CPDFDictionary& field) {
        // For a field with two named kids, one that fails the test and one that passes, the field
        // and the second kid are written, and the call for the first ends here.
        if (GetFieldPartialName(&field).empty() || !ShouldExport(&field)) return;
        // Taken before the kids are walked, so a /Kids entry that leads back to this field finds
        // it already written.
        const FieldWalk::Step step(m_written, &field);
        if (!step) return;
        auto* target = m_fdf.New<CPDFDictionary>();
        fields.Add(target);
        target->SetText("T", GetFieldPartialName(&field));
        if (const CPDFNumber* flags = field.GetNumber("Ff")) target->SetNumber("Ff", flags->GetValue());
        if (CPDFObject* options = field.Get("Opt")) target->SetKey("Opt", Copy(options));
        WriteValue(*target, field);
        const CPDFArray* kids = field.GetArray("Kids");
        if (!kids) return;
        CPDFArray* written = target->SetNewArray("Kids");
        for (size_t index = 0; index < kids->GetCount(); ++index) {
            if (const CPDFDictionary* kid = kids->GetDictionary(index)) Write(*written, *kid);
        }
        // A field whose kids are all unnamed widgets gets here with an empty array and goes out as
        // a leaf.
        if (written->IsEmpty()) target->RemoveKey("Kids");
    }

private:
    /// A parent goes out whenever a descendant does, whatever its own state.
    bool ShouldExport(const CPDFDictionary* field) {
        if (!field) return false;
        // The answer is kept because Write asks again about fields that the test of their parent
        // has already visited.
        if (const auto known = m_verdicts.find(field); known != m_verdicts.end()) return known->second;
        // While its kids are tested the field counts as not going out, which ends a path that leads back to it.
        m_verdicts[field] = false;
        DepthGuard depth(m_depth, limits::kFieldDepth);
        // Kids come first, and one is enough; the field's own state counts only when none of them
        // goes out. Beyond the depth limit the guard is false and the answer is no.
        const bool verdict = depth && (HasExportedKid(*field) || PassesItself(*field));
        m_verdicts[field] = verdict;
        return verdict;
    }

    bool HasExportedKid(const CPDFDictionary& field) {
        const CPDFArray* kids = field.GetArray("Kids");
        for (size_t index = 0; kids && index < kids->GetCount(); ++index) {
            if (ShouldExport(kids->GetDictionary(index))) return true;
        }
        return false;
    }

    /// A selection holds the fields to write; without one, every field but those marked not to be exported.
    bool PassesItself(const CPDFDictionary& field) const {
        // With a selection the no-export flag is not looked at: a field that the caller chose goes
        // out in spite of it.
        if (m_selection) {
            if (!m_selection->Contains(&field)) return false;
        } else if (GetFieldFlags(&field) & PDFQUORVEL::kFieldNoExport) {
            return false;
        }
        // A toggle needs no value here, as WriteValue gives one without /V the state Off. Other
        // fields need a value unless the flags ask for empty ones too.
        return IsToggle(&field) || (m_flags & PDFQUORVEL::kExportNoValueFields) || GetFieldValue(&field);
    }

    void WriteValue(CPDFDictionary& target, const CPDFDictionary& field) {
        const std::string_view type = GetFieldType(&field);
        if (CPDFObject* value = field.Get("V")) {
            CPDFObject* copy = Copy(value);
            // A signature's value goes in by reference, others directly. A stream cannot be a
            // direct object in PDF, so such a value is left out.
            if (type == "Sig")
                target.SetReference("V", copy);
            else if (!As<CPDFStream>(copy))
                target.SetKey("V", copy);
            return;
        }
        // A missing /V is written as Off or as an empty string for these types; others, such as
        // choice fields, go out without the key.
        if (IsToggle(&field))
            target.SetName("V", "Off");
        else if (type == "Tx" || type == "Sig")
            target.SetString("V", "");
    }

    CPDFObject* Copy(CPDFObject* value) {
        AnnotsFilter filter;
        return CPDFObject::CloneToDocument(&filter, value, m_fdf, &m_copies);
    }

    CPDFDocument& m_fdf;
    uint32_t m_flags;
    const FieldSelection* m_selection;
    // One map serves all fields of the export, so that an object which several of them refer to
    // needs only one copy.
    CloneMap m_copies;
    std::unordered_map<const CPDFDictionary*, bool> m_verdicts;
    size_t m_depth = 0;
    FieldWalk m_written;
};

void EmbedDocument(CPDFDocument& document, CPDFDocument& fdf, CPDFDictionary& fdfDictionary) {
    DOM::Tools::CMemoryStream whole;
    // The whole file is held in memory until its bytes move into the embedded stream.
    document.SaveDocument(whole, nullptr, FileKind::Pdf);
    auto* embedded = fdf.New<CPDFStream>();
    embedded->SetData(whole.Detach());
    FileSpec spec;
    spec.embeddedFile = embedded;
    fdfDictionary.SetKey("F", WriteFileSpec(fdf, spec));
}

void ExportAnnotations(CPDFDocument& document, CPDFDocument& fdf, CPDFDictionary& fdfDictionary,
                       const std::wstring& user, uint32_t flags) {
    // An empty user name turns the restriction off, and the annotations of all users go out.
    const bool onlyUser = (flags & PDFQUORVEL::kExportOnlyUserAnnotations) != 0 && !user.empty();
    CPDFArray* annotations = nullptr;
    AnnotsFilter filter;
    CloneMap copies;
    for (size_t pageIndex = 0; pageIndex < document.GetPageCount(); ++pageIndex) {
        const CPDFPage* page = document.GetPageAt(pageIndex);
        for (size_t index = 0; page && index < page->GetAnnotationCount(); ++index) {
            CPDFAnnotation* annotation = page->GetAnnotation(index);
            if (!annotation || (annotation->GetTypeCode() & kExportedAnnotationTypes) == 0) continue;
            if (onlyUser && annotation->GetText("T") != user) continue;
            auto* copy = As<CPDFDictionary>(CPDFObject::CloneToDocument(&filter, annotation, fdf, &copies));
            if (!copy) continue;
            // Takes the place of the link to the page, which the filter drops, and counts from 0:
            // an annotation on the third page gets 2.
            copy->SetNumber("Page", static_cast<double>(pageIndex));
            // Made at the first hit, so an export without matching annotations has no /Annots at
            // all.
            if (!annotations) annotations = fdf.New<CPDFArray>();
            annotations->AddReference(copy);
        }
    }
    if (annotations) fdfDictionary.SetKey("Annots", annotations);
}

}  // namespace

namespace {

void BuildAndSaveFdf(CPDFDocument& document, const FieldSelection* selection, const std::wstring& user, Stream& target,
                     uint32_t flags) {
    auto fdf = std::make_unique<CPDFDocument>();
    fdf->GetFormat().SetVersion(kFdfVersion);
    auto* catalog = fdf->New<CPDFDictionary>();
    fdf->GetTrailer().SetReference("Root", catalog);
    CPDFDictionary* fdfDictionary = catalog->SetNewDictionary("FDF");
    CPDFArray* fields = fdfDictionary->SetNewArray("Fields");

    FdfFieldWriter writer(*fdf, flags, selection);
    CPDFDictionary* documentCatalog = document.GetCatalog(false);
    const CPDFDictionary* form = documentCatalog ? documentCatalog->GetDictionary("AcroForm") : nullptr;
    // Without a form the FDF still has its /Fields, as an empty array.
    if (const CPDFArray* roots = form ? form->GetArray("Fields") : nullptr) {
        for (size_t index = 0; index < roots->GetCount(); ++index) {
            if (const CPDFDictionary* field = roots->GetDictionary(index)) writer.Write(*fields, *field);
        }
    }
    if (CPDFObject* id = document.GetTrailer().Get("ID")) {
        AnnotsFilter filter;
        fdfDictionary->SetKey("ID", CPDFObject::CloneToDocument(&filter, id, *fdf));
    }
    if (flags & PDFQUORVEL::kExportEmbedForm) EmbedDocument(document, *fdf, *fdfDictionary);
    if (flags & PDFQUORVEL::kExportAnnotations) ExportAnnotations(document, *fdf, *fdfDictionary, user, flags);
    // Nothing is written to the target before this call, so a failure while building leaves it
    // untouched.
    fdf->SaveDocument(target, nullptr, FileKind::Fdf);
}

}  // namespace

bool ExportFDF(CPDFDocument& document, const FieldSelection* selection, const std::wstring& user, Stream& target,
               uint32_t flags) {
    try {
        BuildAndSaveFdf(document, selection, user, target, flags);
    } catch (const StreamError&) {
        // Only stream errors become false; other exceptions pass on to the caller. The target may
        // hold part of the FDF by then.
        return false;
    }
    return true;
}

bool ExportFDFFile(CPDFDocument& document, const wchar_t* path, uint32_t flags, const FieldSelection* selection,
                   const std::wstring& user) {
    if (!path || !*path) return false;
    // CREATE_ALWAYS empties a file that is already there, before the export has begun.
    std::unique_ptr<DOM::Tools::CFileStream> file = DOM::Tools::CFileStream::Open(
        path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    return file && ExportFDF(document, selection, user, *file, flags);
}

}  // namespace PDF
