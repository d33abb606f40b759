/*
 * Keeps the editable state of a gradient and the shading dictionary it came from in step. A setter
 * first compares, then records the old state through SaveUndo, changes m_state, and lets Changed
 * write the affected entries into the shading. GetShading hands out the gradient's own shading
 * within its document and otherwise asks CreateShading. While rampKnown is false the colours exist
 * just in the shading's entries, so undo, copying and colour lookup work from the dictionary and
 * not from the ramp.
 */
#include "richedit/Gradient.h"

#include "document/Document.h"
#include "objects/Dictionary.h"
#include "objects/StreamObject.h"

namespace MV_PDF_LIB::RichEdit {
namespace {

bool SameColor(uint32_t a, uint32_t b) {
    // Bits outside kColorMask do not count, so SetColors treats values that differ only there as
    // no change.
    return (a & PDF::DOM::Tools::kColorMask) == (b & PDF::DOM::Tools::kColorMask);
}

/// The entries that make a shading's colours, as a shading read from page content has them.
struct ColorEntries {
    // Null in a member means that the shading had no such key.
    PDF::CPDFObject* function = nullptr;
    PDF::CPDFObject* colorSpace = nullptr;
    PDF::CPDFObject* domain = nullptr;

    static ColorEntries Of(const PDF::CPDFDictionary& shading) {
        return {shading.GetRaw("Function"), shading.GetRaw("ColorSpace"), shading.GetRaw("Domain")};
    }
    void PutBack(PDF::CPDFDictionary& shading) const {
        Put(shading, "Function", function);
        Put(shading, "ColorSpace", colorSpace);
        Put(shading, "Domain", domain);
    }
    static void Put(PDF::CPDFDictionary& shading, std::string_view key, PDF::CPDFObject* value) {
        // A key that was absent when the entries were taken is removed again, so a value written
        // since then does not stay behind.
        if (value)
            shading.SetKey(key, value);
        else
            shading.RemoveKey(key);
    }
};

}  // namespace

IGradientTools* AsGradientTools(IGradient* gradient) {
    auto* tools = dynamic_cast<IGradientTools*>(gradient);
    // The cast gives null for a null gradient as well as for one without these tools, so both end
    // in the exception and callers need no null check.
    if (!tools) throw IExceptionBadHandle();
    return tools;
}

template <class Interface, GradientKind Kind>
PDF::CPDFObject* CGradientBase<Interface, Kind>::GetShading(PDF::CPDFDocument& document) {
    // A shading of another document is not handed out. CreateShading decides then, and for a
    // read-only gradient its answer is null.
    if (m_shading && &m_shading->GetDocument() == &document) return m_shading;
    return CreateShading(document);
}

template <GradientKind Kind>
IBaseObject* CReadOnlyGradient<Kind>::Clone() {
    return MakeOrRaise([&] {
        // The clone refers to the same shading object, which neither gradient owns.
        auto* clone = new CReadOnlyGradient(this->m_shading);
        this->CopyBaseTo(*clone);
        return static_cast<IGradient*>(clone);
    });
}

// The member templates are defined in this source file, so other sources can link only the kinds
// instantiated here. A new read-only kind needs its own line.
template class CReadOnlyGradient<kGradientFunction>;
template class CReadOnlyGradient<kGradientFreeFormTriangleMesh>;
template class CReadOnlyGradient<kGradientLatticeFormTriangleMesh>;
template class CReadOnlyGradient<kGradientCoonsPatchMesh>;
template class CReadOnlyGradient<kGradientTensorProductPatchMesh>;

// One undo record. It holds the whole state and not a single change, so ApplyUndo needs no case
// for each setter.
template <class Interface, GradientKind Kind>
struct CEditableGradient<Interface, Kind>::Saved {
    EditableGradientState state;
    /// The shading's own colour entries, while its ramp is not known.
    ColorEntries entries;
};

template <class Interface, GradientKind Kind>
CEditableGradient<Interface, Kind>::CEditableGradient(PDF::CPDFObject* shading)
    : CGradientBase<Interface, Kind>(shading) {
    // Without a shading the defaults stand and rampKnown stays true, so a ramp that is not known
    // implies a shading.
    if (!shading) return;
    ReadShadingGeometry(shading, kCoordCount, m_state.geometry);
    // The ramp still has its default values here and must not be written over the shading's
    // function.
    m_state.rampKnown = false;
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::GetPoint(size_t first, PointF* point) {
    if (!point) throw IExceptionBadPtr();
    point->x = static_cast<float>(m_state.geometry.coords[first]);
    point->y = static_cast<float>(m_state.geometry.coords[first + 1]);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SetPoint(size_t first, const PointF* point) {
    if (!point) throw IExceptionBadPtr();
    auto& coords = m_state.geometry.coords;
    // Compared as floats, because GetPoint answers floats. A coordinate of 0.1 held as a double
    // reads as 0.1f, and setting that back leaves the finer value alone and records no undo.
    if (static_cast<float>(coords[first]) == point->x && static_cast<float>(coords[first + 1]) == point->y) return;
    // Must come before the assignments, since it copies m_state as it stands.
    SaveUndo();
    coords[first] = point->x;
    coords[first + 1] = point->y;
    Changed(true, false, false);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SetCoord(size_t index, double value) {
    if (m_state.geometry.coords[index] == value) return;
    SaveUndo();
    m_state.geometry.coords[index] = value;
    Changed(true, false, false);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SetExtendStart(bool extend) {
    if (m_state.geometry.extendStart == extend) return;
    SaveUndo();
    m_state.geometry.extendStart = extend;
    Changed(false, true, false);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SetExtendEnd(bool extend) {
    if (m_state.geometry.extendEnd == extend) return;
    SaveUndo();
    m_state.geometry.extendEnd = extend;
    Changed(false, true, false);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SetColors(const uint32_t* start, const uint32_t* end, double exponent) {
    if (!start || !end) throw IExceptionBadPtr();
    ShadingRamp& ramp = m_state.ramp;
    // Without the rampKnown test, setting colours equal to the default ramp on a page shading
    // would pass for no change and leave the shading's own function in place.
    if (m_state.rampKnown && SameColor(ramp.start, *start) && SameColor(ramp.end, *end) && ramp.exponent == exponent)
        return;
    SaveUndo();
    ramp = {*start, *end, exponent};
    // Set after SaveUndo, which reads the flag to decide whether the shading's entries must be
    // saved too.
    m_state.rampKnown = true;
    Changed(false, false, true);
}

// With a shading the colour comes from its dictionary, which is right even while the ramp is
// unknown. Changed writes a new ramp there, so the answer follows SetColors too.
template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::GetColorAt(uint32_t* color, double t) {
    if (!color) throw IExceptionBadPtr();
    *color = this->m_shading ? EvaluateShadingColor(this->m_shading, t) : InterpolateRamp(m_state.ramp, t);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::SaveUndo() {
    if (!this->Recording()) return;
    std::unique_ptr<Saved> saved(MakeOrRaise([&] { return new Saved{m_state, {}}; }));
    // Once the ramp is known, the state alone can rebuild the colours and the entries stay null.
    if (PDF::CPDFDictionary* shading = PDF::DictionaryOf(this->m_shading); shading && !m_state.rampKnown)
        saved->entries = ColorEntries::Of(*shading);
    this->Push(kUndoObjectState, 0, std::move(saved));
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::ApplyUndo(CUndoItem* item, bool discard) {
    // Takes the payload back from the item and clears it there, so it is freed once, also when the
    // item is merely discarded.
    std::unique_ptr<Saved> saved(static_cast<Saved*>(item->payload));
    item->payload = nullptr;
    if (discard || !saved) return;
    // Restored first, because the writes below take their values from m_state.
    m_state = saved->state;
    PDF::CPDFDictionary* shading = PDF::DictionaryOf(this->m_shading);
    if (!shading) return;
    // The record does not say which setter made it, so coordinates and extends are both rewritten.
    WriteShadingCoords(*shading, kCoordCount, m_state.geometry);
    WriteShadingExtend(*shading, m_state.geometry);
    // A shading whose colours were never set gets its own function back rather than a black ramp.
    if (m_state.rampKnown)
        WriteShadingRamp(*shading, m_state.ramp);
    else
        saved->entries.PutBack(*shading);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::Changed(bool coords, bool extend, bool ramp) {
    // Without a shading the change stays in m_state, from which CreateShading later builds one.
    if (PDF::CPDFDictionary* shading = PDF::DictionaryOf(this->m_shading)) {
        if (coords) WriteShadingCoords(*shading, kCoordCount, m_state.geometry);
        if (extend) WriteShadingExtend(*shading, m_state.geometry);
        if (ramp) WriteShadingRamp(*shading, m_state.ramp);
    }
    this->SetModified(true);
}

// The result is not stored in m_shading, so each call makes another object, and later setters do
// not reach it.
template <class Interface, GradientKind Kind>
PDF::CPDFObject* CEditableGradient<Interface, Kind>::CreateShading(PDF::CPDFDocument& document) {
    if (this->m_shading && !m_state.rampKnown) {
        // The colours are those of the shading's own function: a copy of the shading keeps them, where a
        // shading made from the defaults would be black.
        PDF::CPDFObject* copy = PDF::CPDFObject::CloneToDocument(nullptr, this->m_shading, document);
        if (PDF::CPDFDictionary* shading = PDF::DictionaryOf(copy)) {
            WriteShadingCoords(*shading, kCoordCount, m_state.geometry);
            WriteShadingExtend(*shading, m_state.geometry);
        }
        return copy;
    }
    return CreateShadingDictionary(document, Kind, kCoordCount, m_state.geometry, m_state.ramp);
}

template <class Interface, GradientKind Kind>
void CEditableGradient<Interface, Kind>::CopyStateTo(CEditableGradient& clone) const {
    this->CopyBaseTo(clone);
    // Replaces what the clone's constructor read from the shading, including rampKnown, so colours
    // already set stay known.
    clone.m_state = m_state;
}

template class CEditableGradient<ILinearGradient, kGradientLinear>;
template class CEditableGradient<IRadialGradient, kGradientRadial>;

IBaseObject* CLinearGradient::Clone() {
    return MakeOrRaise([&] {
        auto* clone = new CLinearGradient(m_shading);
        CopyStateTo(*clone);
        return static_cast<ILinearGradient*>(clone);
    });
}

IBaseObject* CRadialGradient::Clone() {
    return MakeOrRaise([&] {
        auto* clone = new CRadialGradient(m_shading);
        CopyStateTo(*clone);
        return static_cast<IRadialGradient*>(clone);
    });
}

IGradient* CreateGradientForShading(PDF::CPDFObject* shading) {
    const PDF::CPDFDictionary* dictionary = PDF::DictionaryOf(shading);
    if (!dictionary) return nullptr;
    return MakeOrRaise([&]() -> IGradient* {
        // The GradientKind values are the ShadingType numbers themselves: 2 gives a linear
        // gradient and 3 a radial one.
        switch (dictionary->GetIntOr("ShadingType")) {
            case kGradientFunction: return new CFunctionGradient(shading);
            case kGradientLinear: return new CLinearGradient(shading);
            case kGradientRadial: return new CRadialGradient(shading);
            case kGradientFreeFormTriangleMesh: return new CFreeFormTriangleMeshGradient(shading);
            case kGradientLatticeFormTriangleMesh: return new CLatticeFormTriangleMeshGradient(shading);
            case kGradientCoonsPatchMesh: return new CCoonsPatchMeshGradient(shading);
            case kGradientTensorProductPatchMesh: return new CTensorProductPatchMeshGradient(shading);
            default: return nullptr;
        }
    });
}

IGradient* CreateGradient(int32_t kind) {
    return MakeOrRaise([&]() -> IGradient* {
        switch (kind) {
            case kGradientLinear: return new CLinearGradient(nullptr);
            case kGradientRadial: return new CRadialGradient(nullptr);
            // Function and mesh gradients merely carry an existing shading, so they cannot be made
            // from nothing.
            default: throw IExceptionInvalidUse();
        }
    });
}

}  // namespace MV_PDF_LIB::RichEdit
