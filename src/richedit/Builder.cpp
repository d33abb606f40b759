/*
 * Replays the content of a page or form into a tree of editable objects. State operators change
 * the top of the state stack, and paint operators make an object from that state and hand it to
 * the innermost open target. Clips and soft masks open groups as new targets; each target
 * remembers the depth of the state stack it belongs to, so that restoring a state closes the
 * groups opened under it. A closed group is tidied, which removes it or folds it into its only
 * child where nothing is lost. Forms, pattern cells and masks are built as drawings of their own,
 * which share one cache and one budget.
 */
#include "richedit/Builder.h"

#include <mvpdf/RichEditPaint.h>

#include <algorithm>
#include <optional>

#include "base/Limits.h"
#include "content/Page.h"
#include "content/syntax/InlineDictionary.h"
#include "fonts/Font.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "objects/Scalars.h"
#include "objects/StreamObject.h"
#include "pages/Drawable.h"
#include "pages/Image.h"
#include "richedit/Bitmap.h"
#include "richedit/Brush.h"
#include "richedit/Collection.h"
#include "richedit/DrawingImage.h"
#include "richedit/DrawingObjects.h"
#include "richedit/Gradient.h"
#include "richedit/Group.h"
#include "richedit/ImportCache.h"
#include "richedit/Library.h"
#include "richedit/Path.h"
#include "richedit/Tag.h"

namespace MV_PDF_LIB::RichEdit {

using PDF::CPDFArray;
using PDF::CPDFDictionary;
using PDF::CPDFObject;
using PDF::CPDFStream;
using PDF::Content::FillRule;
using PDF::Content::Paint;

namespace {

// MakeBrush casts these values to the colour family of the colour tools, so the numbers of the two
// enums must agree.
enum ColorFamily : int32_t { kFamilyOther = 0, kFamilyGray = 1, kFamilyRGB = 2, kFamilyCMYK = 3, kFamilyPattern = 12 };

Gdiplus::PointF PointOf(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

Gdiplus::FillMode ModeOf(FillRule rule) {
    return rule == FillRule::NonZero ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate;
}

// Follows a reference before it looks at the type; a missing entry or one of another type gives
// the fallback.
double NumberOr(CPDFObject* object, double fallback) {
    const auto* number = PDF::As<PDF::CPDFNumber>(CPDFObject::Resolve(object));
    return number ? number->GetValue() : fallback;
}

/// The numbers of a dash array up to the first that is not one.
std::vector<double> DashesOf(CPDFObject* object) {
    std::vector<double> dashes;
    if (const auto* array = PDF::As<CPDFArray>(object)) {
        for (size_t index = 0; index < array->GetCount(); ++index) {
            const auto* entry = PDF::As<PDF::CPDFNumber>(array->Get(index));
            if (!entry) break;
            dashes.push_back(entry->GetValue());
        }
    }
    return dashes;
}

/// The blend mode of /BM, or the list of them that a reader tries in turn.
std::vector<std::string> BlendModesOf(CPDFObject& blend) {
    std::vector<std::string> modes;
    if (const auto* name = PDF::As<PDF::CPDFName>(&blend)) modes.emplace_back(name->GetValue());
    // Entries that are not names are skipped and the others keep their order. A value that is
    // neither a name nor an array gives an empty list.
    if (const auto* names = PDF::As<CPDFArray>(&blend)) {
        for (size_t index = 0; index < names->GetCount(); ++index)
            if (const auto* name = PDF::As<PDF::CPDFName>(names->Get(index))) modes.emplace_back(name->GetValue());
    }
    return modes;
}

/// The entries of a graphics state that only an output device uses: black generation, undercolour removal,
/// transfer and halftone. The second forms of the first three also name their defaults.
void ReadDeviceEntries(CPDFDictionary& state, GraphicsStateRecord& record) {
    const auto isName = [&](std::string_view key, std::string_view name) {
        const auto* value = PDF::As<PDF::CPDFName>(state.Get(key));
        return value && value->GetValue() == name;
    };
    if (CPDFObject* bg = state.Get("BG")) record.blackGeneration = bg, record.blackGenerationIsDefault = false;
    // Read after BG, so that BG2 wins when a state has both. The name Default leaves no function
    // and sets the flag; the same order and rule hold for UCR2 and TR2 below.
    if (CPDFObject* bg2 = state.Get("BG2")) {
        record.blackGenerationIsDefault = isName("BG2", "Default");
        record.blackGeneration = record.blackGenerationIsDefault ? nullptr : bg2;
    }
    if (CPDFObject* ucr = state.Get("UCR")) record.undercolorRemoval = ucr, record.undercolorRemovalIsDefault = false;
    if (CPDFObject* ucr2 = state.Get("UCR2")) {
        record.undercolorRemovalIsDefault = isName("UCR2", "Default");
        record.undercolorRemoval = record.undercolorRemovalIsDefault ? nullptr : ucr2;
    }
    // A null transfer with the flag off stands for the identity, and a null one with the flag on
    // for the default of the device; hence "Identity" must also clear the flag.
    if (CPDFObject* tr = state.Get("TR")) {
        record.transfer = isName("TR", "Identity") ? nullptr : tr;
        record.transferIsDefault = false;
    }
    if (CPDFObject* tr2 = state.Get("TR2")) {
        record.transferIsDefault = isName("TR2", "Default");
        record.transfer = record.transferIsDefault || isName("TR2", "Identity") ? nullptr : tr2;
    }
    if (CPDFObject* ht = state.Get("HT")) {
        record.halftoneIsDefault = isName("HT", "Default");
        record.halftone = record.halftoneIsDefault ? nullptr : ht;
    }
}

/// Text that a form shows with the font or spacing in force where it is drawn.
bool TextPaintsDifferently(const TextState& text) {
    const TextState plain;
    return text.font || text.fontSize != plain.fontSize || text.charSpacing != plain.charSpacing ||
           text.wordSpacing != plain.wordSpacing || text.horizontalScaling != plain.horizontalScaling ||
           text.leading != plain.leading || text.rise != plain.rise || text.fill != plain.fill ||
           text.stroke != plain.stroke || text.clip != plain.clip;
}

}  // namespace

// Compares the state with a default one, field by field. The transform and the soft mask are left
// out of the comparison. A field added to the state that affects painting has to be added here as
// well.
bool PaintsDifferently(const GraphicsState& state) {
    const GraphicsState plain;
    const StrokeParameters& stroke = state.stroke;
    const bool sameStroke = stroke.width == plain.stroke.width && stroke.cap == plain.stroke.cap &&
                            stroke.join == plain.stroke.join && stroke.miterLimit == plain.stroke.miterLimit &&
                            stroke.dashes == plain.stroke.dashes && stroke.dashPhase == plain.stroke.dashPhase;
    return !sameStroke || state.strokeAlpha != plain.strokeAlpha || state.fillAlpha != plain.fillAlpha ||
           state.inheritedStrokeAlpha != plain.inheritedStrokeAlpha ||
           state.inheritedFillAlpha != plain.inheritedFillAlpha || !(state.strokeColor == plain.strokeColor) ||
           !(state.fillColor == plain.fillColor) || state.strokePattern || state.fillPattern ||
           !(state.record == plain.record) || TextPaintsDifferently(state.text);
}

// A cache of its own is made just when the caller gives none. Members are initialised in the order
// of their declaration, so m_ownCache must be declared before m_cache, which takes its pointer.
CPOMBuilder::CPOMBuilder(PDF::IPDFDrawable& source, IImportCache* cache, CPDFDictionary* fallbackResources,
                         BuildBudget& budget)
    : m_source(source),
      m_ownCache(cache ? nullptr : std::make_unique<CImportCache>()),
      m_cache(cache ? AsImportCache(cache) : m_ownCache.get()),
      m_resources(source.GetResources(false) ? source.GetResources(false) : fallbackResources),
      m_budget(budget),
      m_box(source.GetRotatedBBox()) {
    // A form answers no box of its own above; a shading painted in it fills the form's /BBox.
    if (auto* form = PDF::As<CPDFStream>(source.GetObject()); form && m_box.IsEmpty())
        m_box = form->GetDictionary().GetRect("BBox").Normalized();
}

// Null when the resources, the category or the name is missing; the callers take that as nothing
// to draw or no such space.
CPDFObject* CPOMBuilder::LookUp(std::string_view category, std::string_view name) {
    // A form without resources of its own uses those of the page that draws it.
    CPDFDictionary* entries = m_resources ? m_resources->GetDictionary(category) : nullptr;
    return entries ? entries->Get(name) : nullptr;
}

// Ends the build with an exception and does not return. Callers rely on that: InlineImage
// dereferences its image right after the null check.
void CPOMBuilder::CannotHold() {
    throw IExceptionInvalidUse();
}

void CPOMBuilder::Build(const GraphicsState* initial, CCollectionBase& target) {
    m_states.assign(1, initial ? *initial : GraphicsState{});
    // The root target has no group and belongs to the first state. The loops that close groups
    // stop at one target, so it stays open to the end.
    m_targets.assign(1, TargetEntry{&target, nullptr, 1});
    ReleaseTextBlocks();
    m_inText = false;
    m_implicitText = false;
    m_textShown = false;
    m_positionChanged = true;
    m_newBlock = true;
    m_source.GetLoadedContent().Play(*this);
    // Content that ends inside a text object still shows that text.
    EndText();
    // Resolved while the groups are still open, so that an empty tagged sequence is kept in the
    // group it was opened in.
    ResolvePendingTag();
    // Content may end with states unrestored or with a clip set outside any saved state. The
    // groups left open are closed from the innermost out, so that each is tidied before its
    // parent.
    while (m_targets.size() > 1)
        Tidy(CloseGroup());
}

// A pending tag was opened but no object carries it yet. If it is still the current tag, the
// object about to be placed will carry it and clearing it is enough. Otherwise its sequence ended
// without drawing, as in "/A BMC EMC", and an empty group is added to keep the tag.
void CPOMBuilder::ResolvePendingTag() {
    ITag* pending = m_pendingTag.Get();
    if (!pending) return;
    if (pending != m_currentTag.Get()) {
        auto* carrier = new CGroup();
        carrier->SetTag(pending);
        AsBaseObjectEx(carrier)->SetModified(false);
        m_pendingTag.Reset(nullptr);
        // Added directly: Place would call back into this method and give the group the current
        // tag instead.
        Target().Add(carrier);
        return;
    }
    m_pendingTag.Reset(nullptr);
}

// Named properties are looked up in the resources and kept as the object found; inline ones are
// parsed into `entries`. A name that leads to no dictionary gives a tag without properties.
ITag* CPOMBuilder::MakeTag(std::string_view name, const PDF::Content::Properties* properties) {
    const std::wstring wide(name.begin(), name.end());
    PDF::CPDFObject* object = nullptr;
    PDF::Dictionary entries;
    bool inlined = false;
    if (properties && properties->kind == PDF::Content::PropertiesKind::Name) {
        CPDFDictionary* resources = m_resources;
        CPDFDictionary* named = resources ? resources->GetDictionary("Properties") : nullptr;
        object = named ? named->Get(properties->name) : nullptr;
        if (object && !PDF::DictionaryOf(object)) object = nullptr;
    } else if (properties && properties->kind == PDF::Content::PropertiesKind::Dictionary) {
        entries = PDF::Content::ParseInlineDictionary(properties->dictionary);
        inlined = true;
    }
    auto* tag = new CTag(inlined ? &entries : nullptr, object, wide.c_str());
    AsBaseObjectEx(tag)->SetModified(false);
    return tag;
}

// Puts a finished object into the innermost target. Pending tags are resolved first, so that the
// empty group of an earlier sequence comes before the object. Callers pass false for withMatrix
// when they have set the matrix themselves or the object's geometry already includes it.
void CPOMBuilder::Place(IContentObject* object, bool withMatrix) {
    EndImplicitText();
    ResolvePendingTag();
    object->SetTag(m_currentTag.Get());
    if (withMatrix) {
        Gdiplus::Matrix matrix;
        CopyToGdiplus(State().ctm, matrix);
        object->SetMatrix(&matrix);
    }
    // Reading content is not an edit, so the mark is cleared after the setters above have run.
    AsBaseObjectEx(object)->SetModified(false);
    Target().Add(object);
}

// Multiplies the matrices of the open groups from the innermost out, which gives the map from the
// space that objects are now placed in to that of the page or form. With no group open, or with
// clip groups alone, it is the identity.
PDF::Matrix CPOMBuilder::GroupSpace() const {
    PDF::Matrix space;
    for (auto entry = m_targets.rbegin(); entry != m_targets.rend(); ++entry) {
        if (!entry->group) continue;
        Gdiplus::Matrix matrix;
        entry->group->GetMatrix(&matrix);
        space = space * Win::FromGdiPlus(matrix);
    }
    return space;
}

void CPOMBuilder::SaveState() {
    EndImplicitText();
    m_states.push_back(State());
}

void CPOMBuilder::RestoreState() {
    // The first state is the base that State() relies on; a restore without a matching save is
    // ignored.
    if (m_states.size() == 1) return;
    // Popping comes first, as the loop below compares depths with the new size. A clip set after
    // one save opens its group at depth 2; the restore leaves one state, and 2 > 1 closes it. A
    // group opened at depth 1 stays.
    m_states.pop_back();
    m_positionChanged = true;
    m_newBlock = true;
    while (m_targets.size() > 1 && m_targets.back().depth > m_states.size())
        Tidy(CloseGroup());
    // Done after the closing, since the state now in force may want a mask that was left inside
    // the saved part, or none.
    FollowSoftMask();
}

// Makes the group the target of what follows. A depth of 0 ties it to the current state;
// LeaveSoftMask passes the old depth of a group that it opens again. The count lies in the shared
// budget, so groups open in an enclosing builder count against the limit too.
void CPOMBuilder::OpenGroup(IGroup* group, size_t depth) {
    EndImplicitText();
    if (m_budget.groupsOpen >= PDF::limits::kEditorGroupDepth) CannotHold();
    m_targets.push_back(
        TargetEntry{static_cast<CCollectionBase*>(group->GetObjects()), group, depth ? depth : m_states.size(), {}});
    ++m_budget.groupsOpen;
}

// The entry is popped before it is tidied, because Tidy takes Target() for the group's parent.
CPOMBuilder::TargetEntry CPOMBuilder::CloseGroup() {
    const TargetEntry entry = m_targets.back();
    m_targets.pop_back();
    --m_budget.groupsOpen;
    return entry;
}

// Simplifies a group that has just been closed. An empty one without a tag is removed, and an
// unmasked one with a single child is replaced by a copy of that child, which takes over the
// group's tag, matrix and clip. Others stay as they are.
void CPOMBuilder::Tidy(const TargetEntry& entry) {
    IGroup* group = entry.group;
    if (!group) return;
    CCollectionBase& parent = Target();
    // The group is nearly always the newest object of its parent: it is looked for from the end, so that
    // tidying stays constant in time however many objects came before.
    const std::vector<IContentObject*>& siblings = parent.Objects();
    const auto found = std::find(siblings.rbegin(), siblings.rend(), static_cast<IContentObject*>(group));
    if (found == siblings.rend()) return;
    // Turns the reverse position into an index: for the last of five siblings the distance to rend
    // is 5, which gives 4.
    const auto index = static_cast<uint32_t>(siblings.rend() - found - 1);
    IContentObjectCollection& children = *group->GetObjects();
    // A group that nothing was drawn under leaves nothing behind, a masked one too.
    if (children.GetCount() == 0 && !group->GetTag()) {
        parent.Remove(index);
        return;
    }
    // A mask applies to the group as a whole and cannot move to a child. A count of zero gets here
    // just for a tagged group, which is kept to carry its tag.
    if (group->GetMask() || children.GetCount() != 1) return;
    IContentObject* child = children.GetItem(0);
    // An object has room for one tag, so folding would lose one of the two.
    if (group->GetTag() && child->GetTag()) return;
    auto* clone = static_cast<IContentObject*>(child->Clone());
    if (!clone->GetTag()) clone->SetTag(group->GetTag());
    Gdiplus::Matrix childMatrix;
    child->GetMatrix(&childMatrix);
    Gdiplus::Matrix groupMatrix;
    group->GetMatrix(&groupMatrix);
    const PDF::Matrix groupValue = Win::FromGdiPlus(groupMatrix);
    // The child's matrix applies first, then the group's.
    const PDF::Matrix combined = Win::FromGdiPlus(childMatrix) * groupValue;
    Gdiplus::Matrix matrix;
    CopyToGdiplus(combined, matrix);
    clone->SetMatrix(&matrix);
    if (IContentObject* groupClip = group->GetClip()) {
        auto* clip = static_cast<IContentObject*>(groupClip->Clone());
        Gdiplus::Matrix clipMatrix;
        groupClip->GetMatrix(&clipMatrix);
        // The clip lay in the space of the group but will now lie in that of the clone, whose
        // matrix is `combined`. Multiplying by the inverse cancels that matrix again. With an
        // identity group and a child moved by (10, 20), an unmoved clip gets a move of (-10, -20)
        // and so stays where it was.
        const std::optional<PDF::Matrix> inverse = combined.Inverted();
        if (inverse) {
            Gdiplus::Matrix placed;
            CopyToGdiplus(Win::FromGdiPlus(clipMatrix) * groupValue * *inverse, placed);
            clip->SetMatrix(&placed);
        }
        // A clip that the child already has is kept: the group's goes at the end of its chain, so that
        // neither is lost.
        IContentObject* last = clone;
        while (last->GetClip())
            last = last->GetClip();
        last->SetClip(clip);
    }
    // Inserting at the group's index keeps the drawing order and pushes the group to index + 1,
    // where it is then removed.
    parent.Insert(index, clone);
    parent.Remove(index + 1);
}

// Selecting a space starts a new colour record, so components of the previous space are dropped
// and none are held until a colour operator follows.
void CPOMBuilder::SetColorSpace(std::string_view name, Paint paint) {
    ColorRecord& color = paint == Paint::Stroke ? State().strokeColor : State().fillColor;
    color = ColorRecord{kFamilyOther, nullptr, {}};
    auto family = [](std::string_view space) {
        if (space == "DeviceGray") return kFamilyGray;
        if (space == "DeviceRGB") return kFamilyRGB;
        if (space == "DeviceCMYK") return kFamilyCMYK;
        if (space == "Pattern") return kFamilyPattern;
        return kFamilyOther;
    };
    color.family = family(name);
    if (color.family != kFamilyOther) return;
    CPDFObject* resource = LookUp("ColorSpace", name);
    // A resource may be just another name for a device space, as in "/CS0 /DeviceRGB"; it is then
    // treated like the device space and holds no space object.
    if (const auto* alias = PDF::As<PDF::CPDFName>(resource)) {
        color.family = family(alias->GetValue());
        if (color.family != kFamilyOther) return;
    }
    // Null for an unknown name; a solid brush made from that is black.
    color.space = resource;
}

void CPOMBuilder::SetDash(const PDF::Content::DashPattern& dash) {
    State().stroke.dashes = dash.array;
    State().stroke.dashPhase = dash.phase;
}

void CPOMBuilder::SetGray(double gray, Paint paint) {
    (paint == Paint::Stroke ? State().strokeColor : State().fillColor) = ColorRecord{kFamilyGray, nullptr, {gray}};
}

void CPOMBuilder::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    (paint == Paint::Stroke ? State().strokeColor : State().fillColor) =
        ColorRecord{kFamilyCMYK, nullptr, {c, m, y, k}};
}

void CPOMBuilder::SetRGBColor(double r, double g, double b, Paint paint) {
    (paint == Paint::Stroke ? State().strokeColor : State().fillColor) = ColorRecord{kFamilyRGB, nullptr, {r, g, b}};
}

// Replaces the components alone: the space chosen before decides what they mean.
void CPOMBuilder::SetColor(PDF::Content::Components components, Paint paint) {
    (paint == Paint::Stroke ? State().strokeColor : State().fillColor)
        .components.assign(components.begin(), components.end());
}

// An uncoloured tiling pattern needs both the components and the name. Without a name the pattern
// of an earlier call is cleared.
void CPOMBuilder::SetColorN(std::string_view pattern, PDF::Content::Components components, Paint paint) {
    SetColor(components, paint);
    CPDFObject* found = pattern.empty() ? nullptr : LookUp("Pattern", pattern);
    (paint == Paint::Stroke ? State().strokePattern : State().fillPattern) = found;
}

void CPOMBuilder::SetFlatness(double flatness) {
    State().record.flatness = flatness;
}

// Maps the numbers of PDF content to the library's constants. A number outside 0 to 2 is ignored
// and the former join stays; line caps work the same way.
void CPOMBuilder::SetLineJoin(int32_t join) {
    static constexpr int32_t kJoins[] = {kJoinMiter, kJoinRound, kJoinBevel};
    if (join >= 0 && join <= 2) State().stroke.join = kJoins[join];
}

void CPOMBuilder::SetLineCap(int32_t cap) {
    static constexpr int32_t kCaps[] = {kCapFlat, kCapRound, kCapSquare};
    if (cap >= 0 && cap <= 2) State().stroke.cap = kCaps[cap];
}

void CPOMBuilder::SetMiterLimit(double limit) {
    State().stroke.miterLimit = limit;
}

void CPOMBuilder::SetRenderingIntent(std::string_view name) {
    State().record.renderingIntent = name;
}

void CPOMBuilder::SetLineWidth(double width) {
    State().stroke.width = width;
}

void CPOMBuilder::SetExtGState(std::string_view name) {
    // A form without resources of its own uses those of the page that draws it, for its states too.
    CPDFDictionary* resources = m_resources;
    CPDFDictionary* states = resources ? resources->GetDictionary("ExtGState") : nullptr;
    CPDFDictionary* state = states ? PDF::As<CPDFDictionary>(states->Get(name)) : nullptr;
    if (state) ApplyExtGState(*state);
}

// Entries that are absent or of another type leave the state as it was. The soft mask comes last,
// because the group it opens copies the record that the entries before it fill in.
void CPOMBuilder::ApplyExtGState(CPDFDictionary& state) {
    GraphicsState& current = State();
    GraphicsStateRecord& record = current.record;
    auto number = [&](std::string_view key, auto&& apply) {
        if (const auto* value = PDF::As<PDF::CPDFNumber>(state.Get(key))) apply(value->GetValue());
    };
    auto boolean = [&](std::string_view key, bool& field) {
        if (const auto* value = PDF::As<PDF::CPDFBoolean>(state.Get(key))) field = value->GetValue();
    };
    number("LW", [&](double value) { SetLineWidth(value); });
    number("LC", [&](double value) { SetLineCap(static_cast<int32_t>(value)); });
    number("LJ", [&](double value) { SetLineJoin(static_cast<int32_t>(value)); });
    number("ML", [&](double value) { SetMiterLimit(value); });
    if (const auto* dash = PDF::As<CPDFArray>(state.Get("D"))) {
        // The entry holds the dash array and then the phase: "[[3 2] 1]" gives dashes 3 and 2 and
        // phase 1.
        current.stroke.dashes = DashesOf(dash->Get(0));
        current.stroke.dashPhase = NumberOr(dash->Get(1), 0);
    }
    if (const auto* intent = PDF::As<PDF::CPDFName>(state.Get("RI"))) record.renderingIntent = intent->GetValue();
    number("FL", [&](double value) { record.flatness = value; });
    number("SM", [&](double value) { record.smoothness = value; });
    // Within a transparency group the alpha in force outside still applies, so the new value is
    // multiplied by it and not by the previous alpha: an inherited 0.5 and a CA of 0.4 give 0.2,
    // and a second CA of 1 gives 0.5.
    number("CA", [&](double value) { current.strokeAlpha = value * current.inheritedStrokeAlpha; });
    number("ca", [&](double value) { current.fillAlpha = value * current.inheritedFillAlpha; });
    if (const auto* fontAndSize = PDF::As<CPDFArray>(state.Get("Font"))) {
        auto* font = PDF::As<PDF::CPDFFont>(CPDFObject::Resolve(fontAndSize->Get(0)));
        const auto* fontSize = PDF::As<PDF::CPDFNumber>(CPDFObject::Resolve(fontAndSize->Get(1)));
        // Font and size are taken together or not at all.
        if (font && fontSize) {
            current.text.font = font;
            current.text.fontSize = fontSize->GetValue();
        }
    }
    boolean("TK", record.textKnockout);
    boolean("SA", record.strokeAdjustment);
    boolean("OP", record.strokeOverprint);
    boolean("op", record.overprint);
    number("OPM", [&](double value) { record.overprintMode = static_cast<int32_t>(value); });
    ReadDeviceEntries(state, record);
    if (CPDFObject* blend = state.Get("BM")) record.blendModes = BlendModesOf(*blend);
    boolean("AIS", record.alphaIsShape);
    // A soft mask is one entry of the state: a new one replaces the one in force, and "/SMask /None" ends it.
    if (CPDFObject* mask = state.Get("SMask")) {
        // Leaving the old mask comes before current.ctm is read, as it turns that matrix back from
        // the space of the masked group to the space outside. The reference `current` stays valid,
        // since no state is pushed or popped on the way.
        LeaveSoftMask();
        CPDFDictionary* entries = PDF::As<CPDFDictionary>(CPDFObject::Resolve(mask));
        current.softMask = entries ? SoftMaskRecord{entries, current.ctm} : SoftMaskRecord{};
        if (entries) EnterSoftMask();
    }
}

// Brings the open groups in line with the mask that a restored state asks for. If "/SMask /None"
// inside a saved state closed a group opened before the save, the restore finds a mask wanted and
// none open, and opens the group again.
void CPOMBuilder::FollowSoftMask() {
    const auto masked = std::find_if(m_targets.begin(), m_targets.end(),
                                     [](const TargetEntry& entry) { return entry.group && entry.group->GetMask(); });
    const SoftMaskRecord& wanted = State().softMask;
    if (masked == m_targets.end() ? !wanted.mask : masked->mask == wanted) return;
    LeaveSoftMask();
    if (wanted.mask) EnterSoftMask();
}

// Closes the masked group with all groups inside it, moves the states back to the outer space and
// opens the inner clip groups again outside the mask. Does nothing when no mask is in force.
void CPOMBuilder::LeaveSoftMask() {
    const auto masked = std::find_if(m_targets.begin(), m_targets.end(),
                                     [](const TargetEntry& entry) { return entry.group && entry.group->GetMask(); });
    if (masked == m_targets.end()) return;
    const size_t index = static_cast<size_t>(masked - m_targets.begin());
    // Index of the state that was current when the group opened: a depth of 2 means m_states[1].
    const size_t firstState = masked->depth - 1;
    Gdiplus::Matrix groupMatrix;
    masked->group->GetMatrix(&groupMatrix);
    // Read before the groups close, as the clips and the states below still need it.
    const PDF::Matrix space = Win::FromGdiPlus(groupMatrix);
    // The clips set inside the masked group still hold for what follows: each is copied into the space
    // that the group carried before the groups close, as tidying may free them.
    struct Reopened {
        Unheld<IContentObject> clip;
        size_t depth;
    };
    std::vector<Reopened> clips;
    for (size_t above = index + 1; above < m_targets.size(); ++above) {
        IContentObject* clip = m_targets[above].group ? m_targets[above].group->GetClip() : nullptr;
        if (!clip) continue;
        Unheld<IContentObject> copy = CloneOf(*clip);
        Gdiplus::Matrix clipMatrix;
        clip->GetMatrix(&clipMatrix);
        Gdiplus::Matrix placed;
        CopyToGdiplus(Win::FromGdiPlus(clipMatrix) * space, placed);
        copy->SetMatrix(&placed);
        AsBaseObjectEx(copy.get())->SetModified(false);
        clips.push_back({std::move(copy), m_targets[above].depth});
    }
    while (m_targets.size() > index + 1)
        Tidy(CloseGroup());
    Tidy(CloseGroup());
    // The states saved since the group opened placed their objects in its space.
    for (size_t level = firstState; level < m_states.size(); ++level)
        m_states[level].ctm = m_states[level].ctm * space;
    // From the outermost in, so that the clips nest as before. Each group gets its former depth
    // and is thus closed by the same restore that would have closed the one it replaces.
    for (Reopened& reopened : clips) {
        auto* group = new CGroup();
        Target().Add(group);
        group->SetClip(reopened.clip.release());
        AsBaseObjectEx(group)->SetModified(false);
        OpenGroup(group, reopened.depth);
    }
}

IDrawing* CPOMBuilder::BuildDrawing(CPDFStream& form, const GraphicsState& initial) {
    // Forms that contain themselves stop at once; forms that nest so as to explode stop at a budget.
    const PDF::NestingGuard nesting(m_budget.forms, &form, PDF::limits::kFormDepth);
    // The guard holds the form until this returns, which limits the depth. formsEntered is not
    // lowered on return, so it limits the total over the whole build. Callers take null as nothing
    // to draw.
    if (!nesting || ++m_budget.formsEntered > PDF::limits::kFormsEntered) return nullptr;
    return CDrawing::Build(&form, m_cache, m_resources, initial, m_budget);
}

// Opens a group that carries the mask of the current state and moves the state into the group's
// space. Each early return leaves the state without a mask and the targets untouched.
void CPOMBuilder::EnterSoftMask() {
    GraphicsState& current = State();
    const SoftMaskRecord record = current.softMask;
    // Until the group opens, the state holds no mask: one that cannot be drawn is dropped for good.
    current.softMask = {};
    CPDFDictionary& mask = *record.mask;
    const PDF::Matrix& placedAt = record.matrix;
    // The transform in force when the mask was set becomes the group's matrix, so the current one
    // must be divided by it. If the mask was set at scale 2 and the transform is scale 6 when it
    // is entered again, the state goes on with scale 3. Without an inverse that is impossible.
    const std::optional<PDF::Matrix> back = placedAt.Inverted();
    if (!back) return;
    // Read without following the reference, as the check below accepts a form just when it is
    // given as an indirect object.
    CPDFObject* reference = mask.GetRaw("G");
    auto* form = PDF::As<CPDFStream>(CPDFObject::Resolve(reference));
    if (!reference || reference->GetType() != PDF::ObjectType::Indirect || !form) return;
    CPDFObject* transfer = CPDFObject::Resolve(mask.Get("TR"));
    // A transfer given by name, such as Identity, is not kept; the group then holds none.
    if (PDF::As<PDF::CPDFName>(transfer)) transfer = nullptr;
    std::vector<double> backdrop;
    if (const auto* numbers = PDF::As<CPDFArray>(CPDFObject::Resolve(mask.Get("BC")))) {
        for (size_t index = 0; index < numbers->GetCount(); ++index) {
            const auto* number = PDF::As<PDF::CPDFNumber>(CPDFObject::Resolve(numbers->Get(index)));
            if (!number) break;
            backdrop.push_back(number->GetValue());
        }
    }
    Counted<IDrawing> drawing;
    // Mask drawings start from a default graphics state and not from the state at their use, so
    // one drawing per form can be shared. Tiling cells that bring their own colours use the same
    // map.
    if (const auto found = m_cache->drawings.find(form); found != m_cache->drawings.end()) {
        drawing = found->second;
    } else {
        drawing.Reset(BuildDrawing(*form, GraphicsState{}));
        if (!drawing) return;
        m_cache->drawings[form] = drawing;
    }
    auto* group = new CGroup(current.record);
    group->SetMaskExtras(transfer, std::move(backdrop));
    const auto* kind = PDF::As<PDF::CPDFName>(CPDFObject::Resolve(mask.Get("S")));
    // Anything but Luminosity, a missing entry included, is taken as an alpha mask.
    group->SetMaskKind(kind && kind->GetValue() == "Luminosity" ? kMaskLuminosity : kMaskAlpha);
    group->SetMask(drawing.Get());
    Gdiplus::Matrix matrix;
    CopyToGdiplus(placedAt, matrix);
    group->SetMatrix(&matrix);
    // Must come before OpenGroup: Place adds to the current target, which would afterwards be the
    // group itself. The matrix is already set, hence false.
    Place(group, false);
    OpenGroup(group);
    // Kept with the target so that FollowSoftMask can tell whether the open group belongs to the
    // mask that a state wants.
    m_targets.back().mask = record;
    current.softMask = record;
    // The objects that follow are placed in the group's space.
    current.ctm = current.ctm == placedAt ? PDF::Matrix{} : current.ctm * *back;
}

// Makes a brush from a tiling pattern (type 1) or a shading pattern (type 2). Null for other types
// and for a pattern whose cell or gradient cannot be built.
IBrush* CPOMBuilder::MakePatternBrush(CPDFObject* pattern, const ColorRecord& color) {
    CPDFDictionary* entries = PDF::DictionaryOf(CPDFObject::Resolve(pattern));
    if (!entries) return nullptr;
    const double type = NumberOr(entries->Get("PatternType"), 0);
    if (type == 1) {
        auto* cell = PDF::As<CPDFStream>(CPDFObject::Resolve(pattern));
        if (!cell) return nullptr;
        Counted<IDrawing> drawing;
        if (NumberOr(entries->Get("PaintType"), 1) == 2) {
            // An uncoloured cell is painted in the colour of its use, given in the pattern space's base space:
            // each use builds a drawing of its own in that colour.
            GraphicsState initial;
            ColorRecord base{kFamilyOther, nullptr, color.components};
            const auto* space = PDF::As<CPDFArray>(CPDFObject::Resolve(color.space));
            // The second entry of the array is the space under the pattern space: "[/Pattern
            // /DeviceCMYK]" means that the components are CMYK. A base space that is not a device
            // name is kept as an object.
            if (CPDFObject* under = space ? space->Get(1) : nullptr) {
                const auto* name = PDF::As<PDF::CPDFName>(CPDFObject::Resolve(under));
                const std::string_view device = name ? name->GetValue() : std::string_view{};
                base.family = device == "DeviceGray"   ? kFamilyGray
                              : device == "DeviceRGB"  ? kFamilyRGB
                              : device == "DeviceCMYK" ? kFamilyCMYK
                                                       : kFamilyOther;
                if (base.family == kFamilyOther) base.space = under;
            }
            initial.fillColor = base;
            initial.strokeColor = base;
            // Not put in the cache, whose key is the cell alone and does not tell the colours of
            // two uses apart.
            drawing.Reset(BuildDrawing(*cell, initial));
        } else if (const auto found = m_cache->drawings.find(cell); found != m_cache->drawings.end()) {
            drawing = found->second;
        } else {
            drawing.Reset(BuildDrawing(*cell, GraphicsState{}));
            if (drawing) m_cache->drawings[cell] = drawing;
        }
        if (!drawing) return nullptr;
        // Held by a unique_ptr while the setters run, as they can throw; released to the caller at
        // the end.
        auto brush = std::make_unique<CPatternBrush>();
        brush->SetDrawing(drawing.Get());
        brush->SetXStep(NumberOr(entries->Get("XStep"), 0));
        brush->SetYStep(NumberOr(entries->Get("YStep"), 0));
        return brush.release();
    }
    if (type == 2) {
        const Counted<IGradient> gradient(CreateGradientForShading(entries->Get("Shading")));
        if (!gradient) return nullptr;
        auto brush = std::make_unique<CGradientBrush>();
        brush->SetGradient(gradient.Get());
        Gdiplus::Matrix matrix;
        // The pattern's own matrix, without the current transform: a pattern lies in the space of
        // the page or form. PaintShading differs, as its operator paints under the current
        // transform.
        CopyToGdiplus(entries->GetMatrix(), matrix);
        brush->SetMatrix(&matrix);
        return brush.release();
    }
    return nullptr;
}

IBrush* CPOMBuilder::MakeBrush(bool stroke) {
    const GraphicsState& state = State();
    const ColorRecord& color = stroke ? state.strokeColor : state.fillColor;
    CPDFObject* pattern = stroke ? state.strokePattern : state.fillPattern;
    const auto* spaceArray = PDF::As<CPDFArray>(CPDFObject::Resolve(color.space));
    // A pattern space with a base space is an array in the resources, so SetColorSpace left its
    // family as other; its first entry tells.
    const auto* spaceName = spaceArray ? PDF::As<PDF::CPDFName>(spaceArray->Get(0)) : nullptr;
    const bool isPattern = color.family == kFamilyPattern || (spaceName && spaceName->GetValue() == "Pattern");
    IBrush* brush = nullptr;
    if (isPattern) {
        brush = pattern ? MakePatternBrush(pattern, color) : nullptr;
        // A pattern that cannot be had gives no brush at all, so that the shape is not painted in
        // a solid colour instead.
        if (!brush) return nullptr;
    } else {
        brush = MakeOrRaise([&] {
            return static_cast<IBrush*>(new CSolidBrush(
                PdfColor{static_cast<PDF::DOM::Tools::ColorFamily>(color.family), color.space, color.components}));
        });
    }
    brush->SetOpacity(stroke ? state.strokeAlpha : state.fillAlpha);
    AsBaseObjectEx(brush)->SetModified(false);
    return brush;
}

// Turns the current path into a painted object, a clip group or both, and takes the geometry out
// of m_path. Callers set the fill mode beforehand and call EndPath afterwards.
void CPOMBuilder::FinishPath(bool fill, bool stroke, bool clip) {
    if (!m_path) return;
    // The brushes come first, so that nothing is left half made when one cannot be had.
    Counted<IBrush> fillBrush(fill ? MakeBrush(false) : nullptr);
    Counted<IPen> pen(stroke ? new CPen(State().stroke) : nullptr);
    if (stroke) {
        const Counted<IBrush> strokeBrush(MakeBrush(true));
        pen.Get()->SetBrush(strokeBrush.Get());
    }
    std::unique_ptr<Gdiplus::GraphicsPath> geometry = std::move(m_path);
    // A clip to a path of lone moves shows nothing; the objects hold it as a line of no length.
    if (clip && geometry->GetPointCount() == 0) geometry->AddLine(m_start, m_start);
    // Read now, because the geometry is moved into the path object on the next line.
    const Gdiplus::FillMode mode = geometry->GetFillMode();
    auto* path = new CPath(std::move(geometry), State().record);
    path->SetBrush(fillBrush.Get());
    path->SetPen(pen.Get());
    const bool painted = fill || stroke;
    // Placed before the clip group opens: in PDF a clip set along with a paint operator holds for
    // what follows and not for that path.
    if (painted) Place(path, true);
    if (clip) {
        auto* group = new CGroup();
        // Added without Place, so the group gets no tag and a pending one waits for the first
        // object drawn inside. The group has no matrix either; its clip path takes the current
        // transform, and the objects inside keep theirs.
        Target().Add(group);
        IContentObject* clipPath = nullptr;
        // With equal fill rules the path itself serves as the clip, or a clone of it when it was
        // also painted and already has a place in the tree. Otherwise the geometry is copied with
        // the rule of the clip. New paths start as alternate, so "W* n" uses the path itself and
        // "W n" a copy.
        if (mode == m_clipRule) {
            clipPath = painted ? static_cast<IContentObject*>(path->Clone()) : path;
        } else {
            std::unique_ptr<Gdiplus::GraphicsPath> copy(path->GetPath()->Clone());
            copy->SetFillMode(m_clipRule);
            clipPath = new CPath(std::move(copy), State().record);
            if (!painted) path->DeleteIfUnreferenced();
        }
        Gdiplus::Matrix matrix;
        CopyToGdiplus(State().ctm, matrix);
        clipPath->SetMatrix(&matrix);
        AsBaseObjectEx(clipPath)->SetModified(false);
        group->SetClip(clipPath);
        AsBaseObjectEx(group)->SetModified(false);
        OpenGroup(group);
    } else if (!painted) {
        path->DeleteIfUnreferenced();
    }
}

// Just notes the rule: the clip takes effect with the operator that ends the path.
void CPOMBuilder::Clip(FillRule rule) {
    m_clipPending = true;
    m_clipRule = ModeOf(rule);
}

void CPOMBuilder::Fill(FillRule rule) {
    if (m_path) {
        // Set before FinishPath, which compares this mode with the rule of the clip.
        m_path->SetFillMode(ModeOf(rule));
        FinishPath(true, false, m_clipPending);
    }
    // FinishPath has taken the path, so EndPath does not clip a second time and just clears the
    // pending clip.
    EndPath();
}

void CPOMBuilder::Stroke() {
    FinishPath(false, true, m_clipPending);
    EndPath();
}

void CPOMBuilder::FillStroke(FillRule rule) {
    if (m_path) {
        m_path->SetFillMode(ModeOf(rule));
        FinishPath(true, true, m_clipPending);
    }
    EndPath();
}

void CPOMBuilder::EndPath() {
    // The path is still here just when no paint operator took it, as in "W n"; it then serves as a
    // clip alone.
    if (m_path && m_clipPending) FinishPath(false, false, true);
    m_path.reset();
    m_clipPending = false;
}

void CPOMBuilder::ClosePath() {
    if (!m_path) return;
    m_path->AddLine(m_current, m_start);
    m_path->CloseFigure();
    // Content that goes on without a new move continues from the start of the closed figure.
    m_current = m_start;
}

// The path is made at the first move; lines and curves before that are ignored. StartFigure keeps
// the new figure from being joined to the last one. No point is added yet, so a path of lone moves
// has a point count of zero, which FinishPath handles.
void CPOMBuilder::MoveTo(double x, double y) {
    if (!m_path) m_path = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate);
    m_path->StartFigure();
    m_start = m_current = PointOf(x, y);
}

void CPOMBuilder::LineTo(double x, double y) {
    if (!m_path) return;
    Gdiplus::PointF target = PointOf(x, y);
    // A segment of no length stays visible with round or square caps.
    if (target.X == m_current.X && target.Y == m_current.Y) target.X += 0.001f;
    m_path->AddLine(m_current, target);
    // Holds the shifted end of a lengthened segment, so that the next one joins it: a line from
    // (5, 5) to itself ends at (5.001, 5).
    m_current = target;
}

void CPOMBuilder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (!m_path) return;
    const Gdiplus::PointF end = PointOf(x3, y3);
    m_path->AddBezier(m_current, PointOf(x1, y1), PointOf(x2, y2), end);
    m_current = end;
}

void CPOMBuilder::CurveToV(double x1, double y1, double x2, double y2, PDF::Content::CurveForm form) {
    if (!m_path) return;
    // The V form uses the current point as its first control point; the other form uses the end
    // point as its second.
    if (form == PDF::Content::CurveForm::V)
        CurveTo(m_current.X, m_current.Y, x1, y1, x2, y2);
    else
        CurveTo(x1, y1, x2, y2, x2, y2);
}

void CPOMBuilder::ConcatMatrix(const PDF::Matrix& matrix) {
    EndImplicitText();
    // The new matrix applies before the old one: under a scale of 2, a move by (10, 0) takes the
    // origin to (20, 0).
    State().ctm = matrix * State().ctm;
    if (m_inText) m_textLineMatrix = matrix * m_textLineMatrix;
}

void CPOMBuilder::PaintXObject(std::string_view name) {
    auto* xobject = PDF::As<CPDFStream>(LookUp("XObject", name));
    if (!xobject) return;
    if (auto* image = PDF::As<PDF::CPDFImage>(xobject)) {
        AddImage(*image);
        return;
    }
    GraphicsState inherited = State();
    Gdiplus::Matrix matrix;
    CopyToGdiplus(inherited.ctm, matrix);
    // The objects of the form are built in its own space; the drawing image made below carries the
    // transform instead, which was copied just before.
    inherited.ctm = {};
    // The masked group that the image is placed in already applies the mask; keeping it here would
    // apply it twice.
    inherited.softMask = {};
    if (CPDFDictionary* group = xobject->GetDictionary().GetDictionary("Group")) {
        if (const auto* kind = PDF::As<PDF::CPDFName>(group->Get("S")); kind && kind->GetValue() == "Transparency") {
            // The content of a transparency group starts with the normal blend mode, while the
            // outer mode stays in the record given to the image. The alphas become factors for
            // those set inside, see ApplyExtGState.
            inherited.record.blendModes = {"Normal"};
            inherited.inheritedStrokeAlpha = inherited.strokeAlpha;
            inherited.inheritedFillAlpha = inherited.fillAlpha;
        }
    }
    // Not cached, unlike masks and coloured cells: the drawing depends on the colours, line
    // settings and alphas in force at this use.
    const Counted<IDrawing> drawing(BuildDrawing(*xobject, inherited));
    if (!drawing) return;
    auto* image = new CDrawingImage(State().record);
    image->SetMatrix(&matrix);
    image->SetDrawing(drawing.Get());
    Place(image, false);
}

void CPOMBuilder::PaintShading(std::string_view name) {
    CPDFObject* shading = LookUp("Shading", name);
    if (!shading) return;
    // Keyed by the resolved object, so that references to one shading share a gradient. One that
    // cannot be made leaves an empty entry and is tried again at the next use.
    Counted<IGradient>& gradient = m_cache->gradients[CPDFObject::Resolve(shading)];
    if (!gradient) gradient.Reset(CreateGradientForShading(shading));
    if (!gradient) return;
    auto brush = std::make_unique<CGradientBrush>();
    brush->SetOpacity(State().fillAlpha);
    brush->SetGradient(gradient.Get());
    // A gradient brush is painted in the space of the page or form, whatever group its path lies in.
    const PDF::Matrix groups = GroupSpace();
    Gdiplus::Matrix ctm;
    // The transform is relative to the open groups, so theirs is added: a move by 5 in a group
    // moved by 100 gives a brush moved by 105.
    CopyToGdiplus(State().ctm * groups, ctm);
    brush->SetMatrix(&ctm);
    brush->SetModified(false);
    const Counted<IBrush> held(brush.release());
    // Without a /BBox the shading fills what the page or form shows: a form's own box, in its own space.
    CPDFDictionary* entries = PDF::DictionaryOf(shading);
    const bool bounded = entries && entries->Get("BBox");
    const PDF::Rect area = bounded ? entries->GetRect("BBox") : m_box;
    auto geometry = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeAlternate);
    geometry->AddRectangle(Win::ToGdiPlus(area.Normalized()));
    auto* path = new CPath(std::move(geometry), State().record);
    path->SetBrush(held.Get());
    // Without a box the path stays in the space of the page or form: the brush maps the gradient itself.
    if (!bounded && !groups.IsIdentity()) {
        // The group's matrix will apply to the path when it is drawn; the inverse cancels it, and
        // the box lands where the page or form has it.
        if (const std::optional<PDF::Matrix> back = groups.Inverted()) {
            Gdiplus::Matrix matrix;
            CopyToGdiplus(*back, matrix);
            path->SetMatrix(&matrix);
        }
    }
    // The /BBox of a shading is given in the shading's space, so that path needs the current
    // transform. The other box needs none, and Place must not overwrite the matrix set above.
    Place(path, bounded);
}

void CPOMBuilder::InlineImage(const PDF::Content::InlineImageData& data) {
    PDF::CPDFImage* image = data.GetImage();
    if (!image) CannotHold();
    AddImage(*image);
}

void CPOMBuilder::AddImage(PDF::CPDFImage& image) {
    // One bitmap per image, however often it is drawn, so its placements share the pixels.
    Counted<IBitmap>& shared = m_cache->bitmaps[&image];
    if (!shared) {
        auto* bitmap = MakeOrRaise([&image] { return new CBitmap(&image); });
        bitmap->SetModified(false);
        shared.Reset(bitmap);
    }
    const bool stencil = image.IsImageMask();
    // A stencil that no brush can paint would come back as a picture of its own pixels.
    const Counted<IBrush> brush(stencil ? MakeBrush(false) : nullptr);
    // Checked before the object is made, so there is nothing to free when this raises.
    if (stencil && !brush) CannotHold();
    auto* object = new CBitmapImage(State().record);
    const PDF::Matrix& ctm = State().ctm;
    // An image fills the unit square under the transform. If that just moves it and scales it by
    // positive factors, a rectangle says the same: "200 0 0 100 50 60 cm" gives x 50, y 60, width
    // 200, height 100 and no matrix. Otherwise the rectangle keeps its unit default and the matrix
    // does the work.
    const bool upright = ctm.b == 0 && ctm.c == 0 && ctm.a > 0 && ctm.d > 0;
    if (upright) {
        const RectF rect{static_cast<float>(ctm.e), static_cast<float>(ctm.f), static_cast<float>(ctm.a),
                         static_cast<float>(ctm.d)};
        object->SetRect(&rect);
    }
    object->SetBitmap(shared.Get());
    // The brush already has the fill alpha from MakeBrush; setting it on the object too would
    // apply it twice.
    if (stencil)
        object->SetBrush(brush.Get());
    else
        object->SetOpacity(State().fillAlpha);
    Place(object, !upright);
}

void CPOMBuilder::BeginMarkedContentProps(std::string_view tag, const PDF::Content::Properties& properties) {
    // Each tag holds its parent: a chain too long would be freed, compared and written one level at a time.
    if (m_tagDepth >= PDF::limits::kEditorTagDepth) CannotHold();
    const Counted<ITag> opened(MakeTag(tag, &properties));
    ++m_tagDepth;
    // The parent is set before the tag becomes current, since m_currentTag still holds the
    // enclosing one here.
    static_cast<CTag*>(opened.Get())->SetParent(m_currentTag.Get());
    AsBaseObjectEx(opened.Get())->SetModified(false);
    m_currentTag = opened;
    // Replaces an outer tag that is still pending. That one is not lost, as the new tag holds it
    // as its parent.
    m_pendingTag = opened;
}

void CPOMBuilder::BeginMarkedContent(std::string_view tag) {
    BeginMarkedContentProps(tag, PDF::Content::Properties{});
}

void CPOMBuilder::MarkedContentPointProps(std::string_view tag, const PDF::Content::Properties& properties) {
    const Counted<ITag> point(MakeTag(tag, &properties));
    ResolvePendingTag();
    auto* carrier = new CGroup();
    carrier->SetTag(point.Get());
    AsBaseObjectEx(carrier)->SetModified(false);
    // Added directly, as Place would put the tag of the enclosing sequence in place of the point's
    // own.
    Target().Add(carrier);
}

void CPOMBuilder::MarkedContentPoint(std::string_view tag) {
    MarkedContentPointProps(tag, PDF::Content::Properties{});
}

void CPOMBuilder::EndMarkedContent() {
    // An end without a matching begin is ignored, which also keeps the depth from falling below
    // zero.
    if (!m_currentTag) return;
    // Keeps the closing tag alive while its parent is read and made current. m_pendingTag is left
    // alone: if nothing was drawn, it now differs from the current tag, and that is how
    // ResolvePendingTag recognises an empty sequence.
    const Counted<ITag> closing(m_currentTag);
    m_currentTag.Reset(closing.Get()->GetParent());
    --m_tagDepth;
}

}  // namespace MV_PDF_LIB::RichEdit
