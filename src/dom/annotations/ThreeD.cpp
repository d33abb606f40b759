/*
 * Reads and writes the 3D view dictionaries of a PDF and finds the artwork stream and default view
 * of a 3D annotation. A C3DView borrows one view dictionary and keeps no copy of its entries, so a
 * getter sees what the dictionary holds at that moment and a setter edits the document itself.
 * Entries that are dictionaries with a /Subtype go through one pair of helpers that turn names
 * into codes and back. The annotation resolves its artwork first, because the default view may be
 * an index, a position or a name that has meaning only among the artwork's views.
 */
#include "dom/annotations/ThreeD.h"

#include <cmath>
#include <span>

namespace PDF::DOM::Annotations {
namespace {

// The order is part of the interface, since a mode's code is its position here: "Solid" is 0 and
// "Vertices" is 10. Inserting a name in the middle would shift the codes after it.
constexpr std::string_view kRenderModes[] = {
    "Solid",
    "SolidWireframe",
    "Transparent",
    "TransparentWireframe",
    "BoundingBox",
    "TransparentBoundingBox",
    "TransparentBoundingBoxOutline",
    "Wireframe",
    "ShadedWireframe",
    "HiddenWireframe",
    "Vertices",
    "ShadedVertices",
    "Illustration",
    "SolidOutline",
    "ShadedIllustration",
};

constexpr std::string_view kLightingSchemes[] = {
    "Artwork", "None", "White", "Day", "Night", "Hard", "Primary", "Blue", "Red", "Cube", "CAD", "Headlamp",
};

// The position of "None" in kLightingSchemes; it must move with that name if the list changes.
constexpr int kNoneLighting = 1;
constexpr double kDefaultFieldOfView = 90;
constexpr uint32_t kWhite = 0xFFFFFF;

int CodeOf(std::span<const std::string_view> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

/// The code of the /Subtype of the dictionary `key` of the view; `absent` without one.
int ReadSubtypeCode(const CPDFDictionary* view, std::string_view key, std::span<const std::string_view> names,
                    int absent) {
    const CPDFDictionary* holder = view ? view->GetDictionary(key) : nullptr;
    const CPDFName* subtype = holder ? holder->GetName("Subtype") : nullptr;
    return subtype ? CodeOf(names, subtype->GetValue()) : absent;
}

void WriteSubtypeCode(CPDFDictionary* view, std::string_view key, std::span<const std::string_view> names, int code) {
    // Since -1 is what reading an unlisted name gives, writing a code back after reading it leaves
    // such a name as it stands.
    if (!view || code == -1) return;
    CPDFDictionary* holder = view->GetOrCreateDictionary(key);
    if (code >= 0 && static_cast<size_t>(code) < names.size()) holder->SetName("Subtype", names[code]);
}

CPDFDictionary* NewView(ObjectStore& store) {
    auto* view = store.New<CPDFDictionary>();
    view->SetName("Type", "3DView");
    return view;
}

/// The view that a /3DV or /DV value chooses among `views`; null when it chooses none.
CPDFDictionary* ChooseView(CPDFObject* choice, const CPDFArray* views) {
    // A dictionary is the view itself and needs no list, so it works even where no artwork was
    // found.
    if (auto* view = As<CPDFDictionary>(choice)) return view;
    if (!views) return nullptr;
    if (const auto* number = As<CPDFNumber>(choice)) {
        // The fraction is cut before the range test, so 1.9 chooses view 1. The comparison is made
        // in double, which keeps a huge number from being cast to an index it does not fit.
        const double index = std::trunc(number->GetValue());
        if (index < 0 || index >= static_cast<double>(views->GetCount())) return nullptr;
        return views->GetDictionary(static_cast<size_t>(index));
    }
    if (const auto* name = As<CPDFName>(choice)) {
        // "L" subtracts one from the count, which needs at least one view.
        if (views->IsEmpty()) return nullptr;
        if (name->GetValue() == "F") return views->GetDictionary(0);
        if (name->GetValue() == "L") return views->GetDictionary(views->GetCount() - 1);
        return nullptr;
    }
    if (const auto* string = As<CPDFString>(choice)) {
        const std::wstring wanted = string->GetText();
        for (size_t i = 0; i < views->GetCount(); ++i) {
            CPDFDictionary* view = views->GetDictionary(i);
            // The first match wins when several views share an internal name; views without an /IN
            // string are passed over.
            if (view && view->GetString("IN") && view->GetText("IN") == wanted) return view;
        }
    }
    return nullptr;
}

}  // namespace

std::wstring C3DView::GetExternalName() const {
    return m_view && m_view->GetString("XN") ? m_view->GetText("XN") : std::wstring();
}

MatrixSource C3DView::GetMatrixSource() const {
    const CPDFName* source = m_view ? m_view->GetName("MS") : nullptr;
    if (!source) return MatrixSource::None;
    if (source->GetValue() == "M") return MatrixSource::Matrix;
    return source->GetValue() == "U3D" ? MatrixSource::U3D : MatrixSource::Unknown;
}

// Unknown (-1) matches no branch, so a source name that is not recognised survives being read and
// set again.
void C3DView::SetMatrixSource(int source) {
    if (!m_view) return;
    if (source == static_cast<int>(MatrixSource::None)) return m_view->RemoveKey("MS");
    if (source == static_cast<int>(MatrixSource::Matrix)) m_view->SetName("MS", "M");
    if (source == static_cast<int>(MatrixSource::U3D)) m_view->SetName("MS", "U3D");
}

std::array<double, 12> C3DView::GetCameraToWorld() const {
    std::array<double, 12> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const CPDFArray* array = m_view ? m_view->GetArray("C2W") : nullptr;
    if (!array || array->GetCount() != matrix.size()) return matrix;
    // Numbers are gathered apart from the identity, so an entry that is not a number, even the
    // last one, yields the whole identity and not a mixture of both.
    std::array<double, 12> read{};
    for (size_t i = 0; i < read.size(); ++i) {
        const CPDFNumber* number = array->GetNumber(i);
        if (!number) return matrix;
        read[i] = number->GetValue();
    }
    return read;
}

void C3DView::SetCameraToWorld(const std::array<double, 12>& matrix) {
    if (m_view) m_view->SetNumbers("C2W", matrix);
}

std::wstring C3DView::GetU3DPath() const {
    return m_view && m_view->GetString("U3DPath") ? m_view->GetText("U3DPath") : std::wstring();
}

Projection C3DView::GetProjectionType() const {
    const CPDFDictionary* projection = m_view ? m_view->GetDictionary("P") : nullptr;
    const CPDFName* subtype = projection ? projection->GetName("Subtype") : nullptr;
    // A /P dictionary without /Subtype counts as perspective, the same as no /P at all.
    if (!subtype || subtype->GetValue() == "P") return Projection::Perspective;
    return subtype->GetValue() == "O" ? Projection::Orthographic : Projection::Unknown;
}

void C3DView::SetProjectionType(int projection) {
    // The positions match the values of Projection: 0 writes "O", 1 writes "P".
    static constexpr std::string_view kNames[] = {"O", "P"};
    WriteSubtypeCode(m_view, "P", kNames, projection);
}

double C3DView::GetFieldOfView() const {
    const CPDFDictionary* projection = m_view ? m_view->GetDictionary("P") : nullptr;
    return projection ? projection->GetNumberOr("FOV", kDefaultFieldOfView) : kDefaultFieldOfView;
}

void C3DView::SetFieldOfView(double degrees) {
    // This may create /P with nothing but /FOV in it, which GetProjectionType still reads as
    // perspective.
    if (m_view) m_view->GetOrCreateDictionary("P")->SetNumber("FOV", degrees);
}

uint32_t C3DView::GetBackgroundColor() const {
    const CPDFDictionary* background = m_view ? m_view->GetDictionary("BG") : nullptr;
    if (!background) return kWhite;
    double components[] = {1, 1, 1};
    const CPDFArray* color = background->GetArray("C");
    // Colour components are taken as a group: unless there are exactly three and each is a number,
    // the background stays white.
    if (color && color->GetCount() == 3 && color->GetNumber(0) && color->GetNumber(1) && color->GetNumber(2)) {
        for (size_t i = 0; i < 3; ++i)
            components[i] = color->GetNumberOr(i);
    }
    // Truncates and does not round, so 0.5 gives 127. Components 1, 0.5, 0 pack to 0x007FFF, with
    // red in the low byte.
    const auto byte = [](double component) { return static_cast<uint32_t>(component * 255) & 0xFF; };
    return byte(components[0]) | byte(components[1]) << 8 | byte(components[2]) << 16;
}

void C3DView::SetBackgroundColor(uint32_t color) {
    if (!m_view) return;
    // Unpacks in the same order, red from the low byte: 0xFF8000 stores 0, 128/255 and 1. Other
    // entries of an existing /BG are not touched.
    m_view->GetOrCreateDictionary("BG")->SetNumbers(
        "C", {(color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color >> 16 & 0xFF) / 255.0});
}

int C3DView::GetRenderMode() const {
    return ReadSubtypeCode(m_view, "RM", kRenderModes, 0);
}

void C3DView::SetRenderMode(int mode) {
    WriteSubtypeCode(m_view, "RM", kRenderModes, mode);
}

int C3DView::GetLightingScheme() const {
    if (!m_view) return 0;
    // A view without /LS reads as "None" (1), while having no view at all was answered above as
    // "Artwork" (0).
    return ReadSubtypeCode(m_view, "LS", kLightingSchemes, kNoneLighting);
}

void C3DView::SetLightingScheme(int scheme) {
    WriteSubtypeCode(m_view, "LS", kLightingSchemes, scheme);
}

// Follows a 3D reference dictionary one step, to the stream in its own /3DD, and changes nothing.
CPDFStream* CPDF3DAnnotation::FindArtworkStream() const {
    CPDFObject* artwork = Get("3DD");
    if (auto* stream = As<CPDFStream>(artwork)) return stream;
    if (const auto* reference = As<CPDFDictionary>(artwork)) return reference->GetStream("3DD");
    return nullptr;
}

CPDFStream* CPDF3DAnnotation::GetArtworkStream(bool create) {
    // A stream of its own is answered as it is; one behind a 3D reference, or a new one, is marked U3D for the data
    // that the caller brings.
    if (auto* own = GetAs<CPDFStream>("3DD")) return own;
    CPDFStream* stream = FindArtworkStream();
    if (!create) return stream;
    if (!stream) {
        stream = GetStore().New<CPDFStream>();
        // Overwrites /3DD, so a 3D reference dictionary that led to no stream is replaced by the
        // new stream.
        SetReference("3DD", stream);
    }
    if (stream->GetDictionary().GetNameOr("Subtype") != "U3D") {
        stream->GetDictionary().RemoveKey("Subtype");
        stream->GetDictionary().SetName("Subtype", "U3D");
    }
    return stream;
}

CPDFDictionary* CPDF3DAnnotation::GetDefaultView(bool create) {
    CPDFObject* choice = Get("3DV");
    // Without /3DV the artwork's own views are not consulted: the answer is null, or a new view
    // that becomes /3DV.
    if (!choice) {
        if (!create) return nullptr;
        CPDFDictionary* view = NewView(GetStore());
        SetKey("3DV", view);
        return view;
    }
    const CPDFStream* artwork = FindArtworkStream();
    const CPDFArray* views = artwork ? artwork->GetDictionary().GetArray("VA") : nullptr;
    CPDFDictionary* view = ChooseView(choice, views);
    // /DV follows the same rules as /3DV and may be a dictionary, index, name or string. For
    // example, a /3DV of 7 among three views chooses nothing, so /DV is tried, then the first
    // view.
    if (!view && views) view = ChooseView(artwork->GetDictionary().Get("DV"), views);
    if (!view && views) view = views->GetDictionary(0);
    if (!view && create) {
        view = NewView(GetStore());
        SetKey("3DV", view);
    }
    return view;
}

AnnotRect CPDF3DAnnotation::GetViewBox() const {
    const AnnotRect rect = GetAnnotRect();
    const double width = rect.right - rect.left;
    const double height = rect.top - rect.bottom;
    // AnnotRect lists left, top, right, bottom: a rectangle 200 wide and 100 high gives -100, 50,
    // 100, -50.
    AnnotRect box{-width / 2, height / 2, width / 2, -height / 2};
    // /3DB is stored as left, bottom, right, top, unlike the member order of AnnotRect. A side
    // that is missing or not a number keeps its centred default.
    if (const CPDFArray* stored = GetArray("3DB")) {
        box.left = stored->GetNumberOr(0, box.left);
        box.bottom = stored->GetNumberOr(1, box.bottom);
        box.right = stored->GetNumberOr(2, box.right);
        box.top = stored->GetNumberOr(3, box.top);
    }
    return box;
}

void CPDF3DAnnotation::SetViewBox(const AnnotRect& box) {
    SetRect("3DB", Rect{box.left, box.bottom, box.right, box.top});
}

}  // namespace PDF::DOM::Annotations
