/*
 * Serves the standard pictures, icons, colours and control themes that a pack file holds, with an
 * INI-like index naming the stream behind each entry. Load reads the index first, then the themes
 * and the raw bytes of the pictures, which both depend on it. Parsing into a document waits until
 * a picture or icon is asked for, and the result is cached. Each document has its own set, because
 * the cached streams belong to that document. A pack that cannot be read leaves an empty set whose
 * lookups yield nothing.
 */
#include "dom/tools/StdAnnotsTemplates.h"

#include <comdef.h>

#include <array>
#include <charconv>

#include "Common/OLETools/CompFile.h"
#include "document/Document.h"
#include "document/Library.h"
#include "document/xref/ObjectFactory.h"
#include "objects/Objects.h"
#include "platform/Text.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Tools {
namespace {

// Carries its own leading backslash, so it is not passed through StreamPath.
constexpr std::string_view kIndexStream = "\\StdAnnots.ini";

// The position of a row is the picture's code, under which m_pictures stores it: row 13 is the
// signature appearance, row 29 the scroll bar's thumb. Moving a row changes what existing codes
// return, and kReadingOrder has to hold every position once.
constexpr std::array<std::pair<std::string_view, std::string_view>, kStandardPictureCount> kPictureEntries = {{
    {"Overlays", "ComboBox"},
    {"Overlays", "EmptySignature"},
    {"Overlays", "InvalidSignature"},
    {"Overlays", "ValidSignature"},
    {"Overlays", "ValidAndUpdatedSignature"},
    {"Overlays", "CertifiedSignature"},
    {"Overlays", "UnknownSignature"},
    {"Overlays", "UnknownAndUpdatedSignature"},
    {"Overlays", "ValidTimeStamp"},
    {"Overlays", "UndefinedTimeStamp"},
    {"ScrollBar", "Background"},
    {"ScrollBar", "UpButton"},
    {"ScrollBar", "DownButton"},
    {"Signature", "Appearance"},
    {"PushButton", "NormalAppearance"},
    {"PushButton", "HotAppearance"},
    {"PushButton", "PressedAppearance"},
    {"CheckBox", "NormalAppearance"},
    {"CheckBox", "HotAppearance"},
    {"CheckBox", "PressedAppearance"},
    {"CheckBox", "NormalCheckedAppearance"},
    {"CheckBox", "HotCheckedAppearance"},
    {"CheckBox", "PressedCheckedAppearance"},
    {"RadioButton", "NormalAppearance"},
    {"RadioButton", "HotAppearance"},
    {"RadioButton", "PressedAppearance"},
    {"RadioButton", "NormalCheckedAppearance"},
    {"RadioButton", "HotCheckedAppearance"},
    {"RadioButton", "PressedCheckedAppearance"},
    {"ScrollBar", "Thumb"},
}};

/// The order in which the pictures are read: control pictures first, as the controls of a form need them first.
constexpr std::array<int, kStandardPictureCount> kReadingOrder = {
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 29};

// An empty result marks a type without icons, for which GetTemplate gives up before it touches its
// cache.
std::string_view IconSection(uint32_t typeCode) {
    switch (typeCode) {
        case 0x2: return "Text";
        case 0x4: return "Stamp";
        case 0x10: return "Watermark";
        case 0x20: return "FileAttachment";
        case 0x40: return "Sound";
        default: return {};
    }
}

// Line breaks count as blanks, so the parser passes over empty lines. Plain comparisons keep it
// independent of the locale and valid for negative char values.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Index values name streams without the leading backslash: "Icon" becomes "\Icon".
std::wstring StreamPath(std::string_view value) {
    return L"\\" + Win::FromAnsi(value);
}

/// Bytes of the stream, or nothing when the pack or the stream cannot be read.
std::optional<Bytes> ReadPackStream(const std::wstring& pack, const std::wstring& path) {
    // The pack is opened anew for each stream and released again, so no handle stays open between
    // calls. _com_error does not derive from std::exception and needs a handler of its own.
    try {
        return Common::OLETools::CCompFile(pack).ReadStream(path);
    } catch (const _com_error&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// The holder of a document's templates, which dies with the document's objects and the streams parsed there.
struct StandardTemplatesState {
    StandardTemplatesState() {
        const std::wstring path = CPDFLibrary::GetEngineResources().GetAnnotsPackPath();
        templates.Load(path);
    }
    CStdAnnotsTemplates templates;
};

}  // namespace

// Splits the index into values keyed by section and key. A search that finds nothing is cut back
// to the end of the text, so an unclosed "[" or a last line without "=" ends the loop instead of
// reading past it.
CStdAnnotsTemplates::Entries CStdAnnotsTemplates::ParseIndex(ByteSpan bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Entries entries;
    std::string section;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };
    while (true) {
        skipBlanks();
        if (at >= text.size()) break;
        if (text[at] == '[') {
            const size_t close = std::min(text.find(']', at + 1), text.size());
            section = text.substr(at + 1, close - at - 1);
            at = std::min(close + 1, text.size());
            skipBlanks();
            if (at >= text.size()) break;
        }
        // Keys are not trimmed, and a line without "=" runs on into the next key.
        const size_t equals = std::min(text.find('=', at), text.size());
        std::string key(text.substr(at, equals - at));
        at = std::min(equals + 1, text.size());
        // The value ends at the line break, so "a=" gives an empty value and does not take the
        // next line. Blanks after "=" are kept and quotes are dropped wherever they stand.
        const size_t lineEnd = std::min(text.find_first_of("\r\n", at), text.size());
        std::string value;
        for (const char c : text.substr(at, lineEnd - at)) {
            if (c != '"') value += c;
        }
        at = lineEnd;
        // Of two equal keys in a section the later one wins.
        entries.insert_or_assign({section, std::move(key)}, std::move(value));
    }
    return entries;
}

// Replaces whatever was loaded before. The path is set after Clear, which empties it, and is kept
// even when reading fails, because icons and named streams are read from it later.
void CStdAnnotsTemplates::Load(const std::wstring& path) {
    Clear();
    m_path = path;
    try {
        const std::optional<Bytes> index = ReadPackStream(path, Win::FromAnsi(kIndexStream));
        if (!index) return;
        m_entries = ParseIndex(*index);
        ReadThemes();
        for (const int code : kReadingOrder) {
            const auto [section, key] = kPictureEntries[static_cast<size_t>(code)];
            const std::string value = GetValue(section, key);
            // A picture without an entry or a readable stream is left out, and GetPicture then
            // returns null for its code; the others still load.
            if (value.empty()) continue;
            if (std::optional<Bytes> bytes = ReadPackStream(path, StreamPath(value)))
                m_pictures[code].bytes = std::move(*bytes);
        }
    } catch (const std::exception&) {
        Clear();
        m_path = path;
    }
}

// The readers look their values up in this object, so the index has to be parsed before. Check
// boxes and radio buttons share one reader, as do the three text controls, but each keeps a theme
// of its own.
void CStdAnnotsTemplates::ReadThemes() {
    Controls::ReadPushButtonStyle(*this, "PushButton", m_pushButtonTheme);
    Controls::ReadToggleButtonStyle(*this, "CheckBox", m_checkBoxTheme);
    Controls::ReadToggleButtonStyle(*this, "RadioButton", m_radioButtonTheme);
    Controls::ReadTextControlStyle(*this, "EditBox", m_editBoxTheme);
    Controls::ReadTextControlStyle(*this, "ComboBox", m_comboBoxTheme);
    Controls::ReadTextControlStyle(*this, "ListBox", m_listBoxTheme);
}

// The casts are not checked at run time and rely on GetKind matching the control's class.
// Signature controls are left as they are.
void CStdAnnotsTemplates::ApplyControlTheme(Controls::CPDFControl& control) const {
    using Controls::ControlKind;
    switch (control.GetKind()) {
        case ControlKind::PushButton:
            Controls::ApplyPushButtonStyle(m_pushButtonTheme, static_cast<Controls::CPDFPushButton&>(control));
            break;
        case ControlKind::CheckBox:
            Controls::ApplyToggleButtonStyle(m_checkBoxTheme, static_cast<Controls::CPDFToggleButton&>(control));
            break;
        case ControlKind::RadioButton:
            Controls::ApplyToggleButtonStyle(m_radioButtonTheme, static_cast<Controls::CPDFToggleButton&>(control));
            break;
        case ControlKind::EditBox: Controls::ApplyTextControlStyle(m_editBoxTheme, control); break;
        case ControlKind::ComboBox: Controls::ApplyTextControlStyle(m_comboBoxTheme, control); break;
        case ControlKind::ListBox: Controls::ApplyTextControlStyle(m_listBoxTheme, control); break;
        case ControlKind::Signature: break;
    }
}

// A missing entry and an empty one look the same to the caller.
std::string CStdAnnotsTemplates::GetValue(std::string_view section, std::string_view key) const {
    const auto found = m_entries.find(std::pair{std::string(section), std::string(key)});
    return found == m_entries.end() ? std::string() : found->second;
}

uint32_t CStdAnnotsTemplates::GetColor(std::string_view section, std::string_view key) const {
    const std::string value = GetValue(section, key);
    if (value.size() < 2 || value[0] != '#') return 0;
    uint32_t rgb = 0;
    const auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), rgb, 16);
    if (error != std::errc()) return 0;
    // Swaps red and blue, since the index writes #RRGGBB and the result is 0x00BBGGRR: "#FF8000"
    // becomes 0x000080FF. Text without "#", without hex digits or too large for 32 bits gives 0,
    // which is also black.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

// Parses the kept bytes on first use and returns the same stream from then on. The document
// matters only for that first parse, so it has to be the one this set belongs to.
CPDFStream* CStdAnnotsTemplates::GetPicture(CPDFDocument& document, int code) {
    const auto found = m_pictures.find(code);
    if (found == m_pictures.end()) return nullptr;
    Picture& picture = found->second;
    // Bytes that hold no stream are tried again next time.
    if (!picture.stream) picture.stream = ParseStreamFromMemory(document, picture.bytes);
    return picture.stream;
}

CPDFStream* CStdAnnotsTemplates::GetTemplate(std::string_view name, CPDFDocument& document, uint32_t typeCode,
                                             uint32_t& keyColor) {
    // Set before any return, so the caller gets the key colour even when there is no icon.
    keyColor = GetColor("General", "KeyColor");
    const std::string_view section = IconSection(typeCode);
    if (section.empty()) return nullptr;
    auto& icons = m_icons[typeCode];
    if (const auto cached = icons.find(name); cached != icons.end()) return cached->second;
    CPDFStream* icon = nullptr;
    const std::string value = GetValue(section, name);
    if (!value.empty()) {
        try {
            if (const std::optional<Bytes> bytes = ReadPackStream(m_path, StreamPath(value)))
                icon = ParseStreamFromMemory(document, *bytes);
        } catch (const std::exception&) {
            icon = nullptr;
        }
    }
    // A failed lookup is stored as null too, so a missing icon costs one read of the pack and not
    // one per call. ResetCaches makes it be tried again.
    icons.emplace(std::string(name), icon);
    return icon;
}

// Reads the pack on every call and caches nothing; the caller gets raw bytes, not a parsed stream.
std::optional<Bytes> CStdAnnotsTemplates::ReadNamedStream(std::string_view section, std::string_view key) const {
    const std::string value = GetValue(section, key);
    if (value.empty()) return std::nullopt;
    return ReadPackStream(m_path, StreamPath(value));
}

// Forgets the parsed streams but keeps the index, the themes and the picture bytes. Pictures are
// then parsed again from memory, while icons are read from the pack again.
void CStdAnnotsTemplates::ResetCaches() {
    for (auto& [code, picture] : m_pictures)
        picture.stream = nullptr;
    m_icons.clear();
}

// The themes go back to their defaults as well, so a second or failed Load shows nothing of the
// earlier pack.
void CStdAnnotsTemplates::Clear() {
    ResetCaches();
    m_pictures.clear();
    m_entries.clear();
    m_path.clear();
    m_pushButtonTheme = {};
    m_checkBoxTheme = {};
    m_radioButtonTheme = {};
    m_editBoxTheme = {};
    m_comboBoxTheme = {};
    m_listBoxTheme = {};
}

// The reference must not outlive the document, whose state holds the set.
CStdAnnotsTemplates& GetStandardTemplates(CPDFDocument& document) {
    return document.GetState<StandardTemplatesState>().templates;
}

}  // namespace PDF::DOM::Tools
