#include "api/Bookmarks.h"
#include "api/Conversions.h"
#include "api/annotations/IconNameTables.h"
#include "api/annotations/Wrappers.h"

#include "objects/FileSpec.h"
#include "objects/Objects.h"
#include "platform/Text.h"

namespace MV_PDF_LIB {
namespace {

namespace Engine = PDF::DOM::Annotations;
using Engine::AnnotationType;

using CPDFComment =
    CPDFIconAnnotationT<Engine::CPDFTextAnnotation, IComment, kAnnotText, GetTextIconName, GetTextIconIndex>;
using CPDFStamp = CPDFIconAnnotationT<Engine::CPDFStampAnnotation, IStamp, kAnnotStamp, GetStampName, GetStampIndex>;

class CPDFSound final : public CPDFIconAnnotationT<Engine::CPDFSoundAnnotation, ISound, kAnnotSound, GetSoundIconName,
                                                   GetSoundIconIndex> {
public:
    using CPDFIconAnnotationT::CPDFIconAnnotationT;

    // Each reaches the sound through GetSound, which makes an empty one where there is none.
    double GetRate() override {
        return CallEngine([&] { return Annotation().GetSound().GetDictionary().GetNumberOr("R"); });
    }
    void SetRate(double rate) override {
        CallEngine([&] { Annotation().GetSound().GetDictionary().SetNumber("R", rate); });
    }

    const wchar_t* GetFileName() override {
        const PDF::FileSpec spec = CallEngine([&] { return Annotation().GetSound().GetFileSpec(); });
        if (spec.fileName.empty() && !Annotation().GetSound().GetDictionary().HasKey("F")) return nullptr;
        return Keep(m_fileName, spec.fileName);
    }
    void SetFileName(const wchar_t* name) override {
        CallEngine([&] {
            PDF::CPDFStream& sound = Annotation().GetSound();
            sound.SetData({});
            PDF::FileSpec spec;
            spec.fileName = name ? name : L"";
            sound.GetDictionary().SetKey("F", PDF::WriteFileSpec(sound.GetStore(), spec));
        });
    }

    void SaveSound(::IStream* target) override {
        RequirePointer(target);
        SaveEmbeddedData(CallEngine([&] { return &Annotation().GetSound(); }), target);
    }
    void LoadSound(::IStream* source) override {
        RequirePointer(source);
        PDF::CPDFStream& sound = *CallEngine([&] { return &Annotation().GetSound(); });
        LoadStreamFromIStream(*source, sound);
        // The samples are embedded now, so no longer read from a file.
        CallEngine([&] { sound.GetDictionary().RemoveKey("F"); });
    }

private:
    std::wstring m_fileName;
};

using LinkBase = CPDFAnnotationT<Engine::CPDFLinkAnnotation, ILink, kAnnotLink>;

class CPDFLink final : public LinkBase {
public:
    CPDFLink(PDF::CPDFPage& page, Engine::CPDFLinkAnnotation& link) : LinkBase(page, link), m_destination(link) {}

    ILinkDest* GetDestination() override { return &m_destination; }

    PDF_LinkStyle GetStyle() override {
        PDFQUORVEL::IAnnotation& view = Annotation().GetInterface();
        return {view.GetHighlightMode(), Annotation().GetBorderWidth(), GetColor(), Annotation().HasBorderDash()};
    }

    void SetStyle(PDF_LinkStyle style) override {
        CallEngine([&] {
            Annotation().GetInterface().SetHighlightMode(style.highlightMode);
            if (const std::optional<uint32_t> color = ToColorRef(style.color)) Annotation().SetColorRGB(*color);
            Annotation().SetDefaultBorderDash();
            Annotation().SetBorderWidth(style.borderWidth);
        });
    }

    ISelection* GetQuadPoints() override {
        return CallEngine([&] { return GetQuadSelection(); });
    }

private:
    LinkDest m_destination;
};

using WatermarkBase = CPDFAnnotationT<Engine::CPDFWatermarkAnnotation, IWatermark, kAnnotWatermark>;

/// /FixedPrint, read and written back whole as the engine's record.
class CPDFWatermark final : public WatermarkBase {
public:
    using WatermarkBase::WatermarkBase;

    bool HasFixedPrint() override { return !Annotation().GetFixedPrint().absent; }
    void SetFixedPrint(bool fixed) override {
        Change([&](Engine::FixedPrintRecord& record) { record.absent = !fixed; });
    }
    double GetHorizontalOffset() override { return Annotation().GetFixedPrint().horizontal; }
    void SetHorizontalOffset(double offset) override {
        Change([&](Engine::FixedPrintRecord& record) { record.horizontal = offset; });
    }
    double GetVerticalOffset() override { return Annotation().GetFixedPrint().vertical; }
    void SetVerticalOffset(double offset) override {
        Change([&](Engine::FixedPrintRecord& record) { record.vertical = offset; });
    }

private:
    /// Without /FixedPrint an offset has nowhere to go, and is lost.
    template <class Edit>
    void Change(Edit edit) {
        CallEngine([&] {
            Engine::FixedPrintRecord record = Annotation().GetFixedPrint();
            edit(record);
            Annotation().SetFixedPrint(record);
        });
    }
};

}  // namespace

std::wstring ReadIconName(const Engine::CPDFAnnotation& annotation) {
    return Win::FromAnsi(annotation.GetIconName());
}

void WriteIconName(Engine::CPDFAnnotation& annotation, std::wstring_view name) {
    annotation.SetIconName(Win::ToAnsi(name));
}

void SaveEmbeddedData(PDF::CPDFStream* stream, ::IStream* target) {
    RequirePointer(target);
    if (stream) WriteStreamToIStream(*stream, *target, true);
}

std::unique_ptr<IAnnotation> MakeIconWrapper(Engine::CPDFAnnotation& annotation, PDF::CPDFPage& page,
                                             CPDFAnnotations& annotations) {
    switch (annotation.GetAnnotationType()) {
        case AnnotationType::Text:
            return MakeWrapper<CPDFComment, Engine::CPDFTextAnnotation>(annotation, page, annotations);
        case AnnotationType::Stamp:
            return MakeWrapper<CPDFStamp, Engine::CPDFStampAnnotation>(annotation, page, annotations);
        case AnnotationType::Sound:
            return MakeWrapper<CPDFSound, Engine::CPDFSoundAnnotation>(annotation, page, annotations);
        case AnnotationType::Link: return MakeWrapper<CPDFLink, Engine::CPDFLinkAnnotation>(annotation, page);
        case AnnotationType::Watermark:
            return MakeWrapper<CPDFWatermark, Engine::CPDFWatermarkAnnotation>(annotation, page);
        default: return nullptr;
    }
}

}  // namespace MV_PDF_LIB
