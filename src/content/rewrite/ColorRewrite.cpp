/*
 * Copies a content stream operator by operator, writing RGB colours where the original paints with
 * CMYK-based ones. CopyWithRGBColors feeds the operators to one RGBConverter, whose Convert first
 * brings its State up to date and then plays the operator back on the converter itself. The
 * overrides write a converted colour to Inner() or pass the call on unchanged. State remembers
 * which space the original has selected for fill and stroke, which can differ from what the copy
 * has selected.
 */
#include "content/BaseFilterContentStream.h"
#include "content/Operators.h"
#include "content/StateStack.h"
#include "content/colour/ColorSpace.h"
#include "content/functions/Function.h"
#include "content/rewrite/Rewrites.h"
#include "objects/Objects.h"
#include "pages/Drawable.h"

namespace PDF::Content {
namespace {

using namespace DOM::Tools;

constexpr int kShadingPattern = 2;
constexpr int kFunctionShading = 1;
constexpr int kRadialShading = 3;

// The Function entry is either one function giving all components or an array whose results are
// joined in order.
std::vector<double> EvaluateFunctions(CPDFObject* functions, std::span<const double> inputs) {
    std::vector<double> outputs;
    const auto* array = As<CPDFArray>(functions);
    if (!array) EvaluateFunction(functions, inputs, outputs);
    for (size_t i = 0; array && i < array->GetCount(); ++i) {
        std::vector<double> part;
        EvaluateFunction(array->Get(i), inputs, part);
        outputs.insert(outputs.end(), part.begin(), part.end());
    }
    return outputs;
}

/// The colour in the middle of a CMYK gradient; nothing for any other shading.
std::optional<Argb> GetShadingColor(const CPDFDictionary* shading) {
    if (!shading || !ColorSpaceUsesFamily(shading->Get("ColorSpace"), ColorFamily::DeviceCMYK)) return std::nullopt;
    const int type = shading->GetIntOr("ShadingType");
    CPDFObject* functions = shading->Get("Function");
    // Only types 1 to 3 are handled here; the others give no colour and so stay as they are.
    if (type < kFunctionShading || type > kRadialShading || !functions) return std::nullopt;

    const CPDFArray* domain = shading->GetArray("Domain");
    // A function-based shading takes two inputs, axial and radial ones take one. Without a Domain
    // the middle of 0 to 1 is used; a Domain of 0 to 2 gives 1.
    std::vector<double> inputs(type == kFunctionShading ? 2 : 1, 0.5);
    for (size_t i = 0; domain && i < inputs.size(); ++i)
        inputs[i] = (domain->GetNumberOr(2 * i, 0) + domain->GetNumberOr(2 * i + 1, 1)) / 2;
    return CreateColorSpace(shading->Get("ColorSpace"))->GetColor(EvaluateFunctions(functions, inputs));
}

std::optional<Argb> GetPatternColor(const CPDFDictionary* pattern) {
    // Other patterns, such as tiling ones, give no colour and are copied.
    if (!pattern || pattern->GetIntOr("PatternType") != kShadingPattern) return std::nullopt;
    return GetShadingColor(DictionaryOf(pattern->Get("Shading")));
}

/// What a CMYK-based space paints with until a colour is set.
std::vector<double> GetInitialComponents(const IPDFColorSpace& space) {
    // Black in DeviceCMYK. An Indexed space starts at entry 0, and the remaining spaces start with
    // full tints.
    if (space.GetFamily() == ColorFamily::DeviceCMYK) return {0, 0, 0, 1};
    return std::vector<double>(space.GetComponentCount(), space.GetFamily() == ColorFamily::Indexed ? 0 : 1);
}

class RGBConverter final : public BaseFilterContentStream {
public:
    RGBConverter(IPDFDrawable& drawable, IContentStream& copy);

    void Convert(const IOperator& op);

    void SetColorSpace(std::string_view name, Paint paint) override;
    void SetCMYKColor(double c, double m, double y, double k, Paint paint) override;
    void SetGray(double gray, Paint paint) override;
    void SetRGBColor(double r, double g, double b, Paint paint) override;
    void SetColor(Components components, Paint paint) override;
    void SetColorN(std::string_view pattern, Components components, Paint paint) override;
    void PaintShading(std::string_view name) override;

private:
    /// The colour space of one side, as the original content has it.
    struct Selection {
        ColorSpacePtr cmykSpace;             ///< Set when its colours are converted.
        // Only a view, so the text of the name must stay valid as long as any saved state holds
        // it.
        std::string_view patternSpace = {};  ///< Its name, when it is a Pattern space.
        bool replaced = false;               ///< The copy has left the Pattern space for an RGB colour.
    };

    // What is saved and restored together with the graphics state, so that leaving a nested level
    // brings back the selections of the outer one.
    struct State {
        std::array<Selection, 2> sides;
        Matrix ctm;
        RenderingIntent intent = RenderingIntent::RelativeColorimetric;
    };

    // Relies on the values of Paint being 0 and 1.
    Selection& Side(Paint paint) { return m_state->sides[static_cast<size_t>(paint)]; }
    ColorSpacePtr FindSpace(std::string_view name) const {
        return CreateColorSpaceFromName(name, m_spaces, m_defaults);
    }
    bool ConvertColor(Components components, Paint paint);
    void WriteColor(Argb color, Paint paint);
    bool ColorFollows(Paint paint) const;

    IPDFDrawable& m_drawable;
    CPDFDictionary* m_spaces;
    DefaultColorSpaces m_defaults;
    StateStack<State> m_state;
    // Lets SetColorSpace look ahead; null after the last operator.
    const IOperator* m_next = nullptr;
};

RGBConverter::RGBConverter(IPDFDrawable& drawable, IContentStream& copy)
    : BaseFilterContentStream(copy),
      m_drawable(drawable),
      m_spaces(drawable.GetResourceCategory(ResourceCategory::ColorSpace, false)) {
    m_defaults.cmyk = CreateColorSpace(drawable.GetResource(ResourceCategory::ColorSpace, "DefaultCMYK"));
}

void RGBConverter::Convert(const IOperator& op) {
    // All state must be current before Play, because the overrides called from there read it.
    m_state.Follow(op);
    // The new matrix goes on the left, as it applies before those already in force.
    if (const auto* transform = op.As<Op::cm>()) m_state->ctm = transform->matrix * m_state->ctm;
    if (const auto* intent = op.As<Op::ri>()) m_state->intent = GetRenderingIntent(intent->name);
    m_next = op.GetNext();
    op.Play(*this);
}

void RGBConverter::SetColorSpace(std::string_view name, Paint paint) {
    const ColorSpacePtr space = FindSpace(name);
    const bool isPattern = space->GetFamily() == ColorFamily::Pattern;
    // A Pattern space is passed on even when its underlying space is CMYK, since patterns still
    // have to be selected from it.
    if (isPattern || !ColorSpaceIsCMYK(space.get())) {
        Side(paint) = {nullptr, isPattern ? name : std::string_view()};
        return Inner().SetColorSpace(name, paint);
    }
    // The selection is stored first, because ConvertColor reads it. No colour space operator is
    // written: the RGB colour operator selects its space by itself.
    Side(paint) = {space};
    // Choosing a space also resets the colour, so the initial one must be written unless the next
    // operator replaces it at once.
    if (!ColorFollows(paint)) ConvertColor(GetInitialComponents(*space), paint);
}

void RGBConverter::SetCMYKColor(double c, double m, double y, double k, Paint paint) {
    // Remembered as a selected space, so that later plain component operators are converted too.
    Side(paint) = {FindSpace("DeviceCMYK")};
    ConvertColor(std::array{c, m, y, k}, paint);
}

void RGBConverter::SetGray(double gray, Paint paint) {
    // Forgets any CMYK space; otherwise a later SetColor would be converted by mistake.
    Side(paint) = {};
    Inner().SetGray(gray, paint);
}

void RGBConverter::SetRGBColor(double r, double g, double b, Paint paint) {
    Side(paint) = {};
    Inner().SetRGBColor(r, g, b, paint);
}

void RGBConverter::SetColor(Components components, Paint paint) {
    if (!ConvertColor(components, paint)) Inner().SetColor(components, paint);
}

void RGBConverter::SetColorN(std::string_view pattern, Components components, Paint paint) {
    // Handles colours given by components alone in a CMYK-based space; what follows deals with
    // patterns and other spaces.
    if (ConvertColor(components, paint)) return;
    Selection& side = Side(paint);
    if (!side.patternSpace.empty() && !pattern.empty()) {
        if (const auto color =
                GetPatternColor(DictionaryOf(m_drawable.GetResource(ResourceCategory::Pattern, pattern)))) {
            // The RGB colour takes the copy out of the Pattern space, while the original is still
            // in it.
            side.replaced = true;
            return WriteColor(*color, paint);
        }
    }
    // If a shading pattern was replaced and a tiling pattern follows, the copy must select the
    // Pattern space again before it can name the second one. The exchange clears the flag, so this
    // is done once.
    if (std::exchange(side.replaced, false)) Inner().SetColorSpace(side.patternSpace, paint);
    Inner().SetColorN(pattern, components, paint);
}

// Replaces a CMYK gradient by a filled rectangle in its middle colour, which the current clip
// still bounds.
void RGBConverter::PaintShading(std::string_view name) {
    const CPDFDictionary* shading = DictionaryOf(m_drawable.GetResource(ResourceCategory::Shading, name));
    const std::optional<Argb> color = GetShadingColor(shading);
    if (!color) return Inner().PaintShading(name);

    IContentStream& copy = Inner();
    // Keeps the fill colour and matrix set here from reaching later operators. Because they go
    // straight to the copy, m_state needs no change.
    copy.SaveState();
    WriteColor(*color, Paint::Fill);
    Rect area;
    if (shading->GetArray("BBox")) {
        // The shading's own box is in the current coordinates, so the matrix stays.
        area = shading->GetBBox();
    } else if (const std::optional<Matrix> inverse = m_state->ctm.Inverted()) {
        // The box of the drawable is in the coordinates from before any cm operator, so the
        // current matrix has to be undone first.
        copy.ConcatMatrix(*inverse);
        area = m_drawable.GetBBox(0);
    }
    copy.Rectangle(area.left, area.bottom, area.Width(), area.Height());
    copy.ClosePath();
    copy.Fill(FillRule::NonZero);
    copy.RestoreState();
}

// Returns false and writes nothing when the side has no CMYK-based space, which leaves the call to
// be passed on.
bool RGBConverter::ConvertColor(Components components, Paint paint) {
    const ColorSpacePtr& space = Side(paint).cmykSpace;
    if (space) WriteColor(space->GetColor(components, m_state->intent), paint);
    return space != nullptr;
}

void RGBConverter::WriteColor(Argb color, Paint paint) {
    // Bytes become fractions, 51 giving 0.2; the alpha is not written.
    Inner().SetRGBColor(RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0, paint);
}

bool RGBConverter::ColorFollows(Paint paint) const {
    static constexpr OpTypeSet kStrokeColors = {OpType::SC, OpType::SCN};
    static constexpr OpTypeSet kFillColors = {OpType::sc, OpType::scn};
    // Only the operator directly after counts; a colour set any later does not spare the initial
    // one.
    return m_next && (paint == Paint::Fill ? kFillColors : kStrokeColors).Contains(m_next->GetType());
}

}  // namespace

// Judges by the operators that select a space or set a CMYK colour, and stops at the first match.
bool UsesCMYK(const OperatorList& operators, IPDFDrawable& drawable) {
    return std::ranges::any_of(operators, [&](const IOperator& op) {
        if (const auto* space = op.As<Op::CS>())
            return drawable.IsColorSpaceFamily(space->name, ColorFamily::DeviceCMYK);
        if (const auto* space = op.As<Op::cs>())
            return drawable.IsColorSpaceFamily(space->name, ColorFamily::DeviceCMYK);
        return op.GetType() == OpType::K || op.GetType() == OpType::k;
    });
}

void CopyWithRGBColors(const OperatorList& operators, IPDFDrawable& drawable, OpContentStream& copy) {
    // One converter serves the whole list, because selections and matrices carry over from one
    // operator to the next.
    RGBConverter converter(drawable, copy);
    for (const IOperator& op : operators)
        converter.Convert(op);
}

}  // namespace PDF::Content
