#include "api/FormFields.h"

#include <mvpdf/Exceptions.h>

#include <shlwapi.h>

#include <vector>

#include "api/Actions.h"
#include "api/Boundary.h"
#include "api/annotations/AnnotationBase.h"
#include "api/annotations/FormControls.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FormData.h"
#include "document/forms/FormInterface.h"
#include "dom/controls/Control.h"
#include "objects/Objects.h"
#include "objects/streams/ComStream.h"
#include "pages/Page.h"
#include "platform/Com.h"

namespace MV_PDF_LIB {
namespace {

using PDF::CPDFDictionary;
using PDF::DOM::Annotations::CPDFAnnotation;

/// Bits of /Ff that the field items show.
enum class ItemFlag : uint32_t { ReadOnly = 0x1, Required = 0x2, NoExport = 0x4 };

constexpr uint32_t kFieldTriggers =
    kTriggerFieldKeystroke | kTriggerFieldFormat | kTriggerFieldValidate | kTriggerFieldCalculate;

/// The export flags of the engine that each option stands for; fields without a value always go out.
uint32_t ExportFlags(uint32_t options) {
    if (options & kFormDataImport) throw IExceptionInvalidUse();
    uint32_t flags = PDFQUORVEL::kExportNoValueFields;
    if (options & kFormDataExcludeSelected) flags |= PDFQUORVEL::kExportExclude;
    if (options & kFormDataAnnotations) flags |= PDFQUORVEL::kExportAnnotations;
    if (options & kFormDataOnlyUserAnnotations) flags |= PDFQUORVEL::kExportOnlyUserAnnotations;
    if (options & kFormDataNoFileKey) flags |= PDFQUORVEL::kExportNoFileKey;
    if (options & kFormDataEmbedDocument) flags |= PDFQUORVEL::kExportEmbedForm;
    return flags;
}

void RequireImportOption(uint32_t options) {
    if (!(options & kFormDataImport)) throw IExceptionInvalidUse();
}

/// The user of the calling thread, whose annotations alone an export may take; empty when it cannot be read.
std::wstring UserName() {
    wchar_t name[1000] = {};
    DWORD length = static_cast<DWORD>(std::size(name));
    return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

/// A stream on a new file at `path`; IExceptionBadPath when it cannot be made.
Win::ComPtr<::IStream> CreateFileStream(const wchar_t* path) {
    Win::ComPtr<::IStream> file;
    if (FAILED(SHCreateStreamOnFileW(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE, file.Put())))
        throw IExceptionBadPath();
    return file;
}

}  // namespace

/// The controls of one field's widgets. Wrappers are made on first use and kept until removed or the item goes.
class CPDFFieldControls final : public IFieldControls {
public:
    CPDFFieldControls(CPDFFormFields& form, CPDFDictionary& field) : m_form(form), m_field(field) {}

    int32_t Count() override { return static_cast<int32_t>(Widgets().size()); }

    IFormControl* Get(int32_t index) override {
        const std::vector<CPDFDictionary*> widgets = Widgets();
        if (index < 0 || static_cast<size_t>(index) >= widgets.size()) throw IExceptionOutOfRange();
        return WrapWidget(static_cast<CPDFAnnotation&>(*widgets[static_cast<size_t>(index)]));
    }

    int32_t IndexOf(IFormControl* control) override {
        RequirePointer(control);
        const CPDFAnnotation* widget = nullptr;
        for (const auto& [engine, wrapper] : m_wrappers) {
            if (wrapper.get() == control) widget = engine;
        }
        if (!widget) throw IExceptionBadPtr();
        const std::vector<CPDFDictionary*> widgets = Widgets();
        for (size_t index = 0; index < widgets.size(); ++index) {
            if (widgets[index] == widget) return static_cast<int32_t>(index);
        }
        return -1;
    }

    IFormControl* Wrap(PDFQUORVEL::IControl* control) override {
        if (!control) throw IExceptionBadHandle();
        for (CPDFDictionary* widget : Widgets()) {
            auto& annotation = static_cast<CPDFAnnotation&>(*widget);
            PDF::DOM::Controls::CPDFControl* own = PDF::DOM::Controls::ControlOf(annotation);
            if (own && own->GetInterface() == control) return WrapWidget(annotation);
        }
        // A control of another field, or of no widget of this one.
        throw IExceptionBadHandle();
    }

    void Remove(int32_t index) override {
        const std::vector<CPDFDictionary*> widgets = Widgets();
        if (index < 0 || static_cast<size_t>(index) >= widgets.size()) throw IExceptionOutOfRange();
        m_wrappers.erase(static_cast<CPDFAnnotation*>(widgets[static_cast<size_t>(index)]));
    }

private:
    std::vector<CPDFDictionary*> Widgets() const {
        return CallEngine([&] { return PDF::GetControlWidgets(m_field); });
    }

    /// Null for a widget that lies on no page.
    IFormControl* WrapWidget(CPDFAnnotation& widget) {
        std::unique_ptr<IFormControl>& wrapper = m_wrappers[&widget];
        if (!wrapper) {
            PDF::CPDFPage* page = m_form.FindPageOf(widget);
            if (!page) {
                m_wrappers.erase(&widget);
                return nullptr;
            }
            wrapper = CallEngine([&] { return CreateFormControlWrapper(*page, widget); });
        }
        return wrapper.get();
    }

    CPDFFormFields& m_form;
    CPDFDictionary& m_field;
    std::map<const CPDFAnnotation*, std::unique_ptr<IFormControl>> m_wrappers;
};

class CPDFFieldItem final : public IFieldItem {
public:
    CPDFFieldItem(CPDFFormFields& form, CPDFDictionary& field) : m_field(field), m_controls(form, field) {}

    const wchar_t* GetFullName() override {
        return Keep(m_fullName, CallEngine([&] { return PDF::GetFieldFullName(&m_field); }));
    }
    const wchar_t* GetAlternateName() override { return Keep(m_alternateName, m_field.GetText("TU")); }
    void SetAlternateName(const wchar_t* name) override {
        CallEngine([&] {
            m_field.RemoveKey("TU");
            if (name) m_field.SetText("TU", name);
        });
    }
    bool GetReadOnly() override { return HasFlag(ItemFlag::ReadOnly); }
    void SetReadOnly(bool on) override { SetFlag(ItemFlag::ReadOnly, on); }
    bool GetRequired() override { return HasFlag(ItemFlag::Required); }
    void SetRequired(bool on) override { SetFlag(ItemFlag::Required, on); }
    bool GetNoExport() override { return HasFlag(ItemFlag::NoExport); }
    void SetNoExport(bool on) override { SetFlag(ItemFlag::NoExport, on); }
    IFieldControls* GetControls() override { return &m_controls; }

    IActions* GetActions(uint32_t trigger) override {
        const bool single = trigger != 0 && (trigger & (trigger - 1)) == 0;
        if (!single || (trigger & kFieldTriggers) == 0) throw IExceptionInvalidUse();
        std::unique_ptr<CPDFActions>& list = m_actions[trigger];
        if (!list) list = MakeAdditionalActions(m_field, trigger);
        return list.get();
    }

    CPDFDictionary& GetField() const { return m_field; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    bool HasFlag(ItemFlag flag) const { return (PDF::GetFieldFlags(&m_field) & static_cast<uint32_t>(flag)) != 0; }
    void SetFlag(ItemFlag flag, bool on) {
        const uint32_t bit = static_cast<uint32_t>(flag);
        const uint32_t flags = PDF::GetFieldFlags(&m_field);
        CallEngine([&] { m_field.SetNumber("Ff", on ? flags | bit : flags & ~bit); });
    }

    CPDFDictionary& m_field;
    CPDFFieldControls m_controls;
    std::map<uint32_t, std::unique_ptr<CPDFActions>> m_actions;
    std::wstring m_fullName;
    std::wstring m_alternateName;
    bool m_selected = false;
};

PDF::CPDFDictionary* EngineFieldOf(IFieldItem* item) {
    auto* known = dynamic_cast<CPDFFieldItem*>(item);
    return known ? &known->GetField() : nullptr;
}

CPDFFormFields::CPDFFormFields(PDF::CPDFDocument& document) : m_document(document) {}

CPDFFormFields::~CPDFFormFields() = default;

int32_t CPDFFormFields::Count() {
    return static_cast<int32_t>(CallEngine([&] { return PDF::GetFieldIndex(m_document).GetNamedFieldCount(); }));
}

bool CPDFFormFields::GetNeedAppearances() {
    return PDF::GetNeedAppearances(m_document);
}

void CPDFFormFields::SetNeedAppearances(bool need) {
    CallEngine([&] { PDF::SetNeedAppearances(m_document, need); });
}

IFieldItem* CPDFFormFields::Get(int32_t index) {
    if (index < 0) throw IExceptionOutOfRange();
    CPDFDictionary* field =
        CallEngine([&] { return PDF::GetFieldIndex(m_document).GetNamedField(static_cast<size_t>(index)); });
    if (!field) throw IExceptionOutOfRange();
    return &WrapField(*field);
}

IFieldItem* CPDFFormFields::Wrap(PDFQUORVEL::IFormField* field) {
    CPDFDictionary* dictionary = PDF::FromFieldInterface(field);
    if (!dictionary || &dictionary->GetDocument() != &m_document) throw IExceptionBadHandle();
    return &WrapField(*dictionary);
}

IFieldItem* CPDFFormFields::Find(const wchar_t* fullName) {
    RequirePointer(fullName);
    CPDFDictionary* field = CallEngine([&] { return PDF::GetFieldIndex(m_document).FindByName(fullName); });
    return field ? &WrapField(*field) : nullptr;
}

CPDFFieldItem& CPDFFormFields::WrapField(CPDFDictionary& field) {
    std::unique_ptr<CPDFFieldItem>& item = m_items[&field];
    if (!item) item = std::make_unique<CPDFFieldItem>(*this, field);
    return *item;
}

CPDFFieldItem& CPDFFormFields::Known(IFieldItem* field) {
    RequirePointer(field);
    CPDFDictionary* engine = EngineFieldOf(field);
    const auto found = engine ? m_items.find(engine) : m_items.end();
    if (found == m_items.end() || found->second.get() != field) throw IExceptionBadPtr();
    return *found->second;
}

void CPDFFormFields::Add(IFieldItem* field) {
    Known(field).SetSelected(true);
}

void CPDFFormFields::Remove(IFieldItem* field) {
    Known(field).SetSelected(false);
}

bool CPDFFormFields::Contains(IFieldItem* field) {
    return Known(field).IsSelected();
}

int32_t CPDFFormFields::IndexOf(IFieldItem* field) {
    const CPDFDictionary& engine = Known(field).GetField();
    return CallEngine([&] {
        PDF::FieldIndex& index = PDF::GetFieldIndex(m_document);
        for (size_t position = 0; position < index.GetNamedFieldCount(); ++position) {
            if (index.GetNamedField(position) == &engine) return static_cast<int32_t>(position);
        }
        return -1;
    });
}

void CPDFFormFields::Remove(int32_t index) {
    if (index < 0) throw IExceptionOutOfRange();
    CPDFDictionary* field =
        CallEngine([&] { return PDF::GetFieldIndex(m_document).GetNamedField(static_cast<size_t>(index)); });
    if (!field) throw IExceptionOutOfRange();
    m_items.erase(field);
}

std::unique_ptr<PDF::FieldSelection> CPDFFormFields::Selection(bool selectedOnly, uint32_t flags) {
    if (!selectedOnly) return nullptr;
    PDF::FieldSelection marked;
    PDF::FieldIndex& index = PDF::GetFieldIndex(m_document);
    for (size_t position = 0; position < index.GetNamedFieldCount(); ++position) {
        CPDFDictionary* field = index.GetNamedField(position);
        const auto item = m_items.find(field);
        if (item != m_items.end() && item->second->IsSelected()) marked.Add(field);
    }
    return std::make_unique<PDF::FieldSelection>(PDF::SelectExportedFields(m_document, marked, flags));
}

void CPDFFormFields::ImportFDFStream(::IStream* source, uint32_t options) {
    RequirePointer(source);
    RequireImportOption(options);
    const int32_t result =
        CallEngine([&] { return PDF::ImportFDFStream(m_document, source, PDF::FdfImportMode::Replace); });
    // Data that holds no form data is refused rather than taken for an import.
    if (result != PDFQUORVEL::kFormDataImported && result != PDFQUORVEL::kFormDataLaterVersion)
        throw IExceptionInvalidUse();
}

void CPDFFormFields::ImportFDFFile(const wchar_t* path, uint32_t options) {
    RequirePointer(path);
    RequireImportOption(options);
    const int32_t result =
        CallEngine([&] { return PDF::ImportFDFFile(m_document, path, PDF::FdfImportMode::Replace); });
    if (result == PDFQUORVEL::kFormDataCannotOpenFile) throw IExceptionBadPath();
    if (result != PDFQUORVEL::kFormDataImported && result != PDFQUORVEL::kFormDataLaterVersion)
        throw IExceptionInvalidUse();
}

void CPDFFormFields::Export(DataFormat format, ::IStream* target, uint32_t options, bool selectedOnly) {
    RequirePointer(target);
    const uint32_t flags = ExportFlags(options);
    const bool written = CallEngine([&] {
        const std::unique_ptr<PDF::FieldSelection> selection = Selection(selectedOnly, flags);
        PDF::DOM::Tools::CComStream output(target);
        switch (format) {
            case DataFormat::Fdf: return PDF::ExportFDF(m_document, selection.get(), UserName(), output, flags);
            case DataFormat::Xfdf: return PDF::ExportXFDF(m_document, selection.get(), output, flags);
            case DataFormat::UrlEncoded: break;
        }
        return PDF::ExportFormDataURLEncoded(m_document, selection.get(), output, flags);
    });
    // A stream that takes only part of the data is reported rather than taken for an export.
    if (!written) throw IExceptionBadPtr();
}

void CPDFFormFields::ExportToFile(DataFormat format, const wchar_t* path, uint32_t options, bool selectedOnly) {
    RequirePointer(path);
    ExportFlags(options);
    const Win::ComPtr<::IStream> file = CreateFileStream(path);
    try {
        Export(format, file.Get(), options, selectedOnly);
    } catch (const IExceptionBadPtr&) {
        throw IExceptionBadPath();
    }
}

void CPDFFormFields::ExportFDFStream(::IStream* target, uint32_t options, bool selectedOnly) {
    Export(DataFormat::Fdf, target, options, selectedOnly);
}

void CPDFFormFields::ExportFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) {
    RequirePointer(path);
    const uint32_t flags = ExportFlags(options);
    const bool written = CallEngine([&] {
        const std::unique_ptr<PDF::FieldSelection> selection = Selection(selectedOnly, flags);
        return PDF::ExportFDFFile(m_document, path, flags, selection.get(), UserName());
    });
    // A file that could not be made or written is reported rather than taken for an export.
    if (!written) throw IExceptionBadPath();
}

void CPDFFormFields::ExportXFDFStream(::IStream* target, uint32_t options, bool selectedOnly) {
    Export(DataFormat::Xfdf, target, options, selectedOnly);
}

void CPDFFormFields::ExportXFDFFile(const wchar_t* path, uint32_t options, bool selectedOnly) {
    ExportToFile(DataFormat::Xfdf, path, options, selectedOnly);
}

void CPDFFormFields::ExportURLEncodedStream(::IStream* target, uint32_t options, bool selectedOnly) {
    Export(DataFormat::UrlEncoded, target, options, selectedOnly);
}

void CPDFFormFields::ExportURLEncodedFile(const wchar_t* path, uint32_t options, bool selectedOnly) {
    ExportToFile(DataFormat::UrlEncoded, path, options, selectedOnly);
}

const wchar_t* CPDFFormFields::GetURLEncodedData() {
    return Keep(m_urlEncoded, CallEngine([&] { return PDF::GetFormDataURLEncoded(m_document); }));
}

void CPDFFormFields::ResetFields() {
    CallEngine([&] { PDF::ResetAllFields(m_document); });
}

void CPDFFormFields::RegenerateAppearances() {
    CallEngine([&] { PDF::RegenerateAppearances(m_document, false); });
}

void CPDFFormFields::IndexPages() {
    m_pagesOfWidgets.clear();
    CallEngine([&] {
        for (PDF::CPDFPage* page : m_document.GetPageList()) {
            for (size_t index = 0; index < page->GetAnnotationCount(); ++index) {
                if (CPDFAnnotation* annotation = page->GetAnnotation(index)) m_pagesOfWidgets.emplace(annotation, page);
            }
        }
    });
}

PDF::CPDFPage* CPDFFormFields::FindPageOf(const CPDFDictionary& widget) {
    auto found = m_pagesOfWidgets.find(&widget);
    // A widget added since the pages were last read is looked for again, once.
    if (found == m_pagesOfWidgets.end()) {
        IndexPages();
        found = m_pagesOfWidgets.find(&widget);
    }
    return found == m_pagesOfWidgets.end() ? nullptr : found->second;
}

}  // namespace MV_PDF_LIB
