/*
 * Hands out a document's template streams, pictures and movie poster, gives controls their
 * standard look, and draws a form into a rectangle. The storage keeps only the document reference
 * and passes each request on, so nothing that is parsed is held here. A control first gets what
 * its kind needs, then its theme. DrawFormInRect does not use the storage and works on whatever
 * form it is given.
 */
#include "document/StandardStorage.h"

#include "document/Document.h"
#include "dom/annotations/GeneratedAppearance.h"
#include "dom/controls/Controls.h"
#include "dom/tools/StdAnnotsTemplates.h"
#include "objects/Objects.h"
#include "pages/StreamDrawable.h"
#include "platform/GdiPlus.h"
#include "render/RenderStream.h"

namespace PDF {
namespace {

class StandardStorage final : public IPDFStandardStorage {
public:
    explicit StandardStorage(CPDFDocument& document) : m_document(document) {}

    CPDFStream* GetTemplate(uint32_t typeCode, std::string_view name, uint32_t& keyColor) override {
        return DOM::Tools::GetStandardTemplates(m_document).GetTemplate(name, m_document, typeCode, keyColor);
    }
    CPDFStream* GetStandardItem(int id) override {
        return DOM::Tools::GetStandardTemplates(m_document).GetPicture(m_document, id);
    }
    void ApplyStandardAppearance(DOM::Controls::CPDFControl* control) override {
        using DOM::Controls::ControlKind;
        if (!control) return;
        switch (control->GetKind()) {
            case ControlKind::CheckBox: GiveToggleCaption(*control, L'\x2714'); break;
            case ControlKind::RadioButton: GiveToggleCaption(*control, L'\x25CF'); break;
            case ControlKind::Signature: SetSignatureAppearance(*control); break;
            default: break;
        }
        // Runs for every kind, also those that the switch passes over, and after it, so that the
        // caption and font are set before the theme.
        DOM::Tools::GetStandardTemplates(m_document).ApplyControlTheme(*control);
    }
    std::unique_ptr<Gdiplus::Bitmap> GetMoviePoster() override { return DOM::Annotations::LoadMoviePoster(m_document); }

private:
    /// A toggle's check is a character of its standard font.
    static void GiveToggleCaption(DOM::Controls::CPDFControl& control, wchar_t caption) {
        control.SetFontDictionary(control.GetDefaultFont());
        // The cast relies on the switch in ApplyStandardAppearance: only check boxes and radio
        // buttons come here.
        static_cast<DOM::Controls::CPDFToggleButton&>(control).SetCaptionText(std::wstring_view(&caption, 1));
    }

    /// The signature picture becomes the widget's normal appearance, in place of any it had.
    void SetSignatureAppearance(DOM::Controls::CPDFControl& control) {
        CPDFStream* picture = GetStandardItem(static_cast<int>(DOM::Tools::StandardPicture::SignatureAppearance));
        // Without the picture the widget keeps the appearance it has.
        if (!picture) return;
        control.GetWidget().SetNewDictionary("AP")->SetReference("N", picture);
    }

    CPDFDocument& m_document;
};

}  // namespace

IPDFStandardStorage& GetStandardStorage(CPDFDocument& document) {
    return document.GetState<StandardStorage>();
}

void DrawFormInRect(const Gdiplus::RectF& rect, CPDFStream* form, Gdiplus::Graphics& graphics) {
    if (!form) return;
    const Rect box = form->GetDictionary().GetRect("BBox");
    // Both differences are divisors below.
    if (box.right == box.left || box.top == box.bottom) return;
    const Win::SavedGraphicsState saved(graphics);
    // GDI+ applies the last of these calls to a point first: the box corner moves to the origin, y
    // is flipped while scaling, then the result moves to the rectangle's lower left. With a
    // rectangle at (10, 20), 100 wide and 50 high, and a box 0 0 200 100, the scales are 0.5 and
    // -0.5; (0, 0) lands on (10, 70) and (200, 100) on (110, 20).
    graphics.TranslateTransform(rect.X, rect.Y + rect.Height);
    graphics.ScaleTransform(static_cast<Gdiplus::REAL>(rect.Width / (box.right - box.left)),
                            static_cast<Gdiplus::REAL>(-(rect.Height / (box.top - box.bottom))));
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-box.left), static_cast<Gdiplus::REAL>(-box.bottom));
    StreamDrawable& drawable = StreamDrawable::Of(*form);
    Content::RenderContent(graphics, drawable.GetLoadedContent(), drawable.GetResources(false), Content::RenderOption{},
                           nullptr, nullptr);
}

}  // namespace PDF
