#include "document/save/Compliance.h"

#include <mvpdf/engine/FormatInfo.h>

#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/Library.h"
#include "objects/Objects.h"
#include "pages/Page.h"
#include "pages/StreamDrawable.h"
#include "resources/EngineResources.h"

namespace PDF {
namespace {

using DrawableSet = std::unordered_set<IPDFDrawable*>;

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

DrawableSet CollectPageDrawables(CPDFDocument& document) {
    DrawableSet drawables;
    for (size_t index = 0; index < document.GetPageCount(); ++index)
        document.GetPageAt(index)->CollectDrawables(drawables);
    return drawables;
}

/// Field actions run scripts; the tree is walked with a loop and each field once.
void LeaveOutFieldActions(const CPDFDictionary& form) {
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
        LeaveOut(field, {"AA"});
        push(field->GetArray("Kids"));
    }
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

/// The output intent of a document, kept for its later saves.
struct OutputIntentProfile {
    CPDFArray* intents = nullptr;
};

}  // namespace

void ConvertToPdfA1(CPDFDocument& document) {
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
    const DrawableSet drawables = CollectPageDrawables(document);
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

}  // namespace PDF
