#pragma once

#include "base/NestingGuard.h"
#include "content/TextObject.h"
#include "pages/filters/ContentFilter.h"

namespace PDF {
class CPDFImage;
}

namespace PDF::DOM::Tools {

class IPDFEnumPicturesCallback {
public:
    /// `op` is the Do or BI operator that paints `image` in the content of `owner`, the drawable or a form that it
    /// paints; `quad` is the unit square under the transformation there. False ends the enumeration.
    virtual bool OnPicture(IPDFDrawable& owner, Content::IOperator& op, CPDFImage& image,
                           const Content::Quad& quad) = 0;

protected:
    ~IPDFEnumPicturesCallback() = default;
};

/// Reports the images that a drawable paints, and those of the forms that it paints, in content order. A form
/// is entered under its /Matrix; a form that paints itself, or lies deeper than the form limit, is left out.
class CPDFEnumPicturesFilter final : private IFilter {
public:
    CPDFEnumPicturesFilter(IPDFDrawable& drawable, const DrawingState* parent)
        : m_root(drawable), m_rootState(parent) {}

    /// Each drawable's content is loaded, so that the operators reported stay valid.
    void Run(IPDFEnumPicturesCallback& callback);

private:
    bool Walk(IPDFDrawable& drawable, const DrawingState* parent);
    FilterDecision Visit(Content::IOperator& op) override;
    FilterDecision VisitBox(const GlyphBox&) override { return FilterDecision::Skip; }
    FilterDecision Report(Content::IOperator& op, CPDFImage* image);

    IPDFDrawable& m_root;
    const DrawingState* m_rootState;
    IPDFEnumPicturesCallback* m_callback = nullptr;
    CPDFFilter* m_walk = nullptr;
    NestingStack m_forms;
    /// The drawables walked so far, forms counted each time they are painted.
    size_t m_walked = 0;
};

}  // namespace PDF::DOM::Tools
