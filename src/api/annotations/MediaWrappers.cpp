#include "api/Conversions.h"
#include "api/annotations/IconNameTables.h"
#include "api/annotations/Wrappers.h"

#include "objects/FileSpec.h"
#include "objects/Objects.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
using Engine::AnnotationType;

/// The wrappers that carry one file, through the annotation's file specification: its name, and its data
/// embedded or not.
template <class Base>
class CPDFFileAnnotationT final : public Base {
public:
    using Base::Base;

    const wchar_t* GetFileName() override {
        const PDF::FileSpec spec = CallEngine([&] { return ReadSpec(); });
        if (spec.fileName.empty() && !spec.embeddedFile) return nullptr;
        return Keep(m_fileName, spec.fileName);
    }

    /// The file is referred to by that name; its embedded data is dropped.
    void SetFileName(const wchar_t* name) override {
        CallEngine([&] {
            PDF::FileSpec spec = ReadSpec();
            spec.fileName = name ? name : L"";
            if (spec.embeddedFile) spec.embeddedFile->SetData({});
            spec.embeddedFile = nullptr;
            this->Annotation().SetFileSpec(spec);
        });
    }

    void SaveFile(::IStream* target) override {
        RequirePointer(target);
        SaveEmbeddedData(CallEngine([&] { return ReadSpec().embeddedFile; }), target);
    }

    /// A new embedded file of all of `source`, without a name.
    void LoadFile(::IStream* source) override {
        RequirePointer(source);
        PDF::CPDFStream& file =
            *CallEngine([&] { return this->Annotation().GetStore().template New<PDF::CPDFStream>(); });
        LoadStreamFromIStream(*source, file);
        CallEngine([&] {
            file.GetDictionary().SetName("Type", "EmbeddedFile");
            PDF::FileSpec spec;
            spec.embeddedFile = &file;
            this->Annotation().SetFileSpec(spec);
        });
    }

private:
    PDF::FileSpec ReadSpec() const {
        PDF::FileSpec spec;
        this->Annotation().GetFileSpec(spec);
        return spec;
    }

    std::wstring m_fileName;
};

using CPDFAttachment =
    CPDFFileAnnotationT<CPDFIconAnnotationT<Engine::CPDFFileAttachmentAnnotation, IAttachment, kAnnotFileAttachment,
                                            GetAttachmentIconName, GetAttachmentIconIndex>>;
using CPDFMovie = CPDFFileAnnotationT<CPDFAnnotationT<Engine::CPDFMovieAnnotation, IMovie, kAnnotMovie>>;

using CPDFProjection = CPDFMarkupAnnotationT<Engine::CPDFMarkupAnnotation, IProjection, kAnnotProjection>;

}  // namespace

std::unique_ptr<IAnnotation> MakeMediaWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::FileAttachment:
            return MakeWrapper<CPDFAttachment, Engine::CPDFFileAttachmentAnnotation>(annotation, page, annotations);
        case AnnotationType::Movie: return MakeWrapper<CPDFMovie, Engine::CPDFMovieAnnotation>(annotation, page);
        case AnnotationType::Projection:
            return MakeWrapper<CPDFProjection, Engine::CPDFMarkupAnnotation>(annotation, page, annotations);
        default: return nullptr;
    }
}

}  // namespace MV_PDF_LIB
