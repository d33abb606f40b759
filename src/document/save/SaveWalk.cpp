/*
 * Decides, in one walk from the trailer, which objects a save writes and which it leaves out. The
 * filter sees a dictionary before its values, so a value that it flags as deleted there is not
 * entered afterwards. The results are kept as marks in the save entries and as deleted flags on
 * the objects themselves. The object-number table must exist before the walk, since a reference to
 * an object without a save entry is not followed.
 */
#include "document/save/SaveWalk.h"

#include <algorithm>

#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Settings.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "pages/Page.h"

namespace PDF {

namespace {

using Names = std::initializer_list<std::string_view>;

bool IsOneOf(std::string_view name, Names names) {
    return std::ranges::count(names, name) != 0;
}

// Does nothing for a null object or one without a save entry, so the result of a lookup can be
// passed in directly.
void Mark(CPDFObject* object, SaveMark mark) {
    if (SaveEntry* entry = object ? object->GetSaveEntry() : nullptr) entry->Set(mark);
}

// Flags the values rather than removing the keys, so the dictionary keeps its entries. Absent keys
// are skipped.
void SetValuesDeleted(const CPDFDictionary& dictionary, Names keys, bool deleted = true) {
    for (const std::string_view key : keys) {
        if (CPDFObject* value = dictionary.Get(key)) value->SetDeleted(deleted);
    }
}

bool IsPdfAAnnotation(const CPDFDictionary& annotation) {
    return IsOneOf(annotation.GetSubtypeName(),
                   {"Link", "Text", "Stamp", "Widget", "FreeText", "Line", "Square", "Circle", "Highlight", "Underline",
                    "Squiggly", "StrikeOut", "Ink", "Popup", "PrinterMark", "TrapNet"});
}

/// Actions read from a file may be plain dictionaries: their /Type is optional.
bool IsActionDictionary(const CPDFDictionary& dictionary) {
    if (dictionary.GetClassCode() == ClassCode::Action || dictionary.GetTypeName() == "Action") return true;
    // Without a /Type the /S name has to decide, and other dictionaries use /S too: a transparency
    // group has /S /Transparency, which is not in the list, so it is not taken for an action.
    return dictionary.GetTypeName().empty() && dictionary.GetClassCode() == ClassCode::Plain &&
           IsOneOf(dictionary.GetNameOr("S"), {"GoTo", "GoToR", "GoToE", "Launch", "Thread", "URI", "Sound", "Movie",
                                               "Hide", "Named", "SubmitForm", "ResetForm", "ImportData", "JavaScript",
                                               "SetOCGState", "Rendition", "Trans", "GoTo3DView", "RichMediaExecute"});
}

bool IsPdfAAction(const CPDFDictionary& action) {
    const std::string_view type = action.GetNameOr("S");
    // A named action passes only for the four page moves: /N /NextPage is kept, /N /Print is left
    // out.
    if (type == "Named") return IsOneOf(action.GetNameOr("N"), {"NextPage", "PrevPage", "FirstPage", "LastPage"});
    return IsOneOf(type, {"GoTo", "GoToR", "Thread", "URI", "Hide", "SubmitForm"});
}

class CPDFSaveCallback final : public IPDFObjectFilter {
public:
    explicit CPDFSaveCallback(CPDFDocument& document)
        : m_isPdfA(document.IsPdfA()),
          m_keepsWatermarks(document.GetFormat().GetVersion() >= PDFQUORVEL::kVersion1_6),
          m_keepsWidgets(document.GetSettings().keepAcroForm) {}

    bool Filter(CPDFObject& object) override {
        // Scalars lead nowhere and have nothing to mark: only indirect objects are reached.
        if (IsScalar(object.GetType()) || object.IsNullOrDeleted()) return false;
        // A reference is followed only when its target had not been reached before. This ends
        // cycles, such as a page whose /Parent leads back to the node that lists it.
        if (object.GetType() == ObjectType::Indirect) return Reach(*CPDFObject::Resolve(&object));
        if (auto* stream = As<CPDFStream>(&object); stream && m_isPdfA) RestrictToPdfA(*stream);

        auto* dictionary = As<CPDFDictionary>(&object);
        if (!dictionary) return true;
        const ClassCode code = dictionary->GetClassCode();
        if (!IsKept(*dictionary, code)) {
            object.SetDeleted();
            return false;
        }
        // Without the form a widget is not written; the walk still goes on into it, so that what it reaches is.
        if (IsDroppedWidget(*dictionary, code)) object.SetDeleted();
        if (m_isPdfA) RestrictToPdfA(*dictionary);
        if (code == ClassCode::Font) MarkFontPrograms(*static_cast<CPDFFont*>(dictionary));
        return true;
    }

private:
    static bool Reach(CPDFObject& target) {
        SaveEntry* entry = target.GetSaveEntry();
        if (!entry || entry->Has(SaveMark::Reached)) return false;
        entry->Set(SaveMark::Reached);
        return true;
    }

    bool IsKept(CPDFDictionary& dictionary, ClassCode code) const {
        switch (code) {
            case ClassCode::Page: return !As<CPDFPage>(&dictionary)->IsRemoved();
            case ClassCode::Action: return !m_isPdfA || IsPdfAAction(dictionary);
            case ClassCode::Annotation:
                if (dictionary.GetSubtypeName() == "Watermark" && !m_keepsWatermarks) return false;
                return !m_isPdfA || IsPdfAAnnotation(dictionary);
            // IsActionDictionary has to be asked first: IsPdfAAction is false for a dictionary
            // without a listed /S, so alone it would drop ordinary ones such as resources.
            default: return !m_isPdfA || !IsActionDictionary(dictionary) || IsPdfAAction(dictionary);
        }
    }

    bool IsDroppedWidget(const CPDFDictionary& dictionary, ClassCode code) const {
        return !m_keepsWidgets && code == ClassCode::Annotation && dictionary.GetSubtypeName() == "Widget";
    }

    /// A program that the font is not to carry in this save is left out, but stays for a later one.
    void MarkFontPrograms(CPDFFont& font) const {
        const std::string_view subtype = font.GetSubtypeName();
        if (subtype == "CIDFontType0" || subtype == "CIDFontType2") return;
        CPDFDictionary* const descriptor = font.GetFontDescriptor();
        if (!descriptor) return;
        if (m_isPdfA) {
            Mark(descriptor, SaveMark::AddMissingWidth);
            if (subtype == "TrueType" && Has(font.GetDescriptorFlags(), DescriptorFlag::Symbolic))
                Mark(descriptor->GetStream("FontFile2"), SaveMark::TrueTypeCmap);
        }
        // A created TrueType font has just been given the form in which its program belongs.
        const bool isCreatedTrueType = font.IsCreated() && !Has(font.GetFlags(), FontFlag::CreatedType1) &&
                                       !Has(font.GetFlags(), FontFlag::CreatedType0);
        if (isCreatedTrueType) return;
        const bool leavesOut = !font.ShouldEmbed(true);
        // Only a program that the engine supplied may be left out: one that came with the file is written even
        // where the font's subtype names another kind of program.
        for (const auto key : {"FontFile", "FontFile2", "FontFile3"}) {
            CPDFStream* const program = descriptor->GetStream(key);
            // The flag is written both ways, so a program left out of one save is carried again
            // once the font is to embed it. With leavesOut true, a program that came with the file
            // still gets false and stays.
            if (program) program->SetDeleted(leavesOut && program->IsMadeByEngine());
        }
    }

    static void RestrictToPdfA(CPDFDictionary& dictionary) {
        // /EF holds embedded files, which PDF/A-1 forbids, so it goes from whatever dictionary has
        // it. An annotation loses /CA whatever its value, even an opaque 1.
        SetValuesDeleted(dictionary, {"EF"});
        if (dictionary.GetClassCode() == ClassCode::Annotation) SetValuesDeleted(dictionary, {"CA", "AA"});
        if (dictionary.GetClassCode() == ClassCode::Page) SetValuesDeleted(dictionary, {"Group"});
    }

    static void RestrictToPdfA(CPDFStream& stream) {
        // PDF/A-1 forbids LZW. Unlike the flags set below, this changes the stream itself.
        if (stream.HasFilter("LZWDecode")) stream.Uncompress();
        const CPDFDictionary& dictionary = stream.GetDictionary();
        SetValuesDeleted(dictionary, {"F", "FFilter", "FDecodeParms", "OPI", "Interpolate", "Group", "Level1", "Ref"});
        if (stream.GetClassCode() != ClassCode::Image) return;
        SetValuesDeleted(dictionary, {"Alternates", "Intent"});
        // The soft mask is marked here, not flagged as deleted; an image without one passes null,
        // which Mark ignores.
        Mark(dictionary.GetStream("SMask"), SaveMark::SoftMask);
    }

    bool m_isPdfA;
    bool m_keepsWatermarks;
    bool m_keepsWidgets;
};

}  // namespace

void MarkObjectsToSave(CPDFDocument& document) {
    CPDFSaveCallback walk(document);
    // The trailer is the root: an object that cannot be reached from it gets no Reached mark, so
    // entries such as /Encrypt must be in place before the walk.
    document.GetTrailer().Accept(&walk);
}

}  // namespace PDF
