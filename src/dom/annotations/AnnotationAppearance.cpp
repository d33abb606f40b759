/*
 * Chooses, creates and fills the appearance streams that an annotation keeps in its /AP
 * dictionary. Lookup takes the entry of the current mode, falls back to /N, and lets /AS pick a
 * stream when the entry is a dictionary of states. The update methods share one route:
 * BuildNormalAppearance provides a stream, a callback draws into it, and entries added for a
 * failed attempt are taken out again. Only after a successful build is the annotation's rectangle
 * adjusted, by a rule that depends on the subtype or the caller.
 */
#include "dom/annotations/Annotation.h"

#include "dom/annotations/GeneratedAppearance.h"
#include "objects/ObjectStore.h"

namespace PDF::DOM::Annotations {
namespace {

constexpr std::string_view kModeNames[] = {"N", "R", "D"};

// Values outside the enumeration also end at "N", which matters because the public interface casts
// a plain integer to AppearanceMode.
std::string_view ModeKey(AppearanceMode mode) {
    if (mode == AppearanceMode::Down) return "D";
    if (mode == AppearanceMode::Rollover) return "R";
    return "N";
}

// The stream is made in the holder's own store and entered by reference, since a PDF stream has to
// be an indirect object.
CPDFStream* NewAppearanceStream(CPDFDictionary& holder, std::string_view key) {
    auto* stream = holder.GetStore().New<CPDFStream>();
    holder.SetReference(key, stream);
    return stream;
}

}  // namespace

void CPDFAnnotation::SetAppearanceState(std::string_view state) {
    if (state == GetAppearanceState()) return;
    RemoveKey("AS");
    SetName("AS", state);
}

CPDFStream* CPDFAnnotation::GetAppearanceStream() const {
    const CPDFDictionary* appearances = GetDictionary("AP");
    if (!appearances) return nullptr;
    CPDFObject* entry = appearances->Get(m_appearanceMode);
    // A mode without its own entry shows the normal appearance: with only /N present, mode "D"
    // still finds the /N stream.
    if (!entry) entry = appearances->Get("N");
    if (auto* stream = As<CPDFStream>(entry)) return stream;
    const auto* states = As<CPDFDictionary>(entry);
    // A dictionary of states can't be resolved without /AS, so the result is null and not an
    // arbitrary state.
    if (!states || !GetName("AS")) return nullptr;
    return states->GetStream(GetAppearanceState());
}

// Existing streams are kept; only a missing or unusable entry gets a new one. With states, an
// entry that is not a dictionary is replaced by one, and the stream is added under the current
// state. Without states, a dictionary already there counts as an appearance and stays.
void CPDFAnnotation::CreateAppearanceStream(std::string_view mode, bool withStates) {
    CPDFDictionary* appearances = GetDictionary("AP");
    if (!appearances) appearances = SetNewDictionary("AP");
    CPDFObject* entry = appearances->Get(mode);
    CPDFStream* created = nullptr;
    if (withStates) {
        auto* states = As<CPDFDictionary>(entry);
        if (!states) states = appearances->SetNewDictionary(mode);
        const std::string state(GetAppearanceState());
        if (!states->GetStream(state)) created = NewAppearanceStream(*states, state);
    } else if (!As<CPDFStream>(entry) && !As<CPDFDictionary>(entry)) {
        created = NewAppearanceStream(*appearances, mode);
    }
    if (!created) return;
    const AnnotRect rect = GetAnnotRect();
    // The box has the size of the rectangle but starts at the origin: left 100, top 700, right
    // 150, bottom 680 gives a box of 50 by 20.
    created->GetDictionary().SetRect("BBox", Rect{0, 0, rect.right - rect.left, rect.top - rect.bottom});
}

// Replaces the whole entry of the mode, including a dictionary of states that was there.
void CPDFAnnotation::SetAppearance(CPDFStream* form, AppearanceMode mode) {
    CPDFDictionary* appearances = GetDictionary("AP");
    if (!appearances) appearances = SetNewDictionary("AP");
    appearances->SetReference(ModeKey(mode), form);
}

// A set, because several modes or states may share one stream, which is then reported once.
std::set<CPDFStream*> CPDFAnnotation::GetAppearanceStates() const {
    std::set<CPDFStream*> streams;
    const CPDFDictionary* appearances = GetDictionary("AP");
    if (!appearances) return streams;
    for (const std::string_view mode : kModeNames) {
        CPDFObject* entry = appearances->Get(mode);
        if (auto* stream = As<CPDFStream>(entry)) {
            streams.insert(stream);
        } else if (const auto* states = As<CPDFDictionary>(entry)) {
            for (const auto& [state, value] : *states) {
                if (auto* stateStream = As<CPDFStream>(Resolve(value))) streams.insert(stateStream);
            }
        }
    }
    return streams;
}

// Keeps the left top corner and moves the other two edges: with left 100, top 700 and a box of 20
// by 18, right becomes 120 and bottom 682.
void CPDFAnnotation::FitRectToStream(const CPDFStream* stream) {
    if (!stream) return;
    const Rect box = stream->GetDictionary().GetRect("BBox");
    AnnotRect rect = GetAnnotRect();
    rect.right = rect.left + (box.right - box.left);
    rect.bottom = rect.top - (box.top - box.bottom);
    SetAnnotRect(rect);
}

bool CPDFAnnotation::BuildNormalAppearance(const std::function<bool(CPDFStream&)>& draw) {
    const CPDFDictionary* before = GetDictionary("AP");
    // Noted before anything is created, so that a failure removes only what this call added: /N if
    // it was absent, and /AP only if that was absent too.
    const bool hadNormal = before && before->HasKey("N");
    const bool hadAppearances = before != nullptr;
    CreateAppearanceStream("N", false);
    CPDFStream* stream = GetAppearanceStream();
    if (stream && draw(*stream)) return true;
    if (!hadNormal) {
        if (CPDFDictionary* appearances = GetDictionary("AP")) appearances->RemoveKey("N");
        if (!hadAppearances) RemoveKey("AP");
    }
    return false;
}

// Takes the opacity from the caller, whereas UpdateStandardAppearance reads the annotation's own.
bool CPDFAnnotation::UpdateIconAppearance(double opacity) {
    // Most subtypes have no icon: they are asked on every drawing, and must not make a stream each time.
    if (!HasStandardAppearance(GetDocument(), GetAnnotationType(), GetIconName())) return false;
    const bool built = BuildNormalAppearance([&](CPDFStream& stream) {
        return BuildStandardAppearance(stream, GetAnnotationType(), GetIconName(), GetColorRGB(), opacity);
    });
    // A stamp is drawn over the whole of its rectangle, as other readers draw one without an appearance.
    if (built && GetAnnotationType() != AnnotationType::Stamp) FitRectToAppearance();
    return built;
}

void CPDFAnnotation::UpdateStandardAppearance() {
    const AnnotationType type = GetAnnotationType();
    if (type != AnnotationType::Text && type != AnnotationType::Stamp && type != AnnotationType::FileAttachment &&
        type != AnnotationType::Sound)
        return;
    const bool built = BuildNormalAppearance([&](CPDFStream& stream) {
        return BuildStandardAppearance(stream, type, GetIconName(), GetColorRGB(), GetOpacity());
    });
    // A stamp keeps the rectangle that its owner gave it; the icons take their own size.
    if (built && type != AnnotationType::Stamp) FitRectToAppearance();
}

// The rectangle changes only after a successful build, so a failed one leaves it as it was.
bool CPDFAnnotation::UpdateGeneratedAppearance(RectFromAppearance rule) {
    GeneratedAppearance result;
    const bool built = BuildNormalAppearance([&](CPDFStream& stream) {
        // Kept outside the callback because the bounds are needed after the build has returned.
        result = BuildSubtypeAppearance(*this, stream);
        return result.built;
    });
    if (!built) return false;
    if (rule == RectFromAppearance::FromBox) {
        if (const CPDFStream* stream = GetAppearanceStream()) {
            // Normalized first, so that a box written with swapped corners still gives an ordered
            // rectangle.
            const Rect box = stream->GetDictionary().GetRect("BBox").Normalized();
            SetAnnotRect({box.left, box.top, box.right, box.bottom});
        }
    } else if (rule == RectFromAppearance::FromBounds && result.bounds) {
        // Without marks there are no bounds, and the rectangle stays where it was.
        SetAnnotRect(*result.bounds);
    }
    return true;
}

}  // namespace PDF::DOM::Annotations
