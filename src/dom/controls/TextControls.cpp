/*
 * Reads and changes the values, options and selections of edit, list and combo fields, and draws
 * the text that their widgets show. State lives in the field's dictionary, mostly under
 * inheritable keys, so getters look values up afresh. An interactive change runs through script
 * events first, which may refuse or replace it; then it is stored, the field's appearances are
 * dropped and the document recalculates. Drawing starts in BuildContentAppearance, which selects
 * the normal appearance and hands its form to BuildTextContent. That gathers display lines,
 * layout, font and size, in this order, and replaces the form's marked text section while leaving
 * the drawing around it.
 */
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "base/Strings.h"
#include "content/Graphics.h"
#include "content/Operators.h"
#include "document/Document.h"
#include "document/forms/FieldTree.h"
#include "dom/actions/Event.h"
#include "dom/annotations/DefaultAppearance.h"
#include "dom/controls/Controls.h"
#include "dom/tools/Appearance.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/FontDescription.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "text/RichText.h"
#include "text/TextBlock.h"

namespace PDF::DOM::Controls {
namespace {

using Actions::CPDFEvent;
using Content::FillRule;
using Content::IGraphics;
using Content::Paint;

/// Lines are 1.35 font sizes apart; a size that follows the box is at most 12 where there are many lines.
constexpr double kLineHeight = 1.35;
constexpr double kLargestAutomaticSize = 12;
constexpr double kListFontSize = 12;
constexpr wchar_t kPasswordMask = L'*';
/// The result word of a keystroke event that commits a typed value.
constexpr uint32_t kCommittedKeystroke = 9;
/// The marked content that holds a field's variable text.
constexpr std::string_view kVariableTextTag = "Tx";
/// The name under which the variable text finds its font in the appearance's own resources.
constexpr std::string_view kTextFontName = "F1";

// GetSysColor gives bytes from 0 to 255, and the content stream wants parts from 0 to 1, so 128
// becomes about 0.502. The colour is read when the appearance is built and stays in it, even if
// the user's colour scheme changes later.
RGB SystemColor(int index) {
    const COLORREF color = GetSysColor(index);
    return {GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0};
}

/// Refills the lines wider than `available` word by word; a word wider than the box keeps a line of its own. Every
/// word of the value's line but its first is counted with the space before it, also where the word begins a new line.
std::vector<std::wstring> WrapLines(const std::vector<std::wstring>& lines, CPDFFont& font, double size,
                                    double available) {
    std::vector<std::wstring> wrapped;
    // The font measures text at size 1, so each width is multiplied by the size before it is
    // compared with the box.
    const double space = font.GetUnicodeTextWidth(L" ") * size;
    for (const std::wstring& line : lines) {
        if (font.GetUnicodeTextWidth(line) * size <= available) {
            wrapped.push_back(line);
            continue;
        }
        std::wstring current;
        double width = 0;
        bool first = true;
        size_t start = 0;
        // The bound is inclusive so that a line ending in a space yields one last empty word. For
        // "ab " the second round starts at 3, finds no space, takes an empty word and leaves start
        // at 4, which ends the loop.
        while (start <= line.size()) {
            size_t end = line.find(L' ', start);
            if (end == std::wstring::npos) end = line.size();
            const std::wstring word = line.substr(start, end - start);
            const double wordWidth = font.GetUnicodeTextWidth(word) * size;
            // With 50 available, a space of 3 and three words of 20, the second word needs 20 + 3
            // + 20 = 43 and stays; the third needs 66, so it starts a new line whose width is
            // counted as 23.
            const double needed = width + (first ? 0 : space) + wordWidth;
            if (first || needed <= available) {
                if (!first) current += L' ';
                current += word;
                width = needed;
                first = false;
            } else if (current.empty()) {
                // Reached when only an empty word came before, as with a leading space. The word
                // takes over the current line, so no blank line is put out ahead of it.
                current = word;
                width = needed;
            } else {
                wrapped.push_back(current);
                current = word;
                width = space + wordWidth;
            }
            start = end + 1;
        }
        if (!current.empty()) wrapped.push_back(current);
    }
    return wrapped;
}

/// The first `limit` code units of `text`, one fewer where the cut would leave half of a surrogate pair.
std::wstring_view FirstUnits(std::wstring_view text, size_t limit) {
    // Past this test text[limit] exists, so the pair check below can read it. Two letters followed
    // by a surrogate pair are four units; a limit of 3 falls inside the pair and gives back just
    // the two letters.
    if (text.size() <= limit) return text;
    if (limit > 0 && IS_HIGH_SURROGATE(text[limit - 1]) && IS_LOW_SURROGATE(text[limit])) --limit;
    return text.substr(0, limit);
}

}  // namespace

// Edit boxes.

bool CPDFEditBox::NeedsAppearance() const {
    return HasBorderColor() || HasBackgroundColor() || !GetValue().empty();
}

std::wstring CPDFEditBox::GetValue() const {
    return GetValueObjectText(GetInherited("V"));
}

// Returns true when the field holds the text or a script's version of it, and false when there is
// no field or an event refuses. Setting the value it already has succeeds without firing an event
// or touching appearances.
bool CPDFEditBox::SetValue(std::wstring_view text) {
    if (GetValue() == text) return true;
    CPDFDictionary* field = GetField(false);
    if (!field) return false;
    std::wstring value;
    if (!DeliverTypedValue(text, value)) return false;
    // The limit is applied after the events, so text that a script put in place of the typed value
    // is cut as well.
    const uint32_t limit = GetMaxLen();
    if (limit != 0) value.resize(FirstUnits(value, limit).size());
    field->SetKey("V", field->New<CPDFString>(std::wstring_view(value)));
    // A rich value left behind would describe the old text, and ShowsRichValue would go on
    // preferring it to the new plain value.
    if (field->HasKey("RV")) field->RemoveKey("RV");
    // Every widget of the field shows the value, so none may keep the old one.
    DropFieldAppearances();
    Recalculate();
    return true;
}

std::wstring CPDFEditBox::GetDefaultValue() const {
    return GetValueObjectText(GetInherited("DV"));
}

void CPDFEditBox::SetDefaultValue(std::wstring_view text) {
    if (CPDFDictionary* field = GetField(false)) field->SetKey("DV", field->New<CPDFString>(text));
}

// Zero means no limit, and it also stands for a missing, negative, NaN or infinite entry.
// Fractions are cut off, so 0.5 counts as no limit. Large numbers are clamped before the cast,
// because converting a double outside the range of uint32_t is undefined.
uint32_t CPDFEditBox::GetMaxLen() const {
    const CPDFNumber* length = As<CPDFNumber>(GetInherited("MaxLen"));
    if (!length || !(length->GetValue() > 0) || !std::isfinite(length->GetValue())) return 0;
    return length->GetValue() >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(length->GetValue());
}

void CPDFEditBox::SetMaxLen(uint32_t length) {
    CPDFDictionary* field = GetField(false);
    if (!field) return;
    // The new limit is stored before the value is shortened, because SetValue reads it again to
    // cut whatever the scripts return. Shortening goes through SetValue and therefore fires the
    // keystroke and validate events.
    field->SetKey("MaxLen", field->New<CPDFNumber>(static_cast<double>(length)));
    const std::wstring value = GetValue();
    if (length != 0 && value.size() > length) SetValue(FirstUnits(value, length));
}

// The rich value may be held as a string or as a stream; an object of another type reads as empty.
std::wstring CPDFEditBox::GetRichValue() const {
    const CPDFDictionary* field = GetField(false);
    if (!field) return {};
    CPDFObject* rich = field->Get("RV");
    if (const auto* text = As<CPDFString>(rich)) return text->GetText();
    if (auto* stream = As<CPDFStream>(rich)) return stream->GetText();
    return {};
}

// Null removes the rich and the plain value together. Otherwise the plain value is derived from
// the rich one, so that code reading only V sees the same words without the markup. The field is
// written directly, without the events that SetValue fires.
void CPDFEditBox::SetRichValue(const wchar_t* richText) {
    CPDFDictionary* field = GetField(false);
    if (!field) return;
    if (!richText) {
        if (field->HasKey("RV")) field->RemoveKey("RV");
        if (field->HasKey("V")) field->RemoveKey("V");
        return;
    }
    field->SetKey("RV", field->New<CPDFString>(std::wstring_view(richText)));
    Text::CTextBlock block;
    const CCssPropertyTable styles;
    // Only the block's plain text is wanted here, so no default style is passed; LoadRichText
    // passes one because its block keeps the styling.
    ParseRichText(styles, block, richText, nullptr);
    field->SetKey("V", field->New<CPDFString>(std::wstring_view(block.GetText())));
}

std::wstring CPDFEditBox::GetDefaultStyle() const {
    const CPDFDictionary* field = GetField(true);
    return field->GetString("DS") ? field->GetText("DS") : std::wstring();
}

void CPDFEditBox::SetDefaultStyle(const wchar_t* style) {
    CPDFDictionary* field = GetField(true);
    if (!style) {
        if (field->HasKey("DS")) field->RemoveKey("DS");
        return;
    }
    field->SetKey("DS", field->New<CPDFString>(std::wstring_view(style)));
}

// The flag alone is not enough: a field marked as rich text but without a rich value is still
// drawn from its plain value. When this is true, LayoutOf returns nothing and BuildTextContent
// leaves the form as it is.
bool CPDFEditBox::ShowsRichValue() const {
    return Has(GetFieldFlags(), FieldFlag::RichText) && !GetRichValue().empty();
}

void CPDFEditBox::LoadRichText(Text::CTextBlock& block) const {
    const std::wstring style = GetDefaultStyle();
    const CCssPropertyTable styles;
    ParseRichText(styles, block, GetRichValue(), style.c_str());
}

// What edit, list and combo boxes share.

Content::OpContentStream& PrepareTextMarkedContent(CPDFStream& form) {
    // Looks for the first section tagged Tx and the first end of marked content after it. The
    // caller writes a section of its own, so the old begin and end operators are removed along
    // with what lies between them.
    Content::Page& content = StreamDrawable::Of(form).GetLoadedContent();
    Content::OpContentStream& sink = content.GetContentStream();
    Content::IOperator* begin = nullptr;
    Content::IOperator* end = nullptr;
    for (Content::IOperator& op : sink.GetOperators()) {
        if (!begin) {
            const auto* marked = op.As<Content::Op::BMC>();
            if (marked && marked->name == kVariableTextTag) begin = &op;
        } else if (op.GetType() == Content::OpType::EMC) {
            end = &op;
            break;
        }
    }
    if (!begin || !end) {
        // Without a complete section there is nothing to replace; a null cursor makes new
        // operators go to the end of the stream.
        sink.SetCursor(nullptr);
        return sink;
    }
    // The new text takes the place of the old, between what the appearance draws before and after it.
    Content::IOperator* after = end->GetNext();
    // The successor is read before the operator is removed, since the link cannot be relied on
    // afterwards. If the section closes the stream, `after` is null: the loop then runs to the
    // last operator and the cursor again means the end.
    for (Content::IOperator* op = begin; op != after;) {
        Content::IOperator* next = op->GetNext();
        content.RemoveOperator(op);
        op = next;
    }
    sink.SetCursor(after);
    return sink;
}

// Formatting affects only what is displayed; the stored value is not changed. If the event does
// not go through, the text is shown as it came.
std::wstring CPDFEditableControl::Format(std::wstring text) const {
    CPDFEvent format(kFormatEvent, GetFieldActions(), -1, -1, GetField(false));
    format.SetValue(text.c_str());
    if (GetDocument().FireEvent(format)) return format.GetValue();
    return text;
}

// Runs the keystroke event and then the validate event, each on the text that the one before it
// left, so a script can rewrite the value at either step. A refusal ends the sequence and leaves
// `value` untouched; callers must then store nothing.
bool CPDFEditableControl::DeliverTypedValue(std::wstring_view text, std::wstring& value) const {
    CPDFEvent keystroke(kKeystrokeEvent, GetFieldActions(), -1, -1, GetField(false));
    keystroke.SetResult(kCommittedKeystroke);
    // A string_view need not end in a null character, while the event takes a C string, so the
    // text is first put into a std::wstring.
    keystroke.SetValue(std::wstring(text).c_str());
    if (!Deliver(keystroke)) return false;
    CPDFEvent validate(kValidateEvent, GetFieldActions(), -1, -1, GetField(false));
    validate.SetValue(keystroke.GetValue());
    if (!Deliver(validate)) return false;
    value = validate.GetValue();
    return true;
}

// Returns the lines as they are to be shown, not as they are stored. An empty value gives no lines
// for passwords, single-line edits and combo boxes, which BuildTextContent takes as nothing to
// draw. The casts rely on GetKind matching the object's class.
std::vector<std::wstring> CPDFEditableControl::CollectDisplayLines() const {
    if (!GetField(false)) return {};
    const uint32_t flags = GetFieldFlags();
    switch (GetKind()) {
        case ControlKind::EditBox: {
            const std::wstring text = Format(static_cast<const CPDFEditBox&>(*this).GetValue());
            // Tested before Multiline, so a password is always one line. There is one mask
            // character for each code unit of the formatted text: "abc" shows as three.
            if (Has(flags, FieldFlag::Password))
                return text.empty() ? std::vector<std::wstring>{}
                                    : std::vector{std::wstring(text.size(), kPasswordMask)};
            if (Has(flags, FieldFlag::Multiline)) return SplitLines(text);
            return text.empty() ? std::vector<std::wstring>{} : std::vector{text};
        }
        // Items are shown by their text as it stands; the format event is fired only for edit and
        // combo boxes.
        case ControlKind::ListBox: {
            const auto& list = static_cast<const CPDFChoice&>(*this);
            std::vector<std::wstring> lines;
            for (uint32_t i = 0; i < list.GetCount(); ++i)
                lines.push_back(list.GetItemText(i));
            return lines;
        }
        case ControlKind::ComboBox: {
            const std::wstring text = Format(static_cast<const CPDFComboBox&>(*this).GetValue());
            return text.empty() ? std::vector<std::wstring>{} : std::vector{text};
        }
        default: return {};
    }
}

void CPDFEditableControl::BuildContentAppearance(bool others) {
    // The mode is kept in a string of its own because the next call changes it on the widget; it
    // is put back once the text is built.
    const std::string mode(m_widget.GetAppearanceMode());
    m_widget.SetAppearanceMode("N");
    // A normal stream that the widget has keeps what it shows around the text.
    m_widget.CreateAppearanceStream("N", false);
    if (CPDFStream* form = m_widget.GetAppearanceStream()) BuildTextContent(*form);
    m_widget.SetAppearanceMode(mode);
    // Siblings are built with `others` false. Otherwise two widgets of one field would keep asking
    // each other to update without end.
    if (others) UpdateSiblingAppearances();
}

void CPDFEditableControl::UpdateSiblingAppearances() {
    for (CPDFAnnotation* widget : GetFieldWidgets()) {
        if (widget == &m_widget) continue;
        CPDFControl* control = ControlOf(*widget);
        if (control && control != this) control->BuildContentAppearance(false);
    }
}

namespace {

/// What the kind and flags of a control make of the way its text is laid out.
struct TextLayout {
    // Set only when maxLength is not zero, which ShowComb needs because it divides by it.
    bool comb = false;
    uint32_t maxLength = 0;
    bool multiline = false;
    // Null for anything but a list box, so it also serves as the test for one.
    const CPDFListBox* list = nullptr;
    /// The first line shown: a list's top index, else the first.
    uint32_t top = 0;
    // Indexed by item, not by visible row, and empty for edit and combo boxes. IsSelected
    // therefore checks the bound and answers false for them.
    std::vector<bool> selection;

    bool IsSelected(uint32_t line) const { return line < selection.size() && selection[line]; }
};

/// Nothing for an edit box whose widgets show its rich value or a barcode rather than its text.
std::optional<TextLayout> LayoutOf(const CPDFEditableControl& control) {
    TextLayout layout;
    const ControlKind kind = control.GetKind();
    const uint32_t flags = control.GetFieldFlags();
    if (kind == ControlKind::EditBox) {
        const auto& edit = static_cast<const CPDFEditBox&>(control);
        if (edit.ShowsRichValue() || edit.GetPaperMetaData()) return std::nullopt;
        layout.maxLength = edit.GetMaxLen();
        // Cells need a known number, and they apply only to a plain single line, so any of the
        // other three flags switches the comb off.
        layout.comb = layout.maxLength != 0 && Has(flags, FieldFlag::Comb) && !Has(flags, FieldFlag::Multiline) &&
                      !Has(flags, FieldFlag::Password) && !Has(flags, FieldFlag::FileSelect);
    }
    layout.multiline =
        (kind == ControlKind::EditBox && Has(flags, FieldFlag::Multiline)) || kind == ControlKind::ListBox;
    if (kind == ControlKind::ListBox) {
        layout.list = static_cast<const CPDFListBox*>(&control);
        layout.top = static_cast<uint32_t>(std::max(layout.list->GetTopIndex(), 0));
        layout.selection = layout.list->GetSelection();
    }
    return layout;
}

/// The field's font, or, when that cannot show every line, the document's font for the Windows face it stands for.
CPDFFont& FontForLines(CPDFFont& font, const std::vector<std::wstring>& lines, CPDFDocument& document) {
    if (font.CanEncodeAll(lines)) return font;
    font.ResolveSystemFont();
    LOGFONTW substitute{};
    font.GetLogFont(substitute);
    return DocumentFonts::Of(document).GetFontForLogFont(substitute);
}

// The result is for size 1; callers multiply it by the font size. It is 0 for no lines or for
// lines without width.
double WidestLine(const std::vector<std::wstring>& lines, CPDFFont& font) {
    double most = 0;
    for (const std::wstring& line : lines)
        most = std::max(most, font.GetUnicodeTextWidth(line));
    return most;
}

/// The size that a field of automatic size (0) takes: the lines fill the box's height and fit its width.
double AutomaticFontSize(const TextLayout& layout, const std::vector<std::wstring>& lines, CPDFFont& font,
                         double height, double available) {
    if (layout.list) return kListFontSize;
    // `lines` must not be empty; BuildTextContent leaves before this point if it is. One line in a
    // height of 27 gets 27 / 1.35 = 20. If its width at size 1 is 10 and 150 is available, 200
    // would not fit, so the size drops to 15; in a multiline or comb field the cap then makes it
    // 12.
    double size = height / (static_cast<double>(lines.size()) * kLineHeight);
    const double most = WidestLine(lines, font);
    // The test against 0 keeps lines without width from causing a division by zero.
    if (size * most != 0 && available < size * most) size = available / most;
    if ((layout.multiline || layout.comb) && size > kLargestAutomaticSize) size = kLargestAutomaticSize;
    return size;
}

/// Lines from the first shown, each placed by the quadding against the one before; selected lines of a list are
/// shown in the system's highlighted text colour.
void ShowLines(Content::OpContentStream& sink, const TextLayout& layout, const std::vector<std::wstring>& lines,
               CPDFFont& font, double size, double firstWidth, double lineHeight, int quadding, const RGB& color) {
    const RGB selectedText = SystemColor(COLOR_HIGHLIGHTTEXT);
    double previous = firstWidth;
    for (uint32_t i = layout.top; i < lines.size(); ++i) {
        const std::string codes = font.MakeTextString(lines[i]);
        const double lineWidth = font.GetTextWidth(codes) * size;
        const double dx = quadding == 1 ? (previous - lineWidth) / 2 : quadding == 2 ? previous - lineWidth : 0;
        // The first shown line is not moved, because the caller has already placed it using
        // firstWidth.
        if (i != layout.top) sink.MoveText(dx, -lineHeight, Content::TextMove::KeepLeading);
        const bool selected = layout.IsSelected(i);
        if (selected) sink.SetRGBColor(selectedText.red, selectedText.green, selectedText.blue, Paint::Fill);
        sink.ShowText(codes);
        // The fill colour stays in force until it is set again, so the field's own colour must
        // return before the next line.
        if (selected) sink.SetRGBColor(color.red, color.green, color.blue, Paint::Fill);
        previous = lineWidth;
    }
}

/// One character centred in each of `maxLength` cells across `available`.
void ShowComb(Content::OpContentStream& sink, const std::wstring& line, uint32_t maxLength, double available,
              CPDFFont& font, double size) {
    // Characters beyond the last cell are not drawn.
    const size_t count = std::min<size_t>(line.size(), maxLength);
    const double cell = available / maxLength;
    double previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::wstring_view character(&line[i], 1);
        const double characterWidth = font.GetUnicodeTextWidth(character) * size;
        // Each move counts from the start of the previous character. With cells 20 wide and
        // characters of 8 and 6, the first starts at (20 - 8) / 2 = 6 and the second moves by (8 -
        // 6) / 2 + 20 = 21 to 27, which is centred in the cell from 20 to 40.
        const double dx = i == 0 ? (cell - characterWidth) / 2 : (previous - characterWidth) / 2 + cell;
        sink.MoveText(dx, 0, Content::TextMove::KeepLeading);
        sink.ShowText(font.MakeTextString(character));
        previous = characterWidth;
    }
}

}  // namespace

void CPDFEditableControl::BuildTextContent(CPDFStream& form) {
    // The early returns before PrepareTextMarkedContent leave the form's existing text alone.
    // After that call the old section is gone, so each path must write a complete new one.
    if (!GetField(false)) return;
    const std::optional<TextLayout> layout = LayoutOf(*this);
    if (!layout) return;

    // The text shows its font under a name of its own, whatever fonts the form held before.
    CPDFDictionary* resources = StreamDrawable::Of(form).GetResources(true);
    if (!resources) return;
    CPDFDictionary* fonts = resources->SetNewDictionary("Font");

    Content::OpContentStream& sink = PrepareTextMarkedContent(form);
    // Whatever way the builder leaves, later drawing into the form goes to its end again.
    const struct CursorReset {
        Content::OpContentStream& sink;
        ~CursorReset() { sink.SetCursor(nullptr); }
    } reset{sink};
    // The section is opened before it is known whether there is text. A field that has become
    // empty thus loses its old text but keeps an empty section, which marks the place for the next
    // build.
    sink.BeginMarkedContent(kVariableTextTag);
    sink.SaveState();
    std::vector<std::wstring> lines = CollectDisplayLines();
    CPDFFont* fieldFont = GetFont();
    // A top index past the last line also shows nothing; this check is what makes reading
    // lines[layout->top] below valid.
    if (lines.empty() || !fieldFont || layout->top >= lines.size()) {
        sink.RestoreState();
        sink.EndMarkedContent();
        return;
    }
    // Chosen before anything is measured, so that widths, wrapping and automatic size come from
    // the same font that draws the text.
    CPDFFont& font = FontForLines(*fieldFont, lines, GetDocument());
    fonts->SetReference(kTextFontName, &font);

    const BorderStyle style = GetBorderStyle();
    // Beveled and inset borders take twice their width, since their shading lies inside the line.
    const double border = GetBorderWidth() * (style == BorderStyle::Beveled || style == BorderStyle::Inset ? 2 : 1);
    const Rect box = form.GetDictionary().GetBBox();
    // The corners of a bounding box may come in either order, hence the absolute values.
    const double width = std::abs(box.right - box.left);
    const double height = std::abs(box.top - box.bottom);
    // Clips the text to the area inside the border. EndPath drops the rectangle without painting
    // it, and the clip lasts until RestoreState.
    sink.Rectangle(border, border, width - 2 * border, height - 2 * border);
    sink.Clip(FillRule::NonZero);
    sink.EndPath();

    // The text keeps two border widths from each side: one for the border itself and one as
    // padding.
    const double available = width - 4 * border;
    double size = GetFontSize();
    // Only a fixed size wraps. With automatic size the lines stay as they are and the size shrinks
    // until the widest one fits.
    if (size != 0 && layout->multiline && GetKind() == ControlKind::EditBox &&
        size * WidestLine(lines, font) > available) {
        lines = WrapLines(lines, font, size, available);
    }
    if (size == 0) size = AutomaticFontSize(*layout, lines, font, height - 2 * border, available);
    const double lineHeight = kLineHeight * size;

    // The bars are painted before the text so that the text lies on top, and before BeginText
    // because paths may not be drawn inside a text object.
    if (layout->list) {
        const RGB highlight = SystemColor(COLOR_HIGHLIGHT);
        sink.SetRGBColor(highlight.red, highlight.green, highlight.blue, Paint::Fill);
        for (uint32_t i = layout->top; i < lines.size(); ++i) {
            if (!layout->IsSelected(i)) continue;
            // The y axis points up, so the rectangle is given by its lower edge. At a height of
            // 100, a border of 1 and lines of 16.2, the second visible row starts at 100 - 1 -
            // 32.4 = 66.6.
            sink.Rectangle(border, height - border - (i - layout->top + 1) * lineHeight, width - 2 * border,
                           lineHeight);
            sink.Fill(FillRule::NonZero);
        }
    }
    const RGB color = GetTextColor();
    // Replaces the highlight colour that the bars may have left as the fill colour.
    sink.SetRGBColor(color.red, color.green, color.blue, Paint::Fill);
    sink.BeginText();
    // The name is the one just entered in the form's resources, and the size is the one worked out
    // above, since GetFontSize may have given 0.
    Annotations::CopyDAOperators(sink, GetDefaultAppearance(), kTextFontName, size);

    const FontDescription description = font.GetFontDescription(false);
    const double extent = description.ascent - description.descent;
    // The part of the font's height below the baseline, negative when descent is. Ascent 750 and
    // descent -250 give -0.25, which lifts the baseline by 3 at size 12. A font without extent
    // gets no shift.
    const double descentShare = extent != 0 ? description.descent / extent : 0;
    const int quadding = GetQuadding();
    const double firstWidth = font.GetUnicodeTextWidth(lines[layout->top]) * size;
    // Stays 0 for left alignment and for a comb, whose cells are counted from the left edge and
    // centre their own characters.
    double x = 0;
    if (!layout->comb && quadding == 1) x = (available - firstWidth) / 2;
    if (!layout->comb && quadding == 2) x = available - firstWidth;
    // Multiline text hangs from the top, centred in its first line height; a single line is
    // centred in the box. For size 12 and a border of 1, a height of 100 gives 98 - 16.2 + 2.1 =
    // 83.9, and a single line in a height of 20 gives (18 - 12) / 2 = 3.
    const double y = layout->multiline ? height - 2 * border - lineHeight + (lineHeight - size) / 2
                                       : (height - 2 * border - size) / 2;
    sink.MoveText(x + 2 * border, border - descentShare * size + y, Content::TextMove::KeepLeading);

    if (layout->multiline) {
        ShowLines(sink, *layout, lines, font, size, firstWidth, lineHeight, quadding, color);
    } else if (layout->comb) {
        ShowComb(sink, lines[0], layout->maxLength, available, font, size);
    } else {
        sink.ShowText(font.MakeTextString(lines[0]));
    }
    sink.EndText();
    sink.RestoreState();
    sink.EndMarkedContent();
}

// Choice fields.

bool CPDFChoice::NeedsAppearance() const {
    return HasBorderColor() || HasBackgroundColor() || GetCount() > 0;
}

// Used by the methods that edit items: it adds an empty array when none is found. Readers look up
// Opt themselves, so that reading never changes the document. An inherited array is returned as it
// is, so edits also reach whatever else inherits it.
CPDFArray* CPDFChoice::GetOptions() const {
    if (auto* options = As<CPDFArray>(GetInherited("Opt"))) return options;
    return GetField(true)->SetNewArray("Opt");
}

uint32_t CPDFChoice::GetCount() const {
    const CPDFArray* options = As<CPDFArray>(GetInherited("Opt"));
    return options ? static_cast<uint32_t>(options->GetCount()) : 0;
}

// An option is either a plain string or a pair of export value and text, in that order. A plain
// string serves as both, so this method and GetItemExportValue then return the same.
std::wstring CPDFChoice::GetItemText(uint32_t index) const {
    const CPDFArray* options = As<CPDFArray>(GetInherited("Opt"));
    CPDFObject* item = options ? options->Get(index) : nullptr;
    if (const auto* pair = As<CPDFArray>(item)) return pair->GetText(1);
    if (const auto* text = As<CPDFString>(item)) return text->GetText();
    return {};
}

std::wstring CPDFChoice::GetItemExportValue(uint32_t index) const {
    const CPDFArray* options = As<CPDFArray>(GetInherited("Opt"));
    CPDFObject* item = options ? options->Get(index) : nullptr;
    if (const auto* pair = As<CPDFArray>(item)) return pair->GetText(0);
    if (const auto* text = As<CPDFString>(item)) return text->GetText();
    return {};
}

namespace {

CPDFObject* NewItem(CPDFArray& options, std::wstring_view text, std::wstring_view exportValue) {
    // Without an export value the option is a plain string. Text "Yes" with export value "1"
    // becomes the pair "1", "Yes".
    if (exportValue.empty()) return options.New<CPDFString>(text);
    auto* pair = options.New<CPDFArray>();
    pair->Add(options.New<CPDFString>(exportValue));
    pair->Add(options.New<CPDFString>(text));
    return pair;
}

}  // namespace

void CPDFChoice::SetItem(uint32_t index, std::wstring_view text, std::wstring_view exportValue) {
    CPDFArray* options = GetOptions();
    if (index >= options->GetCount()) return;
    options->RemoveAt(index);
    options->Insert(index, NewItem(*options, text, exportValue));
}

void CPDFChoice::InsertItem(uint32_t index, std::wstring_view text, std::wstring_view exportValue) {
    CPDFArray* options = GetOptions();
    options->Insert(index, NewItem(*options, text, exportValue));
}

void CPDFChoice::RemoveItem(uint32_t index) {
    CPDFArray* options = GetOptions();
    if (index < options->GetCount()) options->RemoveAt(index);
}

void CPDFChoice::ClearItems() {
    GetOptions()->Clear();
}

int32_t CPDFChoice::GetTopIndex() const {
    const CPDFNumber* top = As<CPDFNumber>(GetInherited("TI"));
    // The range is checked before the cast, and NaN fails the comparisons; whatever does not pass
    // reads as 0, the first item.
    return top && top->GetValue() >= 0 && top->GetValue() < 2147483647.0 ? static_cast<int32_t>(top->GetValue()) : 0;
}

void CPDFChoice::SetTopIndex(int32_t index) {
    if (index == GetTopIndex()) return;
    if (CPDFDictionary* field = GetField(false))
        field->SetKey("TI", field->New<CPDFNumber>(static_cast<double>(static_cast<uint32_t>(index))));
}

// Where several items share an export value, the one with the lowest index is returned; -1 means
// none has it.
int32_t CPDFChoice::FindExport(std::wstring_view value) const {
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (GetItemExportValue(i) == value) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CPDFChoice::GetDefaultIndex() const {
    CPDFObject* value = GetInherited("DV");
    // A default may be an array; only its first element counts here.
    if (const auto* array = As<CPDFArray>(value)) value = array->Get(0);
    const auto* text = As<CPDFString>(value);
    return text ? FindExport(text->GetText()) : -1;
}

void CPDFChoice::SetDefaultIndex(int32_t index) {
    if (CPDFDictionary* field = GetField(false))
        field->SetKey("DV",
                      field->New<CPDFString>(std::wstring_view(GetItemExportValue(static_cast<uint32_t>(index)))));
}

// The event carries the item's text as its value and its export value as the change. What comes
// back is the change as the script left it, so the stored value can differ from the item's own. A
// refusal leaves `exportValue` untouched.
bool CPDFChoice::DeliverChoice(uint32_t index, std::wstring& exportValue) const {
    CPDFEvent keystroke(kKeystrokeEvent, GetFieldActions(), -1, -1, GetField(false));
    keystroke.SetValue(GetItemText(index).c_str());
    keystroke.SetChange(GetItemExportValue(index).c_str());
    if (!Deliver(keystroke)) return false;
    exportValue = keystroke.GetChange();
    return true;
}

// List boxes.

namespace {

/// The item that /I places the value at `position` on, when that item has the value's export value.
template <class ExportOf>
std::optional<uint32_t> PlacedItem(const CPDFArray* indexes, size_t position, const std::wstring& text, uint32_t count,
                                   const ExportOf& exportOf) {
    // A missing position becomes -1 and fails the range test, as NaN does. The comparison of
    // export values rejects a position that no longer belongs to the value, for instance after
    // items were inserted.
    const CPDFNumber* chosen = indexes ? indexes->GetNumber(position) : nullptr;
    const double at = chosen ? chosen->GetValue() : -1;
    if (!(at >= 0 && at < count) || exportOf(static_cast<uint32_t>(at)) != text) return std::nullopt;
    return static_cast<uint32_t>(at);
}

}  // namespace

std::vector<bool> CPDFListBox::GetSelection() const {
    const uint32_t count = GetCount();
    std::vector<bool> selection(count);
    if (count == 0) return selection;
    // The export values are read once and kept. The map below holds views into these strings, so
    // the vector must not change while the map is in use.
    std::vector<std::wstring> exports(count);
    for (uint32_t i = 0; i < count; ++i)
        exports[i] = GetItemExportValue(i);
    // Values that /I does not place choose every item of their export value, looked up by value.
    std::unordered_map<std::wstring_view, std::vector<uint32_t>> byExport;
    const auto chooseByExport = [&](const std::wstring& text) {
        if (byExport.empty()) {
            for (uint32_t i = 0; i < count; ++i)
                byExport[exports[i]].push_back(i);
        }
        const auto found = byExport.find(text);
        if (found == byExport.end()) return;
        for (const uint32_t i : found->second)
            selection[i] = true;
    };
    const CPDFArray* indexes = As<CPDFArray>(GetInherited("I"));
    const auto exportOf = [&exports](uint32_t i) -> const std::wstring& { return exports[i]; };
    const auto choose = [&](size_t position, const std::wstring& text) {
        if (const std::optional<uint32_t> placed = PlacedItem(indexes, position, text, count, exportOf))
            selection[*placed] = true;
        else
            chooseByExport(text);
    };
    CPDFObject* value = GetInherited("V");
    if (const auto* text = As<CPDFString>(value)) choose(0, text->GetText());
    if (const auto* values = As<CPDFArray>(value)) {
        for (size_t j = 0; j < values->GetCount(); ++j) {
            // Elements that are not strings are skipped, yet j still counts them, so that each
            // value is matched with the position at its own place in I.
            if (const CPDFString* element = values->GetString(j)) choose(j, element->GetText());
        }
    }
    return selection;
}

bool CPDFListBox::IsSelected(uint32_t index) const {
    // One item against every value, as GetSelection decides for all items at once.
    const uint32_t count = GetCount();
    if (index >= count) return false;
    const std::wstring own = GetItemExportValue(index);
    const CPDFArray* indexes = As<CPDFArray>(GetInherited("I"));
    const auto exportOf = [this](uint32_t i) { return GetItemExportValue(i); };
    const auto chooses = [&](size_t position, const std::wstring& text) {
        const std::optional<uint32_t> placed = PlacedItem(indexes, position, text, count, exportOf);
        // A placed value selects just its own item, even if this one has the same export value.
        // The rule must stay the same as in GetSelection, as SetSelected uses both.
        return placed ? *placed == index : own == text;
    };
    CPDFObject* value = GetInherited("V");
    if (const auto* text = As<CPDFString>(value)) return chooses(0, text->GetText());
    if (const auto* values = As<CPDFArray>(value)) {
        for (size_t j = 0; j < values->GetCount(); ++j) {
            const CPDFString* element = values->GetString(j);
            if (element && chooses(j, element->GetText())) return true;
        }
    }
    return false;
}

// Returns true if the item has the wanted state already, without an event. Otherwise the keystroke
// event is fired for deselecting as well as selecting, and its refusal leaves the selection alone.
bool CPDFListBox::SetSelected(uint32_t index, bool selected) {
    CPDFDictionary* field = GetField(false);
    if (!field || index >= GetCount()) return false;
    if (IsSelected(index) == selected) return true;
    std::wstring exportValue;
    if (!DeliverChoice(index, exportValue)) return false;
    CPDFArray* values = field->GetArray("V");
    CPDFArray* indexes = field->GetArray("I");
    if (!values || !indexes || values->GetCount() != indexes->GetCount()) {
        // A single value, or lists that disagree, are read again as the selection they show.
        const std::vector<bool> shown = GetSelection();
        values = field->SetNewArray("V");
        indexes = field->SetNewArray("I");
        for (uint32_t i = 0; i < shown.size(); ++i) {
            if (!shown[i]) continue;
            values->Add(field->New<CPDFString>(std::wstring_view(GetItemExportValue(i))));
            indexes->AddNumber(i);
        }
    }
    if (selected) {
        size_t position = indexes->GetCount();
        for (size_t p = 0; p < indexes->GetCount(); ++p) {
            if (indexes->GetNumberOr(p, -1) > index) {
                position = p;
                break;
            }
        }
        values->Insert(position, field->New<CPDFString>(std::wstring_view(exportValue)));
        indexes->Insert(position, field->New<CPDFNumber>(static_cast<double>(index)));
    } else {
        for (size_t p = 0; p < indexes->GetCount(); ++p) {
            if (indexes->GetNumberOr(p, -1) == index) {
                values->RemoveAt(p);
                indexes->RemoveAt(p);
                break;
            }
        }
    }
    DropFieldAppearances();
    Recalculate();
    return true;
}

void CPDFListBox::ClearSelection() {
    if (!GetField(false)) return;
    // Works from a copy, since each SetSelected rewrites the lists. Every selected item fires its
    // own event, and one whose event is refused stays selected.
    const std::vector<bool> shown = GetSelection();
    for (uint32_t i = 0; i < shown.size(); ++i) {
        if (shown[i]) SetSelected(i, false);
    }
}

// Combo boxes.

int32_t CPDFComboBox::GetSelectedIndex() const {
    CPDFObject* value = GetInherited("V");
    if (const auto* array = As<CPDFArray>(value)) value = array->Get(0);
    const auto* string = As<CPDFString>(value);
    const std::wstring text = string ? string->GetText() : std::wstring();
    if (const auto* indexes = As<CPDFArray>(GetInherited("I"))) {
        const CPDFNumber* chosen = indexes->GetNumber(0);
        if (chosen && chosen->GetValue() >= 0 && chosen->GetValue() < GetCount() &&
            GetItemExportValue(static_cast<uint32_t>(chosen->GetValue())) == text)
            return static_cast<int32_t>(chosen->GetValue());
    }
    return FindExport(text);
}

// An index outside the list, including -1, is refused, so this cannot clear the choice. Choosing
// the current item again still fires the event and rewrites V and I.
bool CPDFComboBox::SetSelectedIndex(int32_t index) {
    CPDFDictionary* field = GetField(false);
    if (!field || index < 0 || static_cast<uint32_t>(index) >= GetCount()) return false;
    std::wstring exportValue;
    if (!DeliverChoice(static_cast<uint32_t>(index), exportValue)) return false;
    field->SetKey("V", field->New<CPDFString>(std::wstring_view(exportValue)));
    auto* indexes = field->SetNewArray("I");
    indexes->AddNumber(index);
    DropFieldAppearances();
    Recalculate();
    return true;
}

// Gives the text of the chosen item, not its export value. A stored value that matches no item is
// returned only if the field lets the user type; otherwise the result is empty.
std::wstring CPDFComboBox::GetValue() const {
    const int32_t index = GetSelectedIndex();
    if (index >= 0) return GetItemText(static_cast<uint32_t>(index));
    if (Has(GetFieldFlags(), FieldFlag::Edit)) return GetValueObjectText(GetInherited("V"));
    return {};
}

bool CPDFComboBox::SetValue(std::wstring_view text) {
    if (GetValue() == text) return true;
    CPDFDictionary* field = GetField(false);
    // Only a combo box with the Edit flag takes free text; others change through SetSelectedIndex.
    if (!field || !Has(GetFieldFlags(), FieldFlag::Edit)) return false;
    std::wstring value;
    if (!DeliverTypedValue(text, value)) return false;
    field->SetKey("V", field->New<CPDFString>(std::wstring_view(value)));
    // Typed text is not a choice from the list, so the position of the former choice must not stay
    // beside it.
    if (field->HasKey("I")) field->RemoveKey("I");
    DropFieldAppearances();
    Recalculate();
    return true;
}

}  // namespace PDF::DOM::Controls
