/*
 * Loads an FDF source into a temporary document and carries its fields over to the fields of the
 * same full name in the target document. The entry points for a COM stream and a file wrap their
 * source and pass it to ImportFDF, which checks the load and hands each root field to one
 * FdfImporter. The importer walks the FDF tree, looks up each counterpart, and takes flags,
 * options, button look and value in that order. The temporary document ends with the import, so
 * whatever stays in the target must be cloned or made there.
 */
#include <windows.h>

#include <cmath>
#include <memory>

#include "document/Document.h"
#include "document/forms/FieldIndex.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FieldValues.h"
#include "document/forms/FormData.h"
#include "objects/Objects.h"
#include "objects/streams/ComStream.h"
#include "objects/streams/FileStream.h"
#include "platform/Handles.h"
#include "platform/Text.h"

namespace PDF {
namespace {

/// An FDF source is read on demand and in place, and nothing is built for it but its objects.
constexpr OpenFlag kFdfOpenFlags = OpenFlag::DataOnly | OpenFlag::OnDemand | OpenFlag::ReadInPlace;

uint32_t FlagWord(const CPDFNumber& number) {
    const double value = std::trunc(number.GetValue());
    // The bound lies just under 2^63, because converting a larger double to int64_t is undefined;
    // the negated test also catches NaN, and both give 0. Other numbers keep their low 32 bits:
    // 2.9 gives 2, -1 gives 0xFFFFFFFF, 4294967297 gives 1.
    if (!(std::fabs(value) < 9.2e18)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

/// Text of a value taken from FDF: a string decoded, a name through the ANSI code page.
std::optional<std::wstring> ValueText(CPDFObject* value) {
    if (const auto* text = As<CPDFString>(value)) return text->GetText();
    if (const auto* name = As<CPDFName>(value)) return Win::FromAnsi(name->GetValue());
    return std::nullopt;
}

/// The first option whose export value is `text`, as it goes into /V; the text itself when none is.
CPDFObject* OptionValue(CPDFDocument& document, const CPDFDictionary& field, const std::wstring& text, bool& matched) {
    for (size_t index = 0; index < GetOptionCount(field); ++index) {
        if (GetOptionExportValue(field, index) == text) {
            matched = true;
            return document.New<CPDFString>(std::wstring_view(text));
        }
    }
    matched = false;
    return document.New<CPDFString>(std::wstring_view(text));
}

class FdfImporter {
public:
    FdfImporter(CPDFDocument& document, FdfImportMode mode) : m_document(document), m_mode(mode) {}

    void ImportField(CPDFDictionary& source, const std::wstring& prefix) {
        const FieldWalk::Step step(m_walk, &source);
        if (!step) return;
        std::wstring name = GetFieldPartialName(&source);
        // Partial names join into the full name that the lookup needs: a kid "city" below
        // "address" becomes "address.city".
        if (!prefix.empty()) name = prefix + L"." + name;
        if (!IsWalkedName(name)) return;
        // Kids go before the field itself and whatever becomes of it, so a parent that the target
        // lacks does not hold them back.
        if (const CPDFArray* kids = source.GetArray("Kids")) {
            for (size_t index = 0; index < kids->GetCount(); ++index) {
                if (CPDFDictionary* kid = kids->GetDictionary(index)) ImportField(*kid, name);
            }
        }
        CPDFDictionary* field = GetFieldIndex(m_document).FindByName(name);
        // The flags are tested in every mode, and a refusal skips options, look and value as well.
        // CheckOnly leaves the field as it is, since TakeFlags stores flags only under Replace.
        if (!field || !TakeFlags(source, *field) || m_mode == FdfImportMode::CheckOnly) return;
        bool changed = false;
        // The options must be in place before the value, because ApplyValue matches a choice
        // against the list that the field has by then.
        if (m_mode == FdfImportMode::Replace && GetFieldType(field) == "Ch") {
            if (CPDFObject* options = source.Get("Opt")) {
                field->SetKey("Opt", CPDFObject::CloneToDocument(nullptr, options, m_document));
                changed = true;
            }
        }
        // A new look does not count as a change of value and sends no notice by itself.
        if (m_mode == FdfImportMode::Replace && IsPushButton(field)) TakeButtonLook(source, *field);
        if (ApplyValue(*field, source.Get("V"))) changed = true;
        if (changed) NotifyValueChanged(m_document, *field);
    }

private:
    /// False when the FDF would change what kind of field it is, which it may not.
    bool TakeFlags(const CPDFDictionary& source, CPDFDictionary& field) {
        const uint32_t old = GetFieldFlags(&field);
        uint32_t flags = old;
        if (const CPDFNumber* given = source.GetNumber("Ff")) {
            // /Ff gives the whole word, and /SetFf and /ClrFf are then not read. Otherwise bits
            // are set first and cleared second: old flags 0x3 with /SetFf 4 and /ClrFf 1 give 0x6,
            // and a bit named in both ends up clear.
            flags = FlagWord(*given);
        } else {
            if (const CPDFNumber* set = source.GetNumber("SetFf")) flags |= FlagWord(*set);
            if (const CPDFNumber* clear = source.GetNumber("ClrFf")) flags &= ~FlagWord(*clear);
        }
        // The exclusive or leaves the bits that differ; one of them within the kind mask is enough
        // to refuse the field.
        if ((flags ^ old) & PDFQUORVEL::kFieldKindMask) return false;
        if (flags != old && m_mode == FdfImportMode::Replace) field.SetNumber("Ff", flags);
        return true;
    }

    /// A push button has no value; what FDF gives it is its look: the appearances and the icon fit of each widget.
    void TakeButtonLook(const CPDFDictionary& source, CPDFDictionary& field) {
        CPDFObject* appearances = source.Get("AP");
        CPDFObject* fit = source.Get("IF");
        if (!As<CPDFDictionary>(appearances) && !As<CPDFDictionary>(fit)) return;
        // Each widget gets its own clones, so that a later change to one does not show in another.
        for (CPDFDictionary* widget : GetFieldWidgets(&field)) {
            if (As<CPDFDictionary>(appearances))
                widget->SetKey("AP", CPDFObject::CloneToDocument(nullptr, appearances, m_document));
            if (As<CPDFDictionary>(fit))
                widget->GetOrCreateDictionary("MK")->SetKey("IF",
                                                            CPDFObject::CloneToDocument(nullptr, fit, m_document));
        }
    }

    // True means that the value was of a sort that the field takes, even if it equals the old one.
    // A missing value or one of the wrong sort leaves the field alone.
    bool ApplyValue(CPDFDictionary& field, CPDFObject* value) {
        if (!value) return false;
        const std::string_view type = GetFieldType(&field);
        if (IsToggle(&field)) return ApplyToggle(field, value);
        if (type == "Tx") {
            const auto* text = As<CPDFString>(value);
            if (!text) return false;
            SetPlainTextValue(field, text->GetText());
            return true;
        }
        if (type == "Ch") return ApplyChoice(field, value);
        return false;
    }

    /// The widgets' states and the field's /V change together, so that what is shown and what is exported agree.
    bool ApplyToggle(CPDFDictionary& field, CPDFObject* value) {
        // A name is taken as an appearance state, a string as an export value.
        if (const auto* state = As<CPDFName>(value)) {
            SetToggleState(field, state->GetValue());
            return true;
        }
        if (const auto* text = As<CPDFString>(value)) {
            SetToggleByExportValue(field, text->GetText());
            return true;
        }
        return false;
    }

    bool ApplyChoice(CPDFDictionary& field, CPDFObject* value) {
        const bool combo = (GetFieldFlags(&field) & PDFQUORVEL::kFieldCombo) != 0;
        bool matched = false;
        if (combo) {
            const auto* text = As<CPDFString>(value);
            if (!text) return false;
            // A combo box keeps text that is not among its options, so `matched` is not read here.
            field.SetKey("V", OptionValue(m_document, field, text->GetText(), matched));
            return true;
        }
        if (const auto* items = As<CPDFArray>(value)) {
            auto* selected = m_document.New<CPDFArray>();
            for (size_t index = 0; index < items->GetCount(); ++index) {
                const std::optional<std::wstring> text = ValueText(items->Get(index));
                if (!text) continue;
                CPDFObject* option = OptionValue(m_document, field, *text, matched);
                // A list box takes only what is among its options: with options red and blue, [red
                // pink] selects red alone, and [pink] clears the selection.
                if (matched) selected->Add(option);
            }
            StoreSelection(field, selected);
            return true;
        }
        const std::optional<std::wstring> text = ValueText(value);
        if (!text) return false;
        auto* selected = m_document.New<CPDFArray>();
        CPDFObject* option = OptionValue(m_document, field, *text, matched);
        if (matched) selected->Add(option);
        StoreSelection(field, selected);
        return true;
    }

    /// One selected option is stored as its text, several as an array, none as no /V; /I follows.
    void StoreSelection(CPDFDictionary& field, CPDFArray* selected) {
        if (selected->IsEmpty())
            field.RemoveKey("V");
        else if (selected->GetCount() == 1)
            field.SetKey("V", selected->Get(0));
        else
            field.SetKey("V", selected);
        auto* indices = m_document.New<CPDFArray>();
        // Running over the options gives /I in rising order, counted from 0: with options red,
        // green, blue and a selection of [blue red], /V keeps that order and /I becomes [0 2]. The
        // break adds an index once even if its text was chosen twice.
        for (size_t index = 0; index < GetOptionCount(field); ++index) {
            const std::wstring option = GetOptionExportValue(field, index);
            for (size_t chosen = 0; chosen < selected->GetCount(); ++chosen) {
                if (selected->GetText(chosen) == option) {
                    indices->AddNumber(static_cast<double>(index));
                    break;
                }
            }
        }
        if (indices->IsEmpty())
            field.RemoveKey("I");
        else
            field.SetKey("I", indices);
    }

    CPDFDocument& m_document;
    FdfImportMode m_mode;
    /// Each FDF field is taken once, however many /Kids list it.
    FieldWalk m_walk;
};

}  // namespace

int32_t ImportFDF(CPDFDocument& document, std::unique_ptr<Stream> source, FdfImportMode mode) {
    auto fdf = std::make_unique<CPDFDocument>();
    const OpenResult opened = fdf->LoadDocument(kFdfOpenFlags, std::move(source), nullptr, nullptr);
    // An FDF has no pages, and a version that the loader does not know is no obstacle, so both
    // results are accepted. Any other goes back to the caller as its own number.
    if (opened != OpenResult::Opened && opened != OpenResult::UnknownVersion && opened != OpenResult::NoPages)
        return static_cast<int32_t>(opened);
    const CPDFDictionary* root = fdf->GetTrailer().GetDictionary("Root");
    const CPDFDictionary* data = root ? root->GetDictionary("FDF") : nullptr;
    if (!data) return PDFQUORVEL::kFormDataNotFdf;
    FdfImporter importer(document, mode);
    if (const CPDFArray* fields = data->GetArray("Fields")) {
        for (size_t index = 0; index < fields->GetCount(); ++index) {
            if (CPDFDictionary* field = fields->GetDictionary(index)) importer.ImportField(*field, std::wstring());
        }
    }
    // Says that the FDF was read, not that a field matched; a CheckOnly run ends here too.
    return PDFQUORVEL::kFormDataImported;
}

int32_t ImportFDFStream(CPDFDocument& document, ::IStream* source, FdfImportMode mode) {
    if (!source) return PDFQUORVEL::kFormDataNoSource;
    return ImportFDF(document, std::make_unique<DOM::Tools::CComStream>(source), mode);
}

int32_t ImportFDFFile(CPDFDocument& document, const wchar_t* path, FdfImportMode mode) {
    if (!path || !*path) return PDFQUORVEL::kFormDataNoSource;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE rather than null, so that value is
    // mapped to null for the test below.
    Win::UniqueKernelHandle file(Win::NullIfInvalid(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file) return PDFQUORVEL::kFormDataCannotOpenFile;
    return ImportFDF(document, std::make_unique<DOM::Tools::CFileStream>(std::move(file)), mode);
}

}  // namespace PDF
