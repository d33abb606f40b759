/*
 * Works out a page's boxes, rotation, coordinate transforms and resources from the page dictionary
 * at each call. GetBox is the base: the crop conversions, the upright matrix and Scale all start
 * from the visible box it gives. Attributes may come from parent nodes, while the setters write to
 * the page itself and so override them. Labels and thumbnail settings are members instead, and the
 * page list is told when they change.
 */
#include "pages/Page.h"

#include <algorithm>

#include "content/Page.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "objects/Objects.h"
#include "text/Selection.h"

namespace PDF {
namespace {

constexpr int kQuarterTurn = 90;

/// A page without a media box of its own or from its parents is taken as US Letter, as other readers take it; an
/// empty box would draw nothing and give the page no size.
constexpr Rect kDefaultMediaBox{0, 0, 612, 792};
constexpr int kFullTurn = 360;

constexpr std::string_view kResourceCategories[] = {"ExtGState", "ColorSpace", "Pattern",   "Shading",
                                                    "XObject",   "Font",       "Properties"};

int NormalizeRotation(int degrees) {
    // The remainder of a negative number is negative in C++, hence the added turn: -90 becomes
    // 270, and 450 becomes 90. The division then rounds down to a quarter turn, so 100 gives 90.
    return (degrees % kFullTurn + kFullTurn) % kFullTurn / kQuarterTurn * kQuarterTurn;
}

const CPDFArray* FindInheritedBox(const CPDFDictionary& page, std::string_view name) {
    return As<CPDFArray>(page.GetInheritable(name));
}

/// Unlike Rect::Intersected, this keeps where the two miss each other.
Rect Cut(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top)};
}

void ScaleFormMatrices(const CPDFDictionary& xobjects, const Matrix& scaling) {
    // One XObject can be listed under several names. Its matrix is multiplied in place, so without
    // this set a form listed twice would be scaled by 4 where 2 was asked.
    std::unordered_set<const CPDFObject*> scaled;
    for (const auto& [name, value] : xobjects) {
        CPDFStream* stream = ResolveAs<CPDFStream>(value);
        CPDFDictionary* xobject = stream ? &stream->GetDictionary() : ResolveAs<CPDFDictionary>(value);
        if (xobject && scaled.insert(xobject).second) xobject->SetMatrix(xobject->GetMatrix() * scaling);
    }
}

void ScaleAnnotations(const CPDFArray& annotations, const Matrix& scaling) {
    for (CPDFObject* element : annotations) {
        CPDFDictionary* annotation = ResolveAs<CPDFDictionary>(element);
        if (annotation && annotation->GetArray("Rect")) {
            annotation->SetRect("Rect", scaling.Apply(annotation->GetRect("Rect")));
        }
    }
}

}  // namespace

CPDFPage::CPDFPage(ObjectStore& store, bool makeGroup) : CPDFDictionary(store) {
    if (!makeGroup) return;
    CPDFDictionary* group = SetNewDictionary("Group");
    group->SetName("Type", "Group");
    group->SetName("S", "Transparency");
    group->SetName("CS", "DeviceRGB");
}

CPDFPage::~CPDFPage() = default;

CSelection& CPDFPage::GetSelection(std::wstring_view name) {
    auto found = m_selections.find(name);
    if (found == m_selections.end()) found = m_selections.emplace(name, std::make_unique<CSelection>()).first;
    return *found->second;
}

Rect CPDFPage::GetBox(const CPDFDictionary& page, std::string_view name, int rotation) {
    const CPDFArray* media = FindInheritedBox(page, "MediaBox");
    // Only the media box and the crop box are looked up in the parents. A missing box falls back
    // to the crop box, own or inherited, and then to the media box.
    const CPDFArray* found = name == "MediaBox" ? media : page.GetArray(name);
    if (!found && name != "MediaBox") found = FindInheritedBox(page, "CropBox");
    const Rect mediaBox = media ? media->GetRect().Normalized() : kDefaultMediaBox;
    // Cut can give a negative size: a box from 700 to 800 across on a media box 612 wide comes
    // back with left 700 and right 612.
    const Rect box = found ? Cut(found->GetRect().Normalized(), mediaBox) : mediaBox;
    if (NormalizeRotation(rotation) % (2 * kQuarterTurn) == 0) return box;
    return {box.left, box.bottom, box.left + box.Height(), box.bottom + box.Width()};
}

Rect CPDFPage::IntersectBoxes(std::span<const std::string_view> names) const {
    if (names.empty()) return {};
    Rect common = GetBox(names.front());
    for (const std::string_view name : names.subspan(1))
        common = Cut(common, GetBox(name));
    return common;
}

void CPDFPage::SetBox(std::string_view name, const Rect* box) {
    if (box) {
        SetRect(name, *box);
    } else {
        RemoveKey(name);
    }
}

void CPDFPage::SetMediaBox(const Rect& box) {
    SetRect("MediaBox", box);
    // The page's own crop box goes first, so that the lookup below finds only one from a parent.
    // That one would still crop the page, so an equal box of the page's own overrides it.
    RemoveKey("CropBox");
    if (GetInheritable("CropBox")) SetRect("CropBox", box);
}

int CPDFPage::GetRotate() const {
    const auto* degrees = As<CPDFNumber>(GetInheritable("Rotate"));
    return degrees ? NormalizeRotation(degrees->GetInt()) : 0;
}

void CPDFPage::SetRotate(int degrees) {
    // A new number, since other pages may refer to the old one.
    SetKey("Rotate", New<CPDFNumber>(degrees));
}

double CPDFPage::GetUserUnit() const {
    return GetNumberOr("UserUnit", 1);
}

void CPDFPage::SetUserUnit(double unit) {
    SetKey("UserUnit", New<CPDFNumber>(unit));
}

Rect CPDFPage::UserToCropRect(const Rect& rect) const {
    const Rect crop = GetVisibleBox();
    // Crop space measures down from crop.top: with a crop box of 0 0 612 792, a rectangle with
    // bottom 700 and top 720 gets bottom 92 and top 72.
    return {rect.left - crop.left, crop.top - rect.bottom, rect.right - crop.left, crop.top - rect.top};
}

Rect CPDFPage::CropToUserRect(const Rect& rect) const {
    const Rect crop = GetVisibleBox();
    return {crop.left + rect.left, crop.top - rect.bottom, crop.left + rect.right, crop.top - rect.top};
}

Matrix CPDFPage::GetUprightMatrix() const {
    const Matrix turn = Matrix::Scaling(1, -1) * Matrix::Rotation(GetRotate());
    // The turned box shows where the page lands after the flip and rotation. The translation moves
    // its corner to the origin, and the user unit scales last, because the shift is in unscaled
    // units.
    const Rect turned = turn.Apply(GetVisibleBox());
    return turn * Matrix::Translation(-turned.left, -turned.bottom) * Matrix::Scaling(GetUserUnit(), GetUserUnit());
}

void CPDFPage::Scale(bool scaleFormMatrices, bool scaleAnnotations, double kx, double ky) {
    const Matrix scaling = Matrix::Scaling(kx, ky);
    SetMediaBox(scaling.Apply(GetVisibleBox()));
    const CPDFDictionary* xobjects = GetResourceCategory(ResourceCategory::XObject, false);
    if (scaleFormMatrices && xobjects) ScaleFormMatrices(*xobjects, scaling);
    const CPDFArray* annotations = GetArray("Annots");
    if (scaleAnnotations && annotations) ScaleAnnotations(*annotations, scaling);

    Content::OpContentStream& content = GetLoadedContent().GetContentStream();
    // The matrix must come before the existing operators to affect them all. Moving back to the
    // end lets later additions follow the content.
    content.SetPosition(0);
    content.ConcatMatrix(scaling);
    content.SetPosition(Content::IContentStream::kEnd);
}

int CPDFPage::GetIndex() const {
    return CPDFObject::GetDocument().GetIndexOfPage(this);
}

void CPDFPage::SetPageLabel(const PageLabel& label) {
    ReplaceRecord(m_label, &label);
}

void CPDFPage::ClearPageLabel() {
    ReplaceRecord<PageLabel>(m_label, nullptr);
}

void CPDFPage::SetThumbnailSettings(const ThumbnailSettings& settings) {
    ReplaceRecord(m_thumbnailSettings, &settings);
}

void CPDFPage::ClearThumbnailSettings() {
    ReplaceRecord<ThumbnailSettings>(m_thumbnailSettings, nullptr);
}

template <class Record>
void CPDFPage::ReplaceRecord(std::unique_ptr<Record>& slot, const Record* record) {
    if (!slot && !record) return;
    slot = record ? std::make_unique<Record>(*record) : nullptr;
    GetDocument()->GetPageList().OnRecordsChanged(*this);
}

CPDFDictionary* CPDFPage::GetResources(bool create) {
    // The raw entry is tested without following a reference: a dictionary reached through one may
    // serve other pages too, so it counts as shared.
    if (auto* own = As<CPDFDictionary>(GetRaw("Resources"))) return own;
    auto* shared = As<CPDFDictionary>(GetInheritable("Resources"));
    if (!create) return shared;

    CPDFDictionary* own = SetNewDictionary("Resources");
    for (const std::string_view name : kResourceCategories) {
        const CPDFDictionary* category = shared ? shared->GetDictionary(name) : nullptr;
        // Merging into a new dictionary for each category keeps a name that is added later out of
        // the shared one.
        if (category) own->SetNewDictionary(name)->Merge(*category);
    }
    return own;
}

}  // namespace PDF
