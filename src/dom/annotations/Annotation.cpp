/*
 * Reads and edits the entries of an annotation's dictionary and writes the annotation out. Flags
 * pass through one per-subtype correction both when read and when set, so callers see the same
 * forced bits either way. Colour, opacity and icon setters store their entry first and then ask
 * for the standard icon to be rebuilt, because the drawing depends on what was stored. Border
 * setters write both /BS and /Border, while the width and dash getters prefer /BS. Visibility and
 * printing combine the corrected flags with optional content and reply state. Write sends entries
 * through a separate filter when the document is PDF/A.
 */
#include "dom/annotations/Annotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/colour/ColorTypes.h"
#include "document/Document.h"
#include "document/OptionalContent.h"
#include "dom/annotations/Subtypes.h"
#include "objects/Date.h"
#include "objects/Output.h"
#include "objects/SyntaxWriter.h"

namespace PDF::DOM::Annotations {
namespace {

constexpr uint32_t kFixedViewFlags =
    static_cast<uint32_t>(AnnotationFlag::NoZoom) | static_cast<uint32_t>(AnnotationFlag::NoRotate);

// Sets or clears both fixed-view bits, 0x8 and 0x10, according to the subtype. A text note with
// 0x4 becomes 0x1C, and a widget with 0x1C becomes 0x4.
uint32_t ForceFlags(AnnotationType type, uint32_t flags) {
    if (type == AnnotationType::Text || type == AnnotationType::Popup) return flags | kFixedViewFlags;
    if (type == AnnotationType::Widget) return flags & ~kFixedViewFlags;
    return flags;
}

bool HasIcon(AnnotationType type) {
    return type == AnnotationType::Text || type == AnnotationType::Stamp || type == AnnotationType::FileAttachment ||
           type == AnnotationType::Sound;
}

/// /Border is [rx ry width] with an optional dash array in fourth place.
bool IsWellFormedBorder(const CPDFArray* border) {
    // A missing array counts as well formed, so a caller that treats absence differently has to
    // test for null first, as GetBorderWidth does.
    if (!border) return true;
    const size_t count = border->GetCount();
    if (count != 3 && !(count == 4 && border->GetArray(3))) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!border->GetNumber(i)) return false;
    }
    return true;
}

/// Replaces the element at `index` by `value`, or appends it when the array is shorter.
void ReplaceOrAppend(CPDFArray& array, size_t index, CPDFObject* value) {
    // The old element goes first, so that the insertion lands in its place and later elements keep
    // their index: width 2 put at index 2 of [0 0 1 [3]] gives [0 0 2 [3]].
    if (index < array.GetCount()) array.RemoveAt(index);
    array.Insert(index, value);
}

// A created array already holds both radii and the width, so a dash array put at index 3 lands in
// fourth place: [0 0 1 [3]].
CPDFArray& GetOrCreateBorder(CPDFAnnotation& annotation) {
    CPDFArray* border = annotation.GetArray("Border");
    if (!border) border = annotation.SetNumbers("Border", {0, 0, 1});
    return *border;
}

}  // namespace

CPDFAnnotation::CPDFAnnotation(ObjectStore& store) : CPDFDictionary(store) {
    SetName("Type", "Annot");
    // The subtype's own part is not in place yet, so no subtype forces a flag here.
    SetNumber("F", static_cast<double>(AnnotationFlag::Print));
}

// /Rect may name any two opposite corners. With y growing upwards, the top is the greater y: [100
// 200 50 250] gives left 50, top 250, right 100, bottom 200.
AnnotRect CPDFAnnotation::GetAnnotRect() const {
    const CPDFArray* array = GetArray("Rect");
    if (!array) return {};
    const double x1 = array->GetNumberOr(0);
    const double y1 = array->GetNumberOr(1);
    const double x2 = array->GetNumberOr(2);
    const double y2 = array->GetNumberOr(3);
    return {std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

void CPDFAnnotation::SetAnnotRect(const AnnotRect& rect) {
    // Rect takes the bottom before the top, the reverse of the order in which GetAnnotRect fills
    // an AnnotRect.
    SetRect("Rect", Rect{rect.left, rect.bottom, rect.right, rect.top});
}

uint32_t CPDFAnnotation::GetFlags() const {
    const CPDFNumber* number = GetNumber("F");
    const double value = number ? number->GetValue() : 0;
    // The step through int64_t gives a negative /F its two's complement bits, so -1 reads as
    // 0xFFFFFFFF; converting a negative double straight to an unsigned type is undefined. An
    // infinity or NaN counts as no flags.
    const auto flags = std::isfinite(value) ? static_cast<uint32_t>(static_cast<int64_t>(value)) : 0;
    return ForceFlags(GetAnnotationType(), flags);
}

void CPDFAnnotation::SetFlags(uint32_t flags) {
    SetNumber("F", ForceFlags(GetAnnotationType(), flags));
}

// Removes the key before storing, so SetText never meets an earlier value there, of whatever type
// it was.
void CPDFAnnotation::SetKeyText(std::string_view key, std::wstring_view text) {
    RemoveKey(key);
    SetText(key, text);
}

void CPDFAnnotation::SetContents(std::wstring_view text) {
    SetKeyText("Contents", text);
    RemoveKey("RC");
}

std::optional<std::wstring> CPDFAnnotation::GetTitle() const {
    if (!IsMarkup()) return std::nullopt;
    return GetText("T");
}

void CPDFAnnotation::SetTitle(std::wstring_view text) {
    if (IsMarkup()) SetKeyText("T", text);
}

std::optional<std::wstring> CPDFAnnotation::GetSubject() const {
    if (!IsMarkup()) return std::nullopt;
    return GetText("Subj");
}

void CPDFAnnotation::SetSubject(std::wstring_view text) {
    if (IsMarkup()) SetKeyText("Subj", text);
}

SYSTEMTIME CPDFAnnotation::GetModifiedDate() const {
    // A date is parsed only from a string entry; any other type of /M ends here with the zeroed
    // structure.
    if (!GetString("M")) return {};
    return ParseDate(GetText("M"));
}

void CPDFAnnotation::SetModifiedDate(const SYSTEMTIME& date) {
    SetKeyText("M", FormatDate(date));
}

std::string_view CPDFAnnotation::GetIconName() const {
    const SubtypeTraits* traits = FindSubtype(GetAnnotationType());
    if (!traits || !HasIcon(GetAnnotationType())) return {};
    return GetNameOr("Name", traits->defaultIcon);
}

void CPDFAnnotation::SetIconName(std::string_view name) {
    // The comparison is with the effective icon, default included. Asking for the default icon on
    // an annotation without /Name therefore writes nothing and redraws nothing.
    if (!HasIcon(GetAnnotationType()) || name == GetIconName()) return;
    RemoveKey("Name");
    SetName("Name", name);
    UpdateStandardAppearance();
}

// Chooses the colour space by the number of elements: one or two are grey, three are RGB, four or
// more are CMYK. The caller's colour serves as the starting value, so it must be initialised
// before the call.
bool CPDFAnnotation::ReadColorArray(const CPDFArray* array, RGB& color) {
    if (!array || array->IsEmpty()) return false;
    const size_t count = array->GetCount();
    RGB read = color;
    if (count <= 2) {
        // Only the first element counts. If it is no number, the caller's colour stays, though the
        // answer is still true.
        if (const CPDFNumber* grey = array->GetNumber(0)) read = {grey->GetValue(), grey->GetValue(), grey->GetValue()};
    } else if (count == 3) {
        // Each component is replaced on its own, so one that is no number keeps the caller's
        // value, such as 1 for a text note read through GetColor.
        if (const CPDFNumber* red = array->GetNumber(0)) read.red = red->GetValue();
        if (const CPDFNumber* green = array->GetNumber(1)) read.green = green->GetValue();
        if (const CPDFNumber* blue = array->GetNumber(2)) read.blue = blue->GetValue();
    } else {
        const double c = Tools::ClampToUnit(array->GetNumberOr(0));
        const double m = Tools::ClampToUnit(array->GetNumberOr(1));
        const double y = Tools::ClampToUnit(array->GetNumberOr(2));
        const double k = Tools::ClampToUnit(array->GetNumberOr(3));
        // Black is added to each ink and the sum is capped at 1: cyan 0.2 with black 0.9 gives
        // 1.1, capped to 1, so red becomes 0.
        read = {1 - std::min(1.0, c + k), 1 - std::min(1.0, m + k), 1 - std::min(1.0, y + k)};
    }
    color = {Tools::ClampToUnit(read.red), Tools::ClampToUnit(read.green), Tools::ClampToUnit(read.blue)};
    return true;
}

CPDFArray* CPDFAnnotation::MakeColorArray(bool none, const RGB& color, ObjectStore& store) {
    if (none) return nullptr;
    const double components[] = {color.red, color.green, color.blue};
    return store.New<CPDFArray>(components);
}

// Red takes the lowest byte, green the next and blue the third; the top byte stays zero.
// SetColorRGB unpacks the same layout.
uint32_t CPDFAnnotation::PackColor(const RGB& color) {
    const auto byte = [](double component) -> uint32_t { return Tools::UnitToByte(component); };
    return byte(color.red) | byte(color.green) << 8 | byte(color.blue) << 16;
}

bool CPDFAnnotation::GetColor(RGB& color) const {
    // The preset must be in place before the array is read, since ReadColorArray falls back on it
    // for components it cannot read.
    const double preset = IsType(AnnotationType::Text) ? 1 : 0;
    color = {preset, preset, preset};
    return ReadColorArray(GetArray("C"), color);
}

uint32_t CPDFAnnotation::GetColorRGB() const {
    RGB color;
    // The answer is ignored on purpose: without a usable /C, the preset white or black is what
    // gets packed.
    GetColor(color);
    return PackColor(color);
}

void CPDFAnnotation::SetColor(const RGB& color, bool none) {
    SetKey("C", MakeColorArray(none, color, GetStore()));
    UpdateStandardAppearance();
}

void CPDFAnnotation::SetColorRGB(uint32_t color) {
    // Bits above the third byte are ignored. 0x00FF8000 gives red 0, green 128/255, about 0.502,
    // and blue 1.
    SetColor({(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0}, false);
}

double CPDFAnnotation::GetOpacity() const {
    return IsMarkup() ? GetNumberOr("CA", 1.0) : 1.0;
}

void CPDFAnnotation::SetOpacity(double opacity) {
    RemoveKey("CA");
    SetNumber("CA", opacity);
    UpdateStandardAppearance();
}

double CPDFAnnotation::GetBorderWidth() const {
    // /BS decides alone once it exists, even without /W, when the width is 1; /Border is then not
    // looked at.
    if (const CPDFDictionary* style = GetDictionary("BS")) return style->GetNumberOr("W", 1);
    if (!HasKey("Border")) return 1;
    // A /Border that is no array, or a malformed one, draws no border.
    const CPDFArray* border = GetArray("Border");
    if (!border || !IsWellFormedBorder(border)) return 0;
    return border->GetNumberOr(2, 1);
}

void CPDFAnnotation::SetBorderWidth(double width) {
    GetOrCreateDictionary("BS")->SetNumber("W", width);
    // /Border is kept in step for readers that do not look at /BS. Its radii and any dash array
    // stay as they were.
    CPDFArray& border = GetOrCreateBorder(*this);
    ReplaceOrAppend(border, 2, GetStore().New<CPDFNumber>(width));
}

BorderStyle CPDFAnnotation::GetBorderStyle() const {
    const CPDFDictionary* style = GetDictionary("BS");
    // Without /BS or /S the name matches none of the cases below, and neither does an unknown one,
    // so all of these end as Solid.
    const std::string_view name = style ? style->GetNameOr("S") : std::string_view();
    if (name == "D") return BorderStyle::Dashed;
    if (name == "B") return BorderStyle::Beveled;
    if (name == "I") return BorderStyle::Inset;
    if (name == "U") return BorderStyle::Underline;
    return BorderStyle::Solid;
}

void CPDFAnnotation::SetBorderStyle(BorderStyle style) {
    // Indexed by the value of BorderStyle, so the order must follow the enum. A negative code
    // turns into a huge size_t and falls back to "S", like any other code out of range.
    static constexpr std::string_view kNames[] = {"S", "D", "B", "I", "U"};
    const auto code = static_cast<size_t>(style);
    CPDFDictionary* dictionary = GetOrCreateDictionary("BS");
    dictionary->RemoveKey("S");
    dictionary->SetName("S", code < std::size(kNames) ? kNames[code] : kNames[0]);
}

std::vector<double> CPDFAnnotation::GetBorder() const {
    std::vector<double> dashes;
    if (const CPDFDictionary* style = GetDictionary("BS")) {
        if (!style->HasKey("D")) return {3};
        // A /D that is present but no array gives an empty pattern rather than the default 3.
        // Elements that are no numbers are skipped.
        if (const CPDFArray* array = style->GetArray("D")) {
            for (size_t i = 0; i < array->GetCount(); ++i) {
                if (const CPDFNumber* number = array->GetNumber(i)) dashes.push_back(number->GetValue());
            }
        }
        return dashes;
    }
    const CPDFArray* border = GetArray("Border");
    // The count is tested before the fourth element is fetched. A /Border of [0 0 1 [3 2]] gives
    // {3, 2}, and one of [0 0 1] gives nothing.
    const CPDFArray* array = border && border->GetCount() >= 4 ? border->GetArray(3) : nullptr;
    if (array) {
        for (size_t i = 0; i < array->GetCount(); ++i) {
            if (const CPDFNumber* number = array->GetNumber(i)) dashes.push_back(number->GetValue());
        }
    }
    return dashes;
}

void CPDFAnnotation::SetBorder(const std::vector<double>& dashes) {
    GetOrCreateDictionary("BS")->SetKey("D", GetStore().New<CPDFArray>(dashes));
    CPDFArray& border = GetOrCreateBorder(*this);
    ReplaceOrAppend(border, 3, GetStore().New<CPDFArray>(dashes));
}

// Looks at /Border alone and only at its length: any fourth element counts, even an empty array,
// and a dash held just in /BS does not.
bool CPDFAnnotation::HasBorderDash() const {
    const CPDFArray* border = GetArray("Border");
    return border && border->GetCount() >= 4;
}

void CPDFAnnotation::Transform(const Matrix& matrix) {
    const AnnotRect rect = GetAnnotRect();
    SetRect("Rect", matrix.Apply(Rect{rect.left, rect.bottom, rect.right, rect.top}));
    // Quadrilaterals that stayed behind would mark text the annotation no longer covers.
    if (CPDFArray* quads = GetArray("QuadPoints")) {
        std::vector<double> numbers = quads->GetNumbers();
        // Numbers are taken as x, y pairs, so a quadrilateral's eight numbers move as four points.
        // Testing i + 1 leaves an odd last number untouched and is also false for an empty list,
        // where size() - 1 would wrap.
        for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
            const Point moved = matrix.Apply(Point{numbers[i], numbers[i + 1]});
            numbers[i] = moved.x;
            numbers[i + 1] = moved.y;
        }
        SetNumbers("QuadPoints", numbers);
    }
}

bool CPDFAnnotation::IsReply() const {
    return IsMarkup() && GetAs<CPDFAnnotation>("IRT");
}

bool CPDFAnnotation::IsOptionalContentVisible() const {
    const CPDFDictionary* content = GetOC();
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // argument, and not the function of the namespace.
    return !content || PDF::IsOptionalContentVisible(*content);
}

bool CPDFAnnotation::IsVisible() const {
    const uint32_t flags = GetFlags();
    // Invisible hides only annotations whose type is Generic; the other types are shown despite
    // it.
    if (IsType(AnnotationType::Generic) && (flags & static_cast<uint32_t>(AnnotationFlag::Invisible))) return false;
    if (flags & (static_cast<uint32_t>(AnnotationFlag::Hidden) | static_cast<uint32_t>(AnnotationFlag::NoView)))
        return false;
    return IsOptionalContentVisible() && !IsReply();
}

// NoView plays no part here, just as Print plays none in IsVisible. A stamp with flags 0x24,
// NoView and Print, is hidden on screen and still printed.
bool CPDFAnnotation::IsPrintable() const {
    if (IsType(AnnotationType::Text) || IsType(AnnotationType::Popup)) return false;
    const uint32_t flags = GetFlags();
    if (flags & static_cast<uint32_t>(AnnotationFlag::Hidden)) return false;
    if (!(flags & static_cast<uint32_t>(AnnotationFlag::Print))) return false;
    return IsOptionalContentVisible() && !IsReply();
}

CPDFObject* CPDFAnnotation::NewCopy(ObjectStore& target) {
    CPDFAnnotation* copy = CreateAnnotation(target, GetAnnotationType());
    // When no annotation can be made for the type code, the copy is a plain annotation rather than
    // null.
    return copy ? copy : target.New<CPDFAnnotation>();
}

void CPDFAnnotation::Write(Output& output, uint32_t number, uint32_t generation) {
    const bool pdfA1 = GetDocument().IsPdfA();
    output.Put("<<");
    bool hasRect = false;
    bool hasSubtype = false;
    for (const auto& [key, value] : *this) {
        // True means that the filter has dealt with the entry, by writing its own form or by
        // dropping it, so it must not be written again here.
        if (pdfA1 && WritePdfAEntry(output, key, *value, number, generation)) continue;
        hasRect = hasRect || key == "Rect";
        hasSubtype = hasSubtype || key == "Subtype";
        if (!value->IsNullOrDeleted()) WriteEntry(output, key, *value, number, generation);
    }
    if (!hasRect) output.Put("/Rect[0 0 0 0]");
    if (!hasSubtype) {
        output.Put("/Subtype");
        WriteName(output, SubtypeNameFromTypeCode(GetTypeCode()));
    }
    if (pdfA1) {
        // The filter has dropped the stored /F in this case, so the key appears once.
        output.Put("/F ");
        output.Put(std::to_string(GetPdfAFlags()));
    }
    output.Put(">>");
}

uint32_t CPDFAnnotation::GetPdfAFlags() const {
    constexpr uint32_t kUnseen = static_cast<uint32_t>(AnnotationFlag::Invisible) |
                                 static_cast<uint32_t>(AnnotationFlag::Hidden) |
                                 static_cast<uint32_t>(AnnotationFlag::NoView);
    constexpr uint32_t kFixedNote =
        static_cast<uint32_t>(AnnotationFlag::NoZoom) | static_cast<uint32_t>(AnnotationFlag::NoRotate);
    // Starts from the corrected flags. A text note whose /F is 0x2 reads as 0x1A, loses Hidden to
    // become 0x18, and gains Print to end as 0x1C.
    uint32_t flags = (GetFlags() & ~kUnseen) | static_cast<uint32_t>(AnnotationFlag::Print);
    if (IsType(AnnotationType::Text)) flags |= kFixedNote;
    return flags;
}

/// PDF/A-1 keeps one appearance: the normal one of the current state, without the state. Every annotation is
/// written printable and shown, notes at a fixed size and upright; Write adds those flags in place of /F.
bool CPDFAnnotation::WritePdfAEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number,
                                    uint32_t generation) {
    if (key == "AS" || key == "F") return true;
    if (key != "AP") return false;
    const CPDFDictionary* appearances = ResolveAs<CPDFDictionary>(&value);
    // Keeps the entry as the dictionary holds it, since that object is what gets written; the
    // resolved one below only tells whether it is a stream or a dictionary of states.
    CPDFObject* normal = appearances ? appearances->GetRaw("N") : nullptr;
    const CPDFObject* resolved = Resolve(normal);
    if (const auto* states = As<CPDFDictionary>(const_cast<CPDFObject*>(resolved))) {
        // With /AS /On, the entry /On of the states becomes the whole of /N. Without /AS no state
        // can be chosen and the appearance is dropped.
        normal = GetName("AS") ? states->GetRaw(GetNameOr("AS")) : nullptr;
    } else if (!As<CPDFStream>(const_cast<CPDFObject*>(resolved))) {
        normal = nullptr;
    }
    // Still answers true, so Write leaves /AP out altogether instead of copying the original one.
    if (!normal || normal->IsNullOrDeleted()) return true;
    WriteName(output, "AP");
    output.Put("<</N");
    normal->Write(output, number, generation);
    output.Put(">>");
    return true;
}

CPDFAnnotation* CPDFMarkupAnnotation::GetPopup() const {
    CPDFAnnotation* popup = GetAs<CPDFAnnotation>("Popup");
    return popup && popup->IsType(AnnotationType::Popup) ? popup : nullptr;
}

void CPDFMarkupAnnotation::SetPopup(CPDFAnnotation* popup) {
    SetReference("Popup", popup);
    if (popup) popup->SetReference("Parent", this);
}

ReplyType CPDFMarkupAnnotation::GetReplyType() const {
    const CPDFName* name = GetName("RT");
    // A missing /RT, or one that is no name, means a plain reply. A name other than R and Group
    // gives Other.
    if (!name || name->GetValue() == "R") return ReplyType::Reply;
    return name->GetValue() == "Group" ? ReplyType::Group : ReplyType::Other;
}

std::wstring CPDFMarkupAnnotation::GetRichText() const {
    if (GetString("RC")) return GetText("RC");
    if (CPDFStream* stream = GetStream("RC")) return stream->GetText();
    return {};
}

void CPDFMarkupAnnotation::SetRichText(std::wstring_view richText, std::wstring_view plainText) {
    // Must come before /RC is stored, because SetContents removes /RC.
    SetContents(plainText);
    SetKeyText("RC", richText);
}

CPDFMarkupAnnotation* AsMarkup(CPDFObject* object) {
    CPDFAnnotation* annotation = AsAnnotation(object);
    // The cast relies on IsMarkup answering true only in classes derived from
    // CPDFMarkupAnnotation; an override elsewhere would make it invalid.
    return annotation && annotation->IsMarkup() ? static_cast<CPDFMarkupAnnotation*>(annotation) : nullptr;
}

}  // namespace PDF::DOM::Annotations
