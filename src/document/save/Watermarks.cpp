#include "document/save/Watermarks.h"

#include "base/NumberFormat.h"
#include "document/Document.h"
#include "document/PageList.h"
#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"
#include "pages/Page.h"

namespace PDF {

namespace {

CPDFStream* GetNormalAppearance(const CPDFDictionary& annotation) {
    const CPDFDictionary* appearances = annotation.GetDictionary("AP");
    if (!appearances) return nullptr;
    const CPDFDictionary* states = appearances->GetDictionary("N");
    return states ? states->GetStream(annotation.GetNameOr("AS")) : appearances->GetStream("N");
}

/// Maps the form's box, as its own matrix places it, onto `rect`.
Matrix FitAppearance(const CPDFDictionary& form, const Rect& rect) {
    const CPDFArray* matrix = form.GetArray("Matrix");
    const Rect box = (matrix ? matrix->GetMatrix() : Matrix()).Apply(form.GetBBox());
    const auto factor = [&rect](double wanted, double present) {
        return rect.IsEmpty() || present == 0 ? 1 : wanted / present;
    };
    return Matrix::Translation(-box.left, -box.bottom) *
           Matrix::Scaling(factor(rect.Width(), box.Width()), factor(rect.Height(), box.Height())) *
           Matrix::Translation(rect.left, rect.bottom);
}

void WriteTransform(Output& content, const Matrix& m) {
    content.Put("\n");
    for (const double element : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        content.Put(FormatReal(element) + ' ');
    }
    content.Put("cm");
}

std::string AddAppearanceResource(CPDFPage& page, CPDFStream& appearance) {
    const CPDFDictionary& xobjects = *page.GetResourceCategory(ResourceCategory::XObject, true);
    const size_t count = xobjects.GetCount();
    const std::string name = page.MakeResourceName(&appearance, ResourceCategory::XObject);
    // An entry that was there before is the page's own, and stays.
    if (xobjects.GetCount() != count) page.AddSaveTimeContent(xobjects.GetRaw(name));
    return name;
}

void DrawWatermark(Output& content, CPDFPage& page, const CPDFDictionary& annotation, CPDFStream& appearance) {
    CPDFDictionary& form = appearance.GetDictionary();
    if (form.GetSubtypeName() != "Form") form.SetKey("Subtype", form.New<CPDFName>("Form"));
    const Rect rect = annotation.GetRect("Rect").Normalized();
    content.Put("\nq");
    if (const CPDFDictionary* fixed = annotation.GetDictionary("FixedPrint")) {
        const Rect media = page.GetBox("MediaBox");
        WriteTransform(content, Matrix::Translation(fixed->GetNumberOr("H") * media.Width() - rect.left,
                                                    fixed->GetNumberOr("V") * media.Height() - rect.bottom));
    }
    WriteTransform(content, FitAppearance(form, rect));
    content.Put("\n");
    WriteName(content, AddAppearanceResource(page, appearance));
    content.Put(" Do\nQ");
}

Bytes DrawWatermarks(CPDFPage& page) {
    const CPDFArray* annotations = page.GetArray("Annots");
    BufferOutput content;
    for (size_t i = 0; annotations && i < annotations->GetCount(); ++i) {
        const CPDFDictionary* annotation = annotations->GetDictionary(i);
        if (!annotation || annotation->GetClassCode() != ClassCode::Annotation) continue;
        if (annotation->GetSubtypeName() != "Watermark") continue;
        if (CPDFStream* appearance = GetNormalAppearance(*annotation)) {
            DrawWatermark(content, page, *annotation, *appearance);
        }
    }
    return content.Take();
}

/// /Contents as a new array, since another page may share the present one.
CPDFArray& MakeOwnContentsArray(CPDFPage& page) {
    CPDFObject* previous = page.GetRaw("Contents");
    CPDFArray& contents = *page.SetNewArray("Contents");
    if (const CPDFArray* parts = ResolveAs<CPDFArray>(previous)) {
        for (CPDFObject* part : *parts) {
            contents.Add(part);
        }
    } else if (ResolveAs<CPDFStream>(previous)) {
        contents.Add(previous);
    }
    return contents;
}

CPDFObject* NewSaveTimeReference(CPDFPage& page, CPDFStream& stream) {
    CPDFObject* reference = stream.NewReference();
    page.AddSaveTimeContent(reference);
    return reference;
}

}  // namespace

void FlattenWatermarks(CPDFDocument& document) {
    CPDFStream* saveState = nullptr;
    for (CPDFPage* page : document.GetPageList()) {
        const Bytes watermarks = DrawWatermarks(*page);
        if (watermarks.empty()) continue;
        if (!saveState) saveState = document.New<CPDFStream>(ToBytes("q\n"));
        CPDFStream* overlay = document.New<CPDFStream>(ToBytes("\nQ"));
        overlay->AppendData(watermarks);

        CPDFArray& contents = MakeOwnContentsArray(*page);
        contents.Insert(0, NewSaveTimeReference(*page, *saveState));
        contents.Add(NewSaveTimeReference(*page, *overlay));
    }
}

}  // namespace PDF
