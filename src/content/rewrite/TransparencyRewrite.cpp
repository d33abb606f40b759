/*
 * Copies a list of operators while leaving out what is painted with a transparent stroke or fill.
 * OpaqueCopier follows the alphas through the state stack, copies operators at once while the
 * state is opaque, and collects the others in `m_run`. When the state turns opaque again, the run
 * is either dropped whole or copied without its painting. Add must see the operators in order, and
 * Finish must come last, or a run still open would be lost.
 */
#include "content/Operators.h"
#include "content/StateStack.h"
#include "content/colour/ColorTypes.h"
#include "content/rewrite/Rewrites.h"
#include "objects/Dictionary.h"
#include "pages/Drawable.h"

namespace PDF::Content {
namespace {

// Only UsesTransparency applies this limit. An alpha of 0.7 does not count there, yet OpaqueCopier
// still treats it as transparent.
constexpr double kNoticeableAlpha = 0.5;
// These are dropped with nothing in their place. Path painting and the ' and \" operators are
// missing because CopyWithoutPainting replaces them.
constexpr OpTypeSet kOtherPainting = {OpType::Tj, OpType::TJ, OpType::Do, OpType::BI, OpType::sh};
constexpr OpTypeSet kOpeners = {OpType::BT, OpType::BMC, OpType::BDC, OpType::BX};
constexpr OpTypeSet kClosers = {OpType::ET, OpType::EMC, OpType::EX};

struct Alphas {
    double stroke = 1;
    double fill = 1;

    double GetLeast() const { return std::min(stroke, fill); }
    // Opacity is judged at the precision of a byte, on the lower of the two alphas.
    bool IsOpaque() const { return DOM::Tools::UnitToByte(GetLeast()) == UINT8_MAX; }
};

/// The alphas behind `op`, which changes them when it is a gs.
Alphas ApplyExtGState(const IOperator& op, IPDFDrawable& drawable, Alphas alphas) {
    const auto* parameters = op.As<Op::gs>();
    if (!parameters) return alphas;
    const auto* state = As<CPDFDictionary>(drawable.GetResource(ResourceCategory::ExtGState, parameters->name));
    // An entry that the dictionary lacks keeps its earlier value: CA 0.3 alone, on opaque alphas,
    // gives stroke 0.3 and fill 1.
    return state ? Alphas{state->GetNumberOr("CA", alphas.stroke), state->GetNumberOr("ca", alphas.fill)} : alphas;
}

/// A run lasts from the operator that makes the state transparent to the one that makes it opaque.
class OpaqueCopier {
public:
    OpaqueCopier(IPDFDrawable& drawable, OpContentStream& copy) : m_drawable(drawable), m_copy(copy) {}

    void Add(const IOperator& op);
    void Finish();

private:
    void EndRun(const IOperator& end);
    bool IsRunSelfContained() const;
    void CopyWithoutPainting(const IOperator& op);

    IPDFDrawable& m_drawable;
    OpContentStream& m_copy;
    StateStack<Alphas> m_alphas;
    // Points into the caller's operator list, which must stay in place until Finish is done.
    std::vector<const IOperator*> m_run;
    bool m_inText = false;
    bool m_runBeganInText = false;
};

void OpaqueCopier::Add(const IOperator& op) {
    m_alphas.Follow(op);
    *m_alphas = ApplyExtGState(op, m_drawable, *m_alphas);
    if (m_alphas->IsOpaque()) {
        // The run goes first to keep the order. In q, gs with ca 0.3, re, f, Q the q is copied,
        // the next three form the run and are dropped, and the Q is then copied.
        EndRun(op);
        m_copy.InsertCopy(op);
    } else {
        if (m_run.empty()) m_runBeganInText = m_inText;
        m_run.push_back(&op);
    }
    // Updated last, so that `m_runBeganInText` tells where the run's first operator stood.
    if (op.GetType() == OpType::BT || op.GetType() == OpType::ET) m_inText = op.GetType() == OpType::BT;
}

/// Content that turns transparent for good is kept: dropping it could empty the page.
void OpaqueCopier::Finish() {
    for (const IOperator* op : m_run) {
        if (m_runBeganInText)
            CopyWithoutPainting(*op);
        else
            m_copy.InsertCopy(*op);
    }
}

void OpaqueCopier::EndRun(const IOperator& end) {
    // A Q undoes all that the run did to the state. Without one, later content may build on it.
    if (end.GetType() != OpType::Q || !IsRunSelfContained()) {
        for (const IOperator* op : m_run)
            CopyWithoutPainting(*op);
    }
    m_run.clear();
}

bool OpaqueCopier::IsRunSelfContained() const {
    if (m_runBeganInText) return false;
    int saved = 0;
    int open = 0;
    for (const IOperator* op : m_run) {
        if (op->GetType() == OpType::q) ++saved;
        // This Q belongs to a q before the run, which may have been copied already, so dropping it
        // would unbalance the copy. A run can even begin with such a Q, when it restores a
        // transparent state.
        if (op->GetType() == OpType::Q && --saved < 0) return false;
        if (kOpeners.Contains(op->GetType())) ++open;
        if (kClosers.Contains(op->GetType()) && --open < 0) return false;
    }
    return saved == 0 && open == 0;
}

void OpaqueCopier::CopyWithoutPainting(const IOperator& op) {
    const OpType type = op.GetType();
    // The path still has to end, and a clip set with W must survive: re W f becomes re W n.
    if (kFillingOperators.Contains(type) || kStrokingOperators.Contains(type)) return m_copy.EndPath();
    // The \" operator also sets both spacings and moves to the next line, and later text relies on
    // that. With operands 3, 1 and a string it leaves word spacing 3, character spacing 1 and T*.
    if (const auto* spaced = op.As<Op::q_2>()) {
        m_copy.SetWordSpacing(spaced->wordSpacing);
        m_copy.SetCharSpacing(spaced->charSpacing);
    }
    if (type == OpType::q_1 || type == OpType::q_2) return m_copy.NextLine();
    // Passing default alphas judges a gs by its own entries: one that sets no alpha is copied, one
    // that sets ca 0.3 is not.
    if (!kOtherPainting.Contains(type) && ApplyExtGState(op, m_drawable, {}).IsOpaque()) m_copy.InsertCopy(op);
}

}  // namespace

bool UsesTransparency(const OperatorList& operators, IPDFDrawable& drawable) {
    // Each gs is looked at alone, whether or not anything is painted under it. The comparison is
    // strict, so exactly 0.5 does not count.
    return std::ranges::any_of(
        operators, [&](const IOperator& op) { return ApplyExtGState(op, drawable, {}).GetLeast() < kNoticeableAlpha; });
}

void CopyOpaqueContent(const OperatorList& operators, IPDFDrawable& drawable, OpContentStream& copy) {
    OpaqueCopier copier(drawable, copy);
    for (const IOperator& op : operators)
        copier.Add(op);
    copier.Finish();
}

}  // namespace PDF::Content
