/*
 * Keeps a push button's look in the widget's /MK dictionary, with the fit of the icon in its /IF
 * subdictionary. The getters leave the document unchanged and fall back to empty values or
 * defaults, while the setters create the dictionaries they need. CaptureLayout turns the entries
 * into plain codes and ApplyLayout sends such codes back through the single setters, so a layout
 * can be carried from one button to another.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "dom/controls/Controls.h"
#include "objects/Objects.h"

// The look of a push button: captions and icons for its three states, and how icon and caption share the box.
namespace PDF::DOM::Controls {
namespace {

// Indexed by state, in the same order as the icon keys: 0 is the normal look, 1 the pressed one, 2
// the one under the pointer. State 1 thus pairs /AC with /IX.
constexpr std::array<std::string_view, 3> kCaptionKeys = {"CA", "AC", "RC"};
constexpr std::array<std::string_view, 3> kIconKeys = {"I", "IX", "RI"};
/// /IF /SW by scale-when code.
constexpr std::array<std::string_view, 4> kScaleWhenNames = {"A", "N", "B", "S"};
constexpr int32_t kLastCaptionLayout = 6;

// Guards the index into both key tables, which must stay equally long.
bool IsState(int state) {
    return state >= 0 && state < static_cast<int>(kCaptionKeys.size());
}

double Clamped(double share) {
    return std::clamp(share, 0.0, 1.0);
}

}  // namespace

std::wstring CPDFPushButton::GetCaption(int state) const {
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    if (!look || !IsState(state)) return {};
    // The type is tested first, so an entry that is no string reads as an empty caption.
    return look->GetString(kCaptionKeys[state]) ? look->GetText(kCaptionKeys[state]) : std::wstring();
}

void CPDFPushButton::SetCaption(int state, std::wstring_view caption) {
    CPDFDictionary* look = m_widget.GetOrCreateDictionary("MK");
    if (IsState(state)) look->SetKey(kCaptionKeys[state], look->New<CPDFString>(caption));
}

CPDFStream* CPDFPushButton::GetIcon(int state) const {
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    if (!look || !IsState(state)) return nullptr;
    // Fetched unresolved, since a resolved entry could no longer be told from a direct object.
    CPDFObject* entry = look->GetRaw(kIconKeys[state]);
    // Only a reference to a stream counts as an icon.
    if (!entry || entry->GetType() != ObjectType::Indirect) return nullptr;
    return ResolveAs<CPDFStream>(entry);
}

void CPDFPushButton::SetIcon(int state, CPDFStream* icon) {
    CPDFDictionary* look = m_widget.GetOrCreateDictionary("MK");
    if (IsState(state)) look->SetReference(kIconKeys[state], icon);
}

PushButtonLayout CPDFPushButton::CaptureLayout() const {
    PushButtonLayout layout;
    const CPDFDictionary* look = m_widget.GetDictionary("MK");
    if (!look) return layout;
    if (const CPDFNumber* position = look->GetNumber("TP")) {
        // The range is tested on the double, before the cast, so a huge number or NaN never
        // reaches the integer. 2.7 gives 2, and 7 gives 0.
        const double code = std::trunc(position->GetValue());
        layout.captionLayout = code >= 0 && code <= kLastCaptionLayout ? static_cast<int32_t>(code) : 0;
    }
    const CPDFDictionary* fit = look->GetDictionary("IF");
    if (!fit) return layout;
    const std::string_view when = fit->GetNameOr("SW");
    const auto found = std::ranges::find(kScaleWhenNames, when);
    // The position in the table is the code: /B gives 2, and a name outside the table gives 0, as
    // /A does.
    layout.scaleWhen = found == kScaleWhenNames.end() ? 0 : static_cast<int32_t>(found - kScaleWhenNames.begin());
    layout.scaleType = fit->GetNameOr("S") == "A" ? 1 : 0;
    if (const CPDFArray* offsets = fit->GetArray("A")) {
        // A missing number centres the icon on that axis; 1.4 is cut to 1.
        layout.horizontalOffset = Clamped(offsets->GetNumberOr(0, 0.5));
        layout.verticalOffset = Clamped(offsets->GetNumberOr(1, 0.5));
    }
    layout.fitBounds = fit->GetBooleanOr("FB");
    return layout;
}

void CPDFPushButton::ApplyLayout(const PushButtonLayout& layout) {
    SetCaptionLayout(layout.captionLayout);
    SetScaleWhen(layout.scaleWhen);
    SetScaleType(layout.scaleType);
    SetIconOffset(layout.horizontalOffset, layout.verticalOffset);
    SetFitBounds(layout.fitBounds);
}

void CPDFPushButton::SetCaptionLayout(int32_t layout) {
    CPDFDictionary* look = m_widget.GetOrCreateDictionary("MK");
    look->SetKey("TP", look->New<CPDFNumber>(static_cast<double>(layout)));
}

// The inverse of the lookup in CaptureLayout: 3 writes /S. A code outside the table leaves the old
// /SW in place.
void CPDFPushButton::SetScaleWhen(int32_t when) {
    CPDFDictionary* fit = m_widget.GetOrCreateDictionary("MK")->GetOrCreateDictionary("IF");
    if (when >= 0 && when < static_cast<int32_t>(kScaleWhenNames.size())) {
        fit->RemoveKey("SW");
        fit->SetName("SW", kScaleWhenNames[when]);
    }
}

// 1 stretches the icon freely (/A), 0 keeps its proportions (/P); another value changes nothing.
void CPDFPushButton::SetScaleType(int32_t type) {
    CPDFDictionary* fit = m_widget.GetOrCreateDictionary("MK")->GetOrCreateDictionary("IF");
    if (type == 0 || type == 1) {
        fit->RemoveKey("S");
        fit->SetName("S", type == 1 ? "A" : "P");
    }
}

void CPDFPushButton::SetIconOffset(double horizontal, double vertical) {
    CPDFDictionary* fit = m_widget.GetOrCreateDictionary("MK")->GetOrCreateDictionary("IF");
    // Horizontal comes first, the order in which CaptureLayout reads the pair.
    fit->SetNumbers("A", {Clamped(horizontal), Clamped(vertical)});
}

void CPDFPushButton::SetFitBounds(bool fit) {
    CPDFDictionary* iconFit = m_widget.GetOrCreateDictionary("MK")->GetOrCreateDictionary("IF");
    iconFit->RemoveKey("FB");
    iconFit->SetBoolean("FB", fit);
}

}  // namespace PDF::DOM::Controls
