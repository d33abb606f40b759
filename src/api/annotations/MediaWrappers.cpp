#include "api/Conversions.h"
#include "api/EmbFiles.h"
#include "api/annotations/IconNameTables.h"
#include "api/annotations/Wrappers.h"

#include <algorithm>
#include <array>

#include "document/Document.h"
#include "dom/actions/Action.h"
#include "dom/actions/Media.h"
#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
using Engine::AnnotationType;

/// A specification of a new embedded file, without a name, that holds all of `source`.
PDF::FileSpec EmbedAllOf(PDF::ObjectStore& store, ::IStream& source) {
    PDF::CPDFStream& file = *CallEngine([&] { return store.New<PDF::CPDFStream>(); });
    LoadStreamFromIStream(source, file);
    CallEngine([&] { file.GetDictionary().SetName("Type", "EmbeddedFile"); });
    PDF::FileSpec spec;
    spec.embeddedFile = &file;
    return spec;
}

/// `spec` refers to the file of that name instead; the data that it embedded is dropped.
void ReferToFile(PDF::FileSpec& spec, const wchar_t* name) {
    spec.fileName = name ? name : L"";
    if (spec.embeddedFile) spec.embeddedFile->SetData({});
    spec.embeddedFile = nullptr;
}

/// The name of the file that `spec` refers to or embeds; null when it does neither.
const wchar_t* FileNameOf(const PDF::FileSpec& spec, std::wstring& cache) {
    if (spec.fileName.empty() && !spec.embeddedFile) return nullptr;
    return Keep(cache, spec.fileName);
}

/// The wrappers that carry one file, through the annotation's file specification: its name, and its data
/// embedded or not.
template <class Base>
class CPDFFileAnnotationT final : public Base {
public:
    using Base::Base;

    const wchar_t* GetFileName() override {
        return FileNameOf(CallEngine([&] { return ReadSpec(); }), m_fileName);
    }

    void SetFileName(const wchar_t* name) override {
        CallEngine([&] {
            PDF::FileSpec spec = ReadSpec();
            ReferToFile(spec, name);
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

using ArtworkBase = CPDFAnnotationT<Engine::CPDF3DAnnotation, I3DArtwork, kAnnot3D>;

/// A 3D annotation, which is also the view that it opens with. The view's getters read without making one.
class CPDF3DArtwork final : public ArtworkBase, public I3DView {
public:
    using ArtworkBase::ArtworkBase;

    PDF_Rect GetViewBox() override {
        const Engine::AnnotRect box = Annotation().GetViewBox();
        return {box.left, box.top, box.right, box.bottom};
    }
    void SetViewBox(PDF_Rect box) override {
        CallEngine([&] { Annotation().SetViewBox({box.left, box.top, box.right, box.bottom}); });
    }
    I3DView* GetDefaultView() override { return this; }

    void SaveArtwork(::IStream* target) override {
        RequirePointer(target);
        SaveEmbeddedData(CallEngine([&] { return Annotation().GetArtworkStream(false); }), target);
    }
    void LoadArtwork(::IStream* source) override {
        RequirePointer(source);
        LoadStreamFromIStream(*source, *CallEngine([&] { return Annotation().GetArtworkStream(true); }));
    }

    const wchar_t* GetExternalName() override { return Keep(m_externalName, View(false).GetExternalName()); }
    void SetExternalName(const wchar_t* name) override { SetViewText("XN", name); }
    int32_t GetMatrixSource() override { return static_cast<int32_t>(View(false).GetMatrixSource()); }
    void SetMatrixSource(int32_t source) override {
        Change([&](Engine::C3DView view) { view.SetMatrixSource(source); });
    }
    double* GetCameraToWorld(double* matrix) override {
        RequirePointer(matrix);
        std::ranges::copy(View(false).GetCameraToWorld(), matrix);
        return matrix;
    }
    void SetCameraToWorld(const double* matrix) override {
        RequirePointer(matrix);
        std::array<double, 12> values;
        std::copy_n(matrix, values.size(), values.begin());
        Change([&](Engine::C3DView view) { view.SetCameraToWorld(values); });
    }
    const wchar_t* GetU3DPath() override { return Keep(m_u3dPath, View(false).GetU3DPath()); }
    void SetU3DPath(const wchar_t* path) override { SetViewText("U3DPath", path); }
    int32_t GetProjection() override { return static_cast<int32_t>(View(false).GetProjectionType()); }
    void SetProjection(int32_t projection) override {
        Change([&](Engine::C3DView view) { view.SetProjectionType(projection); });
    }
    double GetFieldOfView() override { return View(false).GetFieldOfView(); }
    void SetFieldOfView(double degrees) override {
        Change([&](Engine::C3DView view) { view.SetFieldOfView(degrees); });
    }
    PDF_Color GetBackgroundColor() override { return {kColorRGB, View(false).GetBackgroundColor()}; }
    void SetBackgroundColor(PDF_Color color) override {
        if (const std::optional<uint32_t> value = ToColorRef(color)) {
            Change([&](Engine::C3DView view) { view.SetBackgroundColor(*value); });
        }
    }
    int32_t GetRenderMode() override { return View(false).GetRenderMode(); }
    void SetRenderMode(int32_t mode) override {
        Change([&](Engine::C3DView view) { view.SetRenderMode(mode); });
    }
    int32_t GetLightingScheme() override { return View(false).GetLightingScheme(); }
    void SetLightingScheme(int32_t scheme) override {
        Change([&](Engine::C3DView view) { view.SetLightingScheme(scheme); });
    }

private:
    Engine::C3DView View(bool create) {
        return CallEngine([&] { return Annotation().GetView(create); });
    }
    /// Makes the view where it is missing; changes nothing when none can be made.
    template <class Write>
    void Change(Write write) {
        CallEngine([&] {
            if (Engine::C3DView view = Annotation().GetView(true)) write(view);
        });
    }
    void SetViewText(std::string_view key, const wchar_t* text) {
        Change([&](Engine::C3DView view) { view.GetDictionary()->SetText(key, text ? text : L""); });
    }

    std::wstring m_externalName;
    std::wstring m_u3dPath;
};

using ScreenBase = CPDFAnnotationT<Engine::CPDFScreenAnnotation, IScreen, kAnnotScreen>;

class CPDFScreen final : public ScreenBase {
public:
    using ScreenBase::ScreenBase;

    const wchar_t* GetTitle() override { return Keep(m_title, Annotation().GetScreenTitle()); }
    void SetTitle(const wchar_t* title) override {
        CallEngine([&] { Annotation().SetScreenTitle(title ? title : L""); });
    }

    const wchar_t* GetMediaFileName() override {
        return FileNameOf(CallEngine([&] { return Annotation().GetMediaFileSpec(); }), m_fileName);
    }
    void SetMediaFileName(const wchar_t* name) override {
        CallEngine([&] {
            PDF::FileSpec spec = Annotation().GetMediaFileSpec();
            ReferToFile(spec, name);
            Annotation().SetMedia(spec);
        });
    }

    const wchar_t* GetContentType() override {
        return Keep(m_contentType, CallEngine([&] { return Win::FromAnsi(Annotation().GetContentType()); }));
    }
    /// Only the media of a rendition action can say its type.
    void SetContentType(const wchar_t* type) override {
        CallEngine([&] {
            auto* action = Annotation().template GetAs<PDF::DOM::Actions::CPDFAction>("A");
            if (action && action->GetTypeCode() == PDF::DOM::Actions::kRendition) {
                PDF::DOM::Actions::SetMediaContentType(*action, Win::ToAnsi(type ? type : L""));
            }
        });
    }

    void SaveMedia(::IStream* target) override {
        RequirePointer(target);
        SaveEmbeddedData(CallEngine([&] { return Annotation().GetMediaFileSpec().embeddedFile; }), target);
    }
    void LoadMedia(::IStream* source) override {
        const PDF::FileSpec spec = EmbedAllOf(Annotation().GetStore(), *RequirePointer(source));
        CallEngine([&] { Annotation().SetMedia(spec); });
    }

private:
    std::wstring m_title;
    std::wstring m_fileName;
    std::wstring m_contentType;
};

using RichMediaBase = CPDFAnnotationT<Engine::CPDFRichMediaAnnotation, IRichMedia, kAnnotRichMedia>;

class CPDFRichMedia final : public RichMediaBase {
public:
    using RichMediaBase::RichMediaBase;

    /// Over /RichMediaContent /Assets, made on first use.
    IEmbFiles* GetAssets() override {
        if (!m_assets) {
            Engine::CPDFRichMediaAnnotation& annotation = Annotation();
            m_assets = CallEngine([&] {
                annotation.GetAssets();
                return std::make_unique<CPDFEmbFiles>(annotation.GetDocument(),
                                                      [&annotation](bool) { return &annotation.GetAssets(); });
            });
        }
        return m_assets.get();
    }

private:
    std::unique_ptr<CPDFEmbFiles> m_assets;
};

using CPDFProjection = CPDFMarkupAnnotationT<Engine::CPDFMarkupAnnotation, IProjection, kAnnotProjection>;

}  // namespace

std::unique_ptr<IAnnotation> MakeMediaWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                              CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::FileAttachment:
            return MakeWrapper<CPDFAttachment, Engine::CPDFFileAttachmentAnnotation>(annotation, page, annotations);
        case AnnotationType::Movie: return MakeWrapper<CPDFMovie, Engine::CPDFMovieAnnotation>(annotation, page);
        case AnnotationType::ThreeD: return MakeWrapper<CPDF3DArtwork, Engine::CPDF3DAnnotation>(annotation, page);
        case AnnotationType::Screen: return MakeWrapper<CPDFScreen, Engine::CPDFScreenAnnotation>(annotation, page);
        case AnnotationType::RichMedia:
            return MakeWrapper<CPDFRichMedia, Engine::CPDFRichMediaAnnotation>(annotation, page);
        case AnnotationType::Projection:
            return MakeWrapper<CPDFProjection, Engine::CPDFMarkupAnnotation>(annotation, page, annotations);
        default: return nullptr;
    }
}

}  // namespace MV_PDF_LIB
