/*
 * Writes marked-content sections and graphics state by comparing what is wanted with what
 * WriterState says is in force. The tag functions keep the innermost open section in state.openTag
 * and move along parent links to close and open sections. The graphics state functions compare
 * with state.Top(), gather the changes in an ExtGState dictionary, register it with the target
 * under a resource name and hand that name to the sink. They also store the new values, which must
 * stay in step with what the sink received: the next comparison relies on them to decide what to
 * leave out.
 */
#include <mvpdf/Exceptions.h>
#include <mvpdf/RichEditPaint.h>

#include <vector>

#include "content/Graphics.h"
#include "document/Document.h"
#include "objects/Array.h"
#include "objects/Dictionary.h"
#include "pages/Drawable.h"
#include "richedit/ContentTools.h"

namespace MV_PDF_LIB::RichEdit {

using PDF::CPDFArray;
using PDF::CPDFDictionary;
using PDF::CPDFObject;

Writer::Writer(PDF::Content::IGraphics& sink, PDF::IPDFDrawable& target)
    : m_sink(sink), m_target(target), m_document(target.GetDocument()) {}

std::string Writer::Register(CPDFObject* object, PDF::ResourceCategory category) {
    return m_target.MakeResourceName(object, category);
}

namespace {

// A null tag fails the cast as well, so it throws just as a tag without the tools interface does.
ITagTools* AsTagTools(ITag* tag) {
    auto* tools = dynamic_cast<ITagTools*>(tag);
    if (!tools) throw IExceptionBadHandle();
    return tools;
}

// Compares by address along the parent links, starting at `tag` itself. A null `tag` has no links,
// so the answer is then false for any candidate.
bool IsSelfOrAncestor(ITag* candidate, ITag* tag) {
    for (ITag* link = tag; link; link = link->GetParent())
        if (link == candidate) return true;
    return false;
}

// Needs an open tag, since openTag is followed unchecked. The parent becomes the innermost section
// because opening a tag opens its unopened ancestors first.
void CloseOne(WriterState& state, Writer& writer) {
    writer.Sink().EndMarkedContent();
    state.openTag = state.openTag->GetParent();
}

/// Black generation, undercolour removal, transfer and halftone count only when they are the target's.
CPDFObject* OfTarget(CPDFObject* object, Writer& writer) {
    // Documents are compared by address. An object of another document counts as absent, because a
    // PDF reference can name objects of its own document only.
    return object && &object->GetDocument() == writer.Document() ? object : nullptr;
}

// Equality is by pointer and flag: two separate objects with the same content count as a change.
struct FunctionPair {
    CPDFObject* object;
    bool isDefault;
    friend bool operator==(const FunctionPair&, const FunctionPair&) = default;
};

void WritePair(CPDFDictionary& state, const FunctionPair& pair, const char* defaultKey, const char* objectKey,
               bool identityWhenAbsent) {
    // The default flag wins over an object when both are set.
    if (pair.isDefault) {
        state.SetName(defaultKey, "Default");
    } else if (pair.object) {
        state.SetReference(objectKey, pair.object);
    } else if (identityWhenAbsent) {
        state.SetName(objectKey, "Identity");
    }
    // A pair that is neither default nor has an object of the target says nothing that can be written.
}

}  // namespace

// Moves from the open sections to those `tag` needs, keeping shared ancestors open. With A > B > C
// open and D, a child of A, wanted, C and B are closed, A stays and D is opened. A null `tag`
// closes everything.
void WriteTagTransition(WriterState& state, ITag* tag, bool emptyGroup, Writer& writer) {
    // An empty group without a parent is written on its own: openTag stays as it was and no open
    // section is closed. One with a parent takes the ordinary path below.
    if (emptyGroup && tag && !tag->GetParent()) {
        AsTagTools(tag)->WriteTag(writer, true);
        return;
    }
    while (state.openTag && !IsSelfOrAncestor(state.openTag, tag))
        CloseOne(state, writer);
    if (!tag || tag == state.openTag) return;
    std::vector<ITag*> toOpen;
    for (ITag* link = tag; link && link != state.openTag; link = link->GetParent())
        toOpen.push_back(link);
    // The list was gathered from the inside out, so it is written backwards to open outer sections
    // before the ones they enclose.
    for (auto link = toOpen.rbegin(); link != toOpen.rend(); ++link)
        AsTagTools(*link)->WriteTag(writer, false);
    state.openTag = tag;
}

void CloseOpenTags(WriterState& state, Writer& writer) {
    while (state.openTag)
        CloseOne(state, writer);
}

// Returns whether an ExtGState was written. Flatness and rendering intent have operators of their
// own and may go out even when the result is false.
bool WriteGraphicsStateRecord(WriterState& state, Writer& writer, const GraphicsStateRecord& record) {
    GraphicsStateRecord& current = state.Top().record;
    if (record.flatness != current.flatness) writer.Sink().SetFlatness(record.flatness);
    if (record.renderingIntent != current.renderingIntent) writer.Sink().SetRenderingIntent(record.renderingIntent);

    const FunctionPair blackGeneration{OfTarget(record.blackGeneration, writer), record.blackGenerationIsDefault};
    const FunctionPair undercolor{OfTarget(record.undercolorRemoval, writer), record.undercolorRemovalIsDefault};
    const FunctionPair transfer{OfTarget(record.transfer, writer), record.transferIsDefault};
    const FunctionPair halftone{OfTarget(record.halftone, writer), record.halftoneIsDefault};
    const FunctionPair currentBlack{current.blackGeneration, current.blackGenerationIsDefault};
    const FunctionPair currentUndercolor{current.undercolorRemoval, current.undercolorRemovalIsDefault};
    const FunctionPair currentTransfer{current.transfer, current.transferIsDefault};
    const FunctionPair currentHalftone{current.halftone, current.halftoneIsDefault};

    const bool same = record.textKnockout == current.textKnockout &&
                      record.strokeOverprint == current.strokeOverprint && record.overprint == current.overprint &&
                      record.overprintMode == current.overprintMode && record.smoothness == current.smoothness &&
                      record.strokeAdjustment == current.strokeAdjustment &&
                      record.alphaIsShape == current.alphaIsShape && record.blendModes == current.blendModes &&
                      blackGeneration == currentBlack && undercolor == currentUndercolor &&
                      transfer == currentTransfer && halftone == currentHalftone;
    if (same) {
        // Still needed here, since flatness or rendering intent may just have changed.
        current = record;
        return false;
    }

    auto* dictionary = writer.Document()->New<CPDFDictionary>();
    if (record.textKnockout != current.textKnockout) dictionary->SetBoolean("TK", record.textKnockout);
    if (record.strokeOverprint != current.strokeOverprint) dictionary->SetBoolean("OP", record.strokeOverprint);
    // Without "op", the dictionary gives it the value of its "OP", or leaves it as it is when that is absent too:
    // "op" is written where neither gives the record's value.
    const bool strokeOverprintWritten = record.strokeOverprint != current.strokeOverprint;
    const bool overprintWithout = strokeOverprintWritten ? record.strokeOverprint : current.overprint;
    // For example, with both flags off and a record that turns on stroke overprint alone, "OP"
    // true would turn on "op" too, so "op" false is written. If the record turns both on, "OP"
    // alone is enough.
    if (record.overprint != overprintWithout) dictionary->SetBoolean("op", record.overprint);
    if (record.overprintMode != current.overprintMode) dictionary->SetNumber("OPM", record.overprintMode);
    if (record.smoothness != current.smoothness) dictionary->SetNumber("SM", record.smoothness);
    if (record.strokeAdjustment != current.strokeAdjustment) dictionary->SetBoolean("SA", record.strokeAdjustment);
    if (record.alphaIsShape != current.alphaIsShape) dictionary->SetBoolean("AIS", record.alphaIsShape);
    if (record.blendModes != current.blendModes) {
        if (record.blendModes.empty()) {
            // An empty list means Normal and has to be named, or the earlier blend mode would stay
            // in force.
            dictionary->SetName("BM", "Normal");
        } else if (record.blendModes.size() == 1) {
            dictionary->SetName("BM", record.blendModes.front());
        } else {
            CPDFArray* modes = dictionary->SetNewArray("BM");
            for (const std::string& mode : record.blendModes)
                modes->AddName(mode);
        }
    }
    if (!(blackGeneration == currentBlack)) WritePair(*dictionary, blackGeneration, "BG2", "BG", false);
    if (!(undercolor == currentUndercolor)) WritePair(*dictionary, undercolor, "UCR2", "UCR", false);
    // Transfer alone passes true: having no function is itself a value, Identity, that can replace
    // the previous one.
    if (!(transfer == currentTransfer)) WritePair(*dictionary, transfer, "TR2", "TR", true);
    // Halftone uses one key for both cases, holding either the name Default or a reference.
    if (!(halftone == currentHalftone)) WritePair(*dictionary, halftone, "HT", "HT", false);
    dictionary->SetName("Type", "ExtGState");
    writer.Sink().SetExtGState(writer.Register(dictionary, PDF::ResourceCategory::ExtGState));
    current = record;
    return true;
}

// Brings both opacities back to 1, naming just those that differ. With stroke at 0.5 and fill at
// 1, the dictionary gets "CA" 1 and no "ca".
void WriteOpacityReset(Writer& writer, WriterState& state) {
    WrittenState& top = state.Top();
    if (top.strokeAlpha == 1 && top.fillAlpha == 1) return;
    auto* dictionary = writer.Document()->New<CPDFDictionary>();
    if (top.strokeAlpha != 1) dictionary->SetNumber("CA", 1);
    if (top.fillAlpha != 1) dictionary->SetNumber("ca", 1);
    dictionary->SetName("Type", "ExtGState");
    writer.Sink().SetExtGState(writer.Register(dictionary, PDF::ResourceCategory::ExtGState));
    top.strokeAlpha = 1;
    top.fillAlpha = 1;
}

IBrushTools* AsBrushTools(IBrush* brush) {
    auto* tools = dynamic_cast<IBrushTools*>(brush);
    if (!tools) throw IExceptionBadHandle();
    return tools;
}

// Returns whether an ExtGState was written. A missing fill, pen or pen brush leaves its opacity in
// force and recorded as it was.
bool WriteStrokeFillOpacity(IBrush* fill, WriterState& state, IPen* pen, Writer& writer) {
    WrittenState& top = state.Top();
    IBrush* strokeBrush = pen ? pen->GetBrush() : nullptr;
    const bool strokeDiffers = strokeBrush && strokeBrush->GetOpacity() != top.strokeAlpha;
    const bool fillDiffers = fill && fill->GetOpacity() != top.fillAlpha;
    if (!strokeDiffers && !fillDiffers) return false;
    auto* dictionary = writer.Document()->New<CPDFDictionary>();
    // Once either opacity differs, both are written if both brushes exist. From 1 and 1, a stroke
    // of 0.5 with a fill of 1 gives "CA" 0.5 and "ca" 1; repeating the call then writes nothing.
    if (strokeBrush) {
        top.strokeAlpha = strokeBrush->GetOpacity();
        dictionary->SetNumber("CA", top.strokeAlpha);
    }
    if (fill) {
        top.fillAlpha = fill->GetOpacity();
        dictionary->SetNumber("ca", top.fillAlpha);
    }
    dictionary->SetName("Type", "ExtGState");
    writer.Sink().SetExtGState(writer.Register(dictionary, PDF::ResourceCategory::ExtGState));
    return true;
}

}  // namespace MV_PDF_LIB::RichEdit
