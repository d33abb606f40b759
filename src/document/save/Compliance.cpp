#include "document/save/Compliance.h"

#include <mvpdf/engine/FormatInfo.h>

#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Library.h"
#include "document/PageList.h"
#include "document/Settings.h"
#include "document/forms/FieldIndex.h"
#include "fonts/programs/sfnt/SfntFont.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "resources/EngineResources.h"

namespace PDF {
namespace {

using DrawableSet = std::vector<IPDFDrawable*>;

/// PDF/A-1 allows a symbolic TrueType font one cmap subtable. Nothing when the font needs no change or cannot have one.
std::optional<Bytes> KeepMacintoshCmapOnly(ByteSpan program) {
    constexpr uint8_t kMacintosh = 1;
    constexpr uint8_t kRoman = 0;

    SfntFont font;
    if (!font.Read(program)) return std::nullopt;
    Bytes cmap = ToBytes(font.GetTableData(SfntTag::Cmap));
    const uint32_t offset = FindCmapSubtable(cmap, kMacintosh, kRoman);
    if (GetCmapSubtableCount(cmap) < 2 || offset == 0) return std::nullopt;

    // The version, a count of one, and the record. The other subtables stay behind it, unreferenced.
    Bytes header{0, 0, 0, 1, 0, kMacintosh, 0, kRoman};
    for (const int shift : {24, 16, 8, 0}) {
        header.push_back(static_cast<uint8_t>(offset >> shift));
    }
    if (cmap.size() < header.size()) return std::nullopt;
    std::ranges::copy(header, cmap.begin());
    font.AddTable({SfntTag::Cmap, std::move(cmap)});
    return font.Write();
}

void LeaveOut(const CPDFDictionary* dictionary, std::initializer_list<std::string_view> keys) {
    if (!dictionary) return;
    for (const std::string_view key : keys) {
        if (CPDFObject* value = dictionary->Get(key)) value->SetDeleted();
    }
}

void AddStructureOfLevelA(CPDFDictionary& catalog) {
    if (!catalog.HasKey("Lang")) catalog.SetText("Lang", L"x-unknown");
    if (!catalog.HasKey("StructTreeRoot"))
        catalog.SetNewDictionary("StructTreeRoot")->SetName("Type", "StructTreeRoot");
}

/// Transparency is not part of PDF/A-1: its entries go, each noted, and so do the transfer and halftone entries.
void LeaveOutTransparency(CPDFDocument& document, IPDFDrawable& drawable) {
    const CPDFDictionary* states = drawable.GetResourceCategory(ResourceCategory::ExtGState, false);
    if (!states) return;
    const auto* page = As<CPDFPage>(drawable.GetObject());
    const int pageIndex = page ? document.GetIndexOfPage(page) : -1;
    for (const auto& [name, value] : *states) {
        CPDFObject* state = CPDFObject::Resolve(value);
        const auto* entries = As<CPDFDictionary>(state);
        if (!entries) {
            if (state) state->SetDeleted();
            continue;
        }
        for (const std::string_view key : {"SMask", "BM", "CA", "ca", "AIS"}) {
            CPDFObject* entry = entries->Get(key);
            if (!entry) continue;
            entry->SetDeleted();
            document.AddConversionNotice(NoticeKind::PdfAFinding, std::wstring(key.begin(), key.end()), pageIndex);
        }
        LeaveOut(entries, {"TR", "TR2", "HT", "RI"});
    }
}

/// Calls `visit` for each field of the form's tree, walked with a loop and each field once.
template <class Visit>
void ForEachField(const CPDFDictionary& form, Visit visit) {
    std::vector<CPDFDictionary*> pending;
    std::unordered_set<const CPDFDictionary*> seen;
    const auto push = [&](const CPDFArray* kids) {
        for (size_t index = 0; kids && index < kids->GetCount(); ++index) {
            CPDFDictionary* field = kids->GetDictionary(index);
            if (field && seen.insert(field).second) pending.push_back(field);
        }
    };
    push(form.GetArray("Fields"));
    while (!pending.empty()) {
        CPDFDictionary* field = pending.back();
        pending.pop_back();
        visit(field);
        push(field->GetArray("Kids"));
    }
}

/// Field actions run scripts.
void LeaveOutFieldActions(const CPDFDictionary& form) {
    ForEachField(form, [](CPDFDictionary* field) { LeaveOut(field, {"AA"}); });
}

/// An image mask without /BitsPerComponent is read with 1; PDF/A-1 wants it written, except on masks of others.
void CompleteImageMasks(const DrawableSet& drawables) {
    std::unordered_set<CPDFObject*> images;
    for (IPDFDrawable* drawable : drawables)
        drawable->CollectImages(images);
    std::unordered_set<const CPDFObject*> masks;
    for (CPDFObject* image : images) {
        const CPDFDictionary& entries = static_cast<CPDFStream*>(image)->GetDictionary();
        for (const std::string_view key : {"Mask", "SMask"}) {
            if (const CPDFStream* mask = entries.GetStream(key)) masks.insert(mask);
        }
    }
    for (CPDFObject* image : images) {
        if (masks.contains(image)) continue;
        CPDFDictionary& entries = static_cast<CPDFStream*>(image)->GetDictionary();
        if (!entries.GetNumber("BitsPerComponent")) entries.SetNumber("BitsPerComponent", 1);
    }
}

// Restricted keys: each dictionary keeps only the keys of its row, and only with a value of the right kind.

enum class Kind { Boolean, Number, String, Name, Array, Dictionary, StreamReference, StreamOrArray, Any };

struct KeptKey {
    std::string_view key;
    Kind kind;
};

using KeptKeys = std::initializer_list<KeptKey>;

bool IsOfKind(CPDFObject* raw, Kind kind) {
    CPDFObject* value = CPDFObject::Resolve(raw);
    if (!value) return false;
    const ObjectType type = value->GetType();
    switch (kind) {
        case Kind::Boolean: return type == ObjectType::Boolean;
        case Kind::Number: return type == ObjectType::Number;
        case Kind::String: return type == ObjectType::String;
        case Kind::Name: return type == ObjectType::Name;
        case Kind::Array: return type == ObjectType::Array;
        case Kind::Dictionary: return type == ObjectType::Dictionary;
        case Kind::StreamReference: return raw->GetType() == ObjectType::Indirect && type == ObjectType::Stream;
        case Kind::StreamOrArray: return type == ObjectType::Stream || type == ObjectType::Array;
        case Kind::Any: return true;
    }
    return false;
}

/// Leaves every value of the dictionary out of the save, then takes back those of the listed keys.
void KeepOnly(CPDFDictionary* dictionary, KeptKeys keys) {
    if (!dictionary) return;
    dictionary->MarkReferencesDeleted();
    for (const KeptKey& kept : keys) {
        CPDFObject* raw = dictionary->GetRaw(kept.key);
        if (IsOfKind(raw, kept.kind)) CPDFObject::Resolve(raw)->SetDeleted(false);
    }
}

constexpr KeptKey kFieldKeys[] = {
    {"FT", Kind::Name},       {"Parent", Kind::Dictionary}, {"Kids", Kind::Array}, {"T", Kind::String},
    {"TU", Kind::String},     {"Ff", Kind::Number},         {"V", Kind::Any},      {"DV", Kind::Any},
    {"AA", Kind::Dictionary}, {"DA", Kind::String},         {"Q", Kind::Number},
};

void KeepFieldKeys(CPDFDictionary* field, bool withAction) {
    if (!field) return;
    field->MarkReferencesDeleted();
    for (const KeptKey& kept : kFieldKeys) {
        CPDFObject* raw = field->GetRaw(kept.key);
        if (IsOfKind(raw, kept.kind)) CPDFObject::Resolve(raw)->SetDeleted(false);
    }
    if (withAction && IsOfKind(field->GetRaw("A"), Kind::Dictionary)) field->Get("A")->SetDeleted(false);
}

/// The terminal named fields, which hold the values; the nodes above them are written as they stand.
void StripFields(CPDFDocument& document) {
    FieldIndex& fields = GetFieldIndex(document);
    for (size_t index = 0; index < fields.GetNamedFieldCount(); ++index)
        KeepFieldKeys(fields.GetNamedField(index), false);
}

void StripAnnotations(CPDFArray& annotations) {
    for (size_t index = 0; index < annotations.GetCount(); ++index) {
        CPDFObject* element = annotations.Get(index);
        auto* annotation = As<CPDFDictionary>(element);
        const std::string_view subtype = annotation ? annotation->GetSubtypeName() : std::string_view();
        const bool kept = subtype == "Link" || subtype == "Text" || subtype == "Stamp" || subtype == "Widget" ||
                          subtype == "Watermark" || subtype == "Popup";
        if (!kept) {
            if (element) element->SetDeleted();
            continue;
        }
        if (subtype == "Widget") KeepFieldKeys(annotation, true);
        const bool widgetKeysKept = subtype == "Widget";
        const KeptKeys keys = {{"Subtype", Kind::Name},  {"Rect", Kind::Array}, {"Contents", Kind::String},
                               {"M", Kind::String},      {"F", Kind::Number},   {"BS", Kind::Dictionary},
                               {"AP", Kind::Dictionary}, {"AS", Kind::Name},    {"Border", Kind::Array},
                               {"C", Kind::Array},       {"T", Kind::String},   {"Popup", Kind::Dictionary}};
        if (!widgetKeysKept) annotation->MarkReferencesDeleted();
        for (const KeptKey& key : keys) {
            CPDFObject* raw = annotation->GetRaw(key.key);
            if (IsOfKind(raw, key.kind)) CPDFObject::Resolve(raw)->SetDeleted(false);
        }
    }
}

void StripUnknownKeys(CPDFDocument& document) {
    CPDFDictionary& trailer = document.GetTrailer();
    KeepOnly(&trailer, {{"Size", Kind::Number},
                        {"Prev", Kind::Number},
                        {"Root", Kind::Dictionary},
                        {"Encrypt", Kind::Dictionary},
                        {"Info", Kind::Dictionary},
                        {"ID", Kind::Array}});
    KeepOnly(trailer.GetDictionary("Info"), {{"Title", Kind::String},
                                             {"Author", Kind::String},
                                             {"Subject", Kind::String},
                                             {"Keywords", Kind::String},
                                             {"Creator", Kind::String},
                                             {"Producer", Kind::String},
                                             {"CreationDate", Kind::String}});
    CPDFDictionary* catalog = trailer.GetDictionary("Root");
    KeepOnly(catalog, {{"Type", Kind::Name},
                       {"Pages", Kind::Dictionary},
                       {"PageLabels", Kind::Dictionary},
                       {"ViewerPreferences", Kind::Dictionary},
                       {"PageLayout", Kind::Name},
                       {"PageMode", Kind::Name},
                       {"Outlines", Kind::Dictionary},
                       {"AcroForm", Kind::Dictionary}});
    if (catalog) {
        KeepOnly(catalog->GetDictionary("Pages"),
                 {{"Type", Kind::Name}, {"Kids", Kind::Array}, {"Count", Kind::Number}});
        KeepOnly(catalog->GetDictionary("ViewerPreferences"), {{"HideToolbar", Kind::Boolean},
                                                               {"HideMenubar", Kind::Boolean},
                                                               {"HideWindowUI", Kind::Boolean},
                                                               {"FitWindow", Kind::Boolean},
                                                               {"CenterWindow", Kind::Boolean},
                                                               {"DisplayDocTitle", Kind::Boolean},
                                                               {"NonFullScreenPageMode", Kind::Name},
                                                               {"Direction", Kind::Name}});
        CPDFDictionary* form = catalog->GetDictionary("AcroForm");
        KeepOnly(form, {{"Fields", Kind::Array},
                        {"NeedAppearances", Kind::Boolean},
                        {"DR", Kind::Dictionary},
                        {"DA", Kind::String},
                        {"Q", Kind::Number}});
        if (form) StripFields(document);
    }
    for (CPDFPage* page : document.GetPageList()) {
        KeepOnly(page, {{"Type", Kind::Name},
                        {"Parent", Kind::Dictionary},
                        {"Resources", Kind::Dictionary},
                        {"MediaBox", Kind::Array},
                        {"CropBox", Kind::Array},
                        {"Contents", Kind::StreamOrArray},
                        {"Rotate", Kind::Number},
                        {"Thumb", Kind::StreamReference},
                        {"Annots", Kind::Array}});
        KeepOnly(page->GetDictionary("Resources"), {{"ExtGState", Kind::Dictionary},
                                                    {"ColorSpace", Kind::Dictionary},
                                                    {"Pattern", Kind::Dictionary},
                                                    {"Shading", Kind::Dictionary},
                                                    {"XObject", Kind::Dictionary},
                                                    {"Font", Kind::Dictionary}});
        if (CPDFArray* annotations = page->GetArray("Annots")) StripAnnotations(*annotations);
    }
    for (CPDFObject* object : document.GetObjects()) {
        if (const auto* stream = As<CPDFStream>(object))
            LeaveOut(&stream->GetDictionary(), {"F", "FFilter", "FDecodeParms"});
    }
}

/// The output intent of a document, kept for its later saves.
struct OutputIntentProfile {
    CPDFArray* intents = nullptr;
};

}  // namespace

void ApplyComplianceMode(CPDFDocument& document, const DrawableSet& drawables) {
    if (document.IsPdfA()) {
        ConvertToPdfA1(document, drawables);
        return;
    }
    if (document.GetFormat().GetComplianceMode() == PDFQUORVEL::ComplianceMode::StrictKeys) StripUnknownKeys(document);
    CPDFDictionary* catalog = document.GetCatalog(false);
    if (!catalog) return;
    const DocumentSettings& settings = document.GetSettings();
    if (!settings.keepOutlines) LeaveOut(catalog, {"Outlines"});
    if (!settings.keepAcroForm) LeaveOut(catalog, {"AcroForm"});
}

void ConvertToPdfA1(CPDFDocument& document, const DrawableSet& drawables) {
    if (CPDFDictionary* catalog = document.GetCatalog(false)) {
        LeaveOut(catalog, {"Version", "OCProperties", "SpiderInfo", "AA", "Collection"});
        LeaveOut(catalog->GetDictionary("Names"), {"EmbeddedFiles", "JavaScript"});
        if (document.GetFormat().GetComplianceMode() == PDFQUORVEL::ComplianceMode::PdfA1a)
            AddStructureOfLevelA(*catalog);
        if (const CPDFDictionary* form = catalog->GetDictionary("AcroForm")) {
            LeaveOut(form, {"NeedAppearances"});
            LeaveOutFieldActions(*form);
        }
    }
    for (IPDFDrawable* drawable : drawables)
        LeaveOutTransparency(document, *drawable);
    CompleteImageMasks(drawables);
}

CPDFArray* GetPdfA1OutputIntent(CPDFDocument& document) {
    OutputIntentProfile& profile = document.GetState<OutputIntentProfile>();
    if (profile.intents) return profile.intents;
    const ByteSpan icc = CPDFLibrary::GetEngineResources().GetColorProfile(L"rgb.icm");
    if (icc.empty()) return nullptr;

    auto* data = document.New<CPDFStream>();
    data->SetData(Bytes(icc.begin(), icc.end()));
    data->GetDictionary().SetNumber("N", 3);
    auto* intent = document.New<CPDFDictionary>();
    intent->SetName("Type", "OutputIntent");
    intent->SetName("S", "GTS_PDFA1");
    intent->SetText("RegistryName", kIccRegistryName);
    intent->SetText("OutputConditionIdentifier", L"IEC 61966-2.1 Default RGB colour space - sRGB");
    intent->SetText("Info", L"sRGB IEC61966-2.1");
    intent->SetReference("DestOutputProfile", data);
    profile.intents = document.New<CPDFArray>();
    profile.intents->AddReference(intent);
    return profile.intents;
}

std::optional<Bytes> CPDFDocument::KeepSingleCmap(ByteSpan program) const {
    return KeepMacintoshCmapOnly(program);
}

}  // namespace PDF
