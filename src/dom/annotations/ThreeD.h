#pragma once

#include <array>
#include <string>

#include "dom/annotations/Annotation.h"

namespace PDF::DOM::Annotations {

/// /MS of a view: -1 for a name that is none of these.
enum class MatrixSource : int { Unknown = -1, None = 0, Matrix = 1, U3D = 2 };
/// /P /Subtype of a view: -1 for a name that is neither.
enum class Projection : int { Unknown = -1, Orthographic = 0, Perspective = 1 };

/// A view of 3D artwork: a borrowed view dictionary, or none. Every getter on no view answers the default of an
/// empty view (lighting "Artwork" excepted, which an empty view reads as "None"); every setter on no view does
/// nothing. Codes of render modes and lighting schemes are their positions in the lists of names; -1 stands for a
/// name that is not listed.
class C3DView {
public:
    explicit C3DView(CPDFDictionary* view = nullptr) : m_view(view) {}

    CPDFDictionary* GetDictionary() const { return m_view; }
    explicit operator bool() const { return m_view != nullptr; }

    std::wstring GetExternalName() const;
    MatrixSource GetMatrixSource() const;
    /// 0 removes /MS; other codes than 1 and 2 change nothing.
    void SetMatrixSource(int source);
    /// Twelve numbers; the identity unless /C2W holds exactly twelve numbers.
    std::array<double, 12> GetCameraToWorld() const;
    void SetCameraToWorld(const std::array<double, 12>& matrix);
    std::wstring GetU3DPath() const;
    Projection GetProjectionType() const;
    void SetProjectionType(int projection);
    /// 90 without one.
    double GetFieldOfView() const;
    void SetFieldOfView(double degrees);
    /// Packed 0x00BBGGRR, each component times 255 truncated; white without one.
    uint32_t GetBackgroundColor() const;
    void SetBackgroundColor(uint32_t color);
    int GetRenderMode() const;
    void SetRenderMode(int mode);
    int GetLightingScheme() const;
    void SetLightingScheme(int scheme);

private:
    CPDFDictionary* m_view;
};

/// 3D artwork on the page, with its default view and view box.
class CPDF3DAnnotation : public CPDFAnnotation {
public:
    static constexpr AnnotationType kSubtype = AnnotationType::ThreeD;

    using CPDFAnnotation::CPDFAnnotation;

    /// /3DD, or the stream that a 3D reference dictionary there names. With `create`, a new stream of /Subtype /U3D
    /// takes the place of anything else, and a stream that a 3D reference names is marked U3D.
    CPDFStream* GetArtworkStream(bool create);
    /// The view that /3DV chooses among the artwork's views, else the artwork's /DV, else its first view. With
    /// `create`, a new view is set as /3DV where none is found.
    CPDFDictionary* GetDefaultView(bool create);
    C3DView GetView(bool create) { return C3DView(GetDefaultView(create)); }
    /// Centred on the origin with the rectangle's size, where /3DB says nothing.
    AnnotRect GetViewBox() const;
    void SetViewBox(const AnnotRect& box);

private:
    CPDFStream* FindArtworkStream() const;
};

}  // namespace PDF::DOM::Annotations
