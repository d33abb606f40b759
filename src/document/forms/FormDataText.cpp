/*
 * Turns the values of form fields into XFDF, URL-encoded pairs or tab-separated text, and picks
 * the writer for an export from its flags. Each of the three text writers takes the given
 * selection or gathers the fields itself, builds its whole output in memory and hands it to the
 * target in a single Put, so an error while the text is built leaves the target untouched. They
 * differ in what they read: XFDF and URL encoding take the stored value, while the tab-separated
 * text goes by field type and looks toggles and list boxes up through their widgets and options.
 */
#include "base/Bytes.h"
#include "document/Document.h"
#include "document/forms/FieldEditing.h"
#include "document/forms/FieldTree.h"
#include "document/forms/FieldValues.h"
#include "document/forms/FormData.h"
#include "objects/Objects.h"
#include "objects/TextUtilities.h"
#include "objects/streams/MemoryStream.h"
#include "platform/Text.h"

namespace PDF {
namespace {

/// The namespace of XFDF documents, which readers look for.
constexpr std::wstring_view kXfdfNamespace = L"http://ns.adobe.com/xfdf/";

// Only a StreamError becomes false; another exception passes on to the caller.
bool WriteAll(Stream& target, std::string_view bytes) {
    try {
        target.Put(bytes);
    } catch (const StreamError&) {
        return false;
    }
    return true;
}

FieldSelection SelectOrTake(CPDFDocument& document, const FieldSelection* selection, uint32_t flags) {
    return selection ? *selection : SelectFormFields(document, nullptr, flags, false);
}

bool IsSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

/// Text as XML character data: the five markup characters as entities, a carriage return as a reference so that
/// readers keep it, and what XML cannot hold at all (other control characters, unpaired surrogates) as U+FFFD.
std::wstring XmlText(std::wstring_view text) {
    std::wstring clean;
    clean.reserve(text.size());
    for (size_t index = 0; index < text.size(); ++index) {
        const wchar_t c = text[index];
        if (IsSurrogate(c)) {
            // Only a high half followed directly by a low half counts as a pair. D83D DE00 is
            // kept, while D83D followed by "A" gives U+FFFD and then "A", since the index moves on
            // by one unit only.
            const bool paired =
                c <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF;
            if (paired) {
                clean += c;
                clean += text[++index];
            } else {
                clean += L'\xFFFD';
            }
        } else if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || c == 0xFFFE || c == 0xFFFF) {
            clean += L'\xFFFD';
        } else {
            clean += c;
        }
    }
    // Carriage returns are replaced after the escaping; done before, the ampersand of the
    // reference would itself be escaped and readers would see the reference as text.
    std::wstring escaped = EscapeXml(clean);
    std::wstring result;
    result.reserve(escaped.size());
    for (wchar_t c : escaped) {
        if (c == L'\r')
            result += L"&#13;";
        else
            result += c;
    }
    return result;
}

void AppendXfdfValue(std::wstring& out, const std::wstring& text) {
    out += L"\t<value>";
    out += XmlText(text);
    out += L"</value>\n";
}

void AppendXfdfField(std::wstring& out, const CPDFDictionary& field) {
    out += L"<field name=\"";
    out += XmlText(GetFieldFullName(&field));
    // A signature is named but its value is not written, so its element is closed at once.
    if (GetFieldType(&field) == "Sig") {
        out += L"\"/>\n";
        return;
    }
    out += L"\">\n";
    CPDFObject* value = GetFieldValue(&field);
    if (const auto* array = As<CPDFArray>(value)) {
        // A multiple selection gives one value element for each string, so ["Red", "Blue"] gives
        // two. Items that are not strings are skipped, and an empty array gives a field without
        // values.
        for (size_t index = 0; index < array->GetCount(); ++index) {
            if (const CPDFString* item = array->GetString(index)) AppendXfdfValue(out, item->GetText());
        }
    } else {
        AppendXfdfValue(out, GetValueObjectText(value));
    }
    out += L"</field>\n";
}

std::wstring HexBytes(std::string_view bytes) {
    std::wstring hex;
    // The bytes are taken as unsigned, as a plain char above 0x7F may be negative and would not
    // convert to the right digits.
    for (const unsigned char byte : bytes)
        AppendHexByte(hex, byte);
    return hex;
}

void AppendIds(std::wstring& out, CPDFDocument& document) {
    const CPDFArray* ids = document.GetTrailer().GetArray("ID");
    const CPDFString* original = ids ? ids->GetString(0) : nullptr;
    const CPDFString* modified = ids ? ids->GetString(1) : nullptr;
    // The element carries both identifiers, so it is left out unless /ID holds two strings.
    if (!original || !modified) return;
    out += L"<ids original=\"" + HexBytes(original->GetValue()) + L"\" modified=\"" + HexBytes(modified->GetValue()) +
           L"\"/>\n";
}

void AppendPair(std::string& out, const std::wstring& name, const std::wstring& value) {
    // The output is empty only before the first pair, because even an empty name and value add the
    // "=".
    if (!out.empty()) out += '&';
    out += URLEncodeText(name);
    out += '=';
    out += URLEncodeText(value);
}

/// What a toggle field holds as text: the export value of the widget that is on, or "Off".
std::wstring ToggleText(const CPDFDictionary& field) {
    const auto* state = As<CPDFName>(GetFieldValue(&field));
    if (!state || state->GetValue() == "Off") return L"Off";
    // /V names a state, not an export value, so the widget with that on-state is looked up. A
    // state that belongs to none of the widgets reads as "Off", and of several widgets with the
    // same state the first gives the text.
    for (CPDFDictionary* widget : GetFieldWidgets(&field)) {
        if (GetOnStateName(widget) == state->GetValue()) return GetToggleExportValue(field, *widget);
    }
    return L"Off";
}

bool IsSelected(const CPDFObject* value, const std::wstring& exportValue) {
    // A list box may hold one value or an array of them; a single matching item is enough.
    if (const auto* array = As<CPDFArray>(const_cast<CPDFObject*>(value))) {
        for (size_t index = 0; index < array->GetCount(); ++index) {
            if (GetValueObjectText(array->Get(index)) == exportValue) return true;
        }
        return false;
    }
    return value && GetValueObjectText(const_cast<CPDFObject*>(value)) == exportValue;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

std::wstring ListText(const CPDFDictionary& field) {
    const CPDFObject* value = GetFieldValue(&field);
    std::wstring text;
    size_t selected = 0;
    // Going through the options puts the selection in option order and drops values that are no
    // option. With the options Red, Green and Blue, the value [Blue, Red] gives Red, a line feed
    // and Blue, in quotes; a single selected option stays unquoted.
    for (size_t index = 0; index < GetOptionCount(field); ++index) {
        const std::wstring option = GetOptionExportValue(field, index);
        if (!IsSelected(value, option)) continue;
        if (selected++) text += L'\n';
        text += option;
    }
    return selected > 1 ? Quoted(text) : text;
}

std::wstring EditText(const CPDFDictionary& field) {
    std::wstring text = GetFieldValueText(&field);
    if (text.find(L'\r') == std::wstring::npos) return text;
    std::wstring lines;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] != L'\r') {
            lines += text[index];
        } else if (index + 1 >= text.size() || text[index + 1] != L'\n') {
            lines += L'\n';
        }
    }
    return Quoted(lines);
}

/// The text of a field in the tab-separated export; nothing for fields that it leaves out.
std::optional<std::wstring> TabText(const CPDFDictionary& field) {
    // No result means no column at all, unlike an empty text, which keeps its column. Fields
    // without widgets, signatures and push buttons have none.
    if (GetFieldWidgets(&field).empty()) return std::nullopt;
    const std::string_view type = GetFieldType(&field);
    if (type == "Tx") return EditText(field);
    if (type == "Ch")
        return GetFieldFlags(&field) & PDFQUORVEL::kFieldCombo ? GetFieldValueText(&field) : ListText(field);
    if (IsToggle(&field)) return ToggleText(field);
    return std::nullopt;
}

}  // namespace

// Only ASCII letters and digits pass unchanged, so the separators "&" and "=" cannot appear inside
// a name or value: "A&B 1" becomes "A%26B+1".
std::string URLEncodeText(const std::wstring& text) {
    std::string encoded;
    for (size_t index = 0; index < text.size(); ++index) {
        const wchar_t c = text[index];
        if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) {
            encoded += static_cast<char>(c);
        } else if (c == L' ') {
            encoded += '+';
        } else if (c == L'\r') {
            // A line break of form data is a carriage return and a line feed; one that has both stays one.
            encoded += "%0d%0a";
            // The line feed was already written with the carriage return, so it is skipped here;
            // otherwise "\r\n" would come out as two line breaks.
            if (index + 1 < text.size() && text[index + 1] == L'\n') ++index;
        } else {
            for (unsigned char byte : Win::ToAnsi(std::wstring_view(&c, 1))) {
                encoded += '%';
                AppendHexByte(encoded, byte, true);
            }
        }
    }
    return encoded;
}

bool ExportXFDF(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags) {
    const FieldSelection fields = SelectOrTake(document, selection, flags);
    std::wstring out = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><xfdf xmlns=\"";
    out += kXfdfNamespace;
    out += L"\" xml:space=\"preserve\">\n<fields>\n";
    for (const CPDFDictionary* field : fields.Fields())
        AppendXfdfField(out, *field);
    out += L"</fields>";
    AppendIds(out, document);
    out += L"</xfdf>";
    // The XML declaration names UTF-8, so the conversion has to match it.
    return WriteAll(target, Win::ToUtf8(out));
}

bool ExportFormDataURLEncoded(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags) {
    const FieldSelection fields = SelectOrTake(document, selection, flags);
    std::string out;
    for (const CPDFDictionary* field : fields.Fields()) {
        if (GetFieldType(field) == "Sig") continue;
        const std::wstring name = GetFieldFullName(field);
        CPDFObject* value = GetFieldValue(field);
        if (const auto* array = As<CPDFArray>(value)) {
            // The name is repeated for each selected string, as in "c=Red&c=Blue"; an empty array
            // adds no pair.
            for (size_t index = 0; index < array->GetCount(); ++index) {
                if (const CPDFString* item = array->GetString(index)) AppendPair(out, name, item->GetText());
            }
        } else {
            AppendPair(out, name, GetValueObjectText(value));
        }
    }
    return WriteAll(target, out);
}

std::wstring GetFormDataURLEncoded(CPDFDocument& document) {
    DOM::Tools::CMemoryStream data;
    if (!ExportFormDataURLEncoded(document, nullptr, data, 0)) return {};
    const ByteSpan bytes = data.GetBytes();
    // Widening byte by byte is enough because the encoded form is pure ASCII. A failed export
    // gives an empty string, the same as a form without pairs.
    return std::wstring(bytes.begin(), bytes.end());
}

bool ExportFormDataText(CPDFDocument& document, const FieldSelection* selection, Stream& target, uint32_t flags) {
    const FieldSelection fields = SelectOrTake(document, selection, flags);
    std::wstring names;
    std::wstring values;
    // A flag is kept instead of testing the strings for emptiness, as the first field's value may
    // be empty and still needs a tab after it. Both lines grow together, so each value stays under
    // its name: Name and City with Ann and Oslo give "Name\tCity" above "Ann\tOslo".
    bool first = true;
    for (const CPDFDictionary* field : fields.Fields()) {
        const std::optional<std::wstring> text = TabText(*field);
        if (!text) continue;
        if (!first) {
            names += L'\t';
            values += L'\t';
        }
        first = false;
        names += GetFieldFullName(field);
        values += *text;
    }
    return WriteAll(target, Win::ToUtf8(names + L"\n" + values));
}

// When several format flags are set, the order of the tests decides: PDF, XFDF, URL-encoded, text,
// and FDF when none of them is set. A PDF export saves the whole document and ignores the
// selection.
bool ExportFormData(CPDFDocument& document, uint32_t flags, const FieldSelection* selection, Stream& target) {
    if (flags & PDFQUORVEL::kExportPdf) {
        try {
            document.SaveDocument(target, nullptr, FileKind::Pdf);
        } catch (const StreamError&) {
            return false;
        }
        return true;
    }
    if (flags & PDFQUORVEL::kExportXfdf) return ExportXFDF(document, selection, target, flags);
    if (flags & PDFQUORVEL::kExportUrlEncoded) return ExportFormDataURLEncoded(document, selection, target, flags);
    if (flags & PDFQUORVEL::kExportText) return ExportFormDataText(document, selection, target, flags);
    return ExportFDF(document, selection, std::wstring(), target, flags);
}

}  // namespace PDF
