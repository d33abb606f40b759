#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Bytes.h"
#include "dom/controls/ControlThemes.h"

namespace PDF {
class CPDFDocument;
class CPDFStream;
}  // namespace PDF

namespace PDF::DOM::Tools {

/// The pictures of the annotation pack that controls, overlays and scroll bars are drawn with.
enum class StandardPicture : int {
    ComboBox = 0,
    EmptySignature,
    InvalidSignature,
    ValidSignature,
    ValidAndUpdatedSignature,
    CertifiedSignature,
    UnknownSignature,
    UnknownAndUpdatedSignature,
    ValidTimeStamp,
    UndefinedTimeStamp,
    ScrollBarBackground,
    ScrollBarUpButton,
    ScrollBarDownButton,
    SignatureAppearance,
    PushButtonNormal,
    PushButtonHot,
    PushButtonPressed,
    CheckBoxNormal,
    CheckBoxHot,
    CheckBoxPressed,
    CheckBoxNormalChecked,
    CheckBoxHotChecked,
    CheckBoxPressedChecked,
    RadioButtonNormal,
    RadioButtonHot,
    RadioButtonPressed,
    RadioButtonNormalChecked,
    RadioButtonHotChecked,
    RadioButtonPressedChecked,
    ScrollBarThumb,
};
inline constexpr int kStandardPictureCount = 30;

/// The built-in looks of one document, from the annotation pack: icons of notes, stamps, attachments, sounds and
/// watermarks, control pictures, overlays and scroll-bar pictures, and the settings of the index "\StdAnnots.ini".
///
/// The index and the picture bytes are read once; the streams parsed from them belong to the document. A missing
/// or damaged pack gives an empty set, whose lookups answer empty values and null streams.
class CStdAnnotsTemplates {
public:
    using Entries = std::map<std::pair<std::string, std::string>, std::string, std::less<>>;

    /// Reads the pack at `path` in place of what was read before.
    void Load(const std::wstring& path);
    /// The value, or the empty string.
    std::string GetValue(std::string_view section, std::string_view key) const;
    /// "#RRGGBB" as 0x00BBGGRR; 0 for anything else.
    uint32_t GetColor(std::string_view section, std::string_view key) const;
    /// Parsed into `document` on first use; null when the pack has no such picture.
    CPDFStream* GetPicture(CPDFDocument& document, int code);
    /// The icon of an annotation type (Text 0x2, Stamp 0x4, Watermark 0x10, FileAttachment 0x20, Sound 0x40) by
    /// name, parsed into `document` on first use; null for another type or a name without an icon. `keyColor`
    /// receives the colour that the icon's owner recolours.
    CPDFStream* GetTemplate(std::string_view name, CPDFDocument& document, uint32_t typeCode, uint32_t& keyColor);
    /// The bytes of the stream that an entry names, such as the movie poster; nothing without them.
    std::optional<Bytes> ReadNamedStream(std::string_view section, std::string_view key) const;
    /// Gives the control the theme of its kind; nothing for a signature field.
    void ApplyControlTheme(Controls::CPDFControl& control) const;
    /// Forgets every parsed stream, which lived among the document's objects; the bytes stay.
    void ResetCaches();
    void Clear();

    /// The index as the pack writes it: "[Section]" lines, then key=value lines; a value loses its quotes.
    static Entries ParseIndex(ByteSpan text);

private:
    void ReadThemes();

    struct Picture {
        Bytes bytes;
        CPDFStream* stream = nullptr;
    };

    std::wstring m_path;
    Entries m_entries;
    Controls::PushButtonStyle m_pushButtonTheme;
    Controls::ToggleButtonStyle m_checkBoxTheme;
    Controls::ToggleButtonStyle m_radioButtonTheme;
    Controls::TextControlStyle m_editBoxTheme;
    Controls::TextControlStyle m_comboBoxTheme;
    Controls::TextControlStyle m_listBoxTheme;
    std::map<int, Picture> m_pictures;
    /// By type code, then name; a null stream remembers a name that has no icon.
    std::map<uint32_t, std::map<std::string, CPDFStream*, std::less<>>> m_icons;
};

/// The templates of the document, loaded from the engine's annotation pack on first use and kept while the
/// document's objects last.
CStdAnnotsTemplates& GetStandardTemplates(CPDFDocument& document);

}  // namespace PDF::DOM::Tools
