#pragma once

struct HENHMETAFILE__;

namespace PDF {
class IPDFDrawable;
class IProgress;
}  // namespace PDF

namespace PDF::Emf {

/// Replaces the content of `drawable` by the drawing of the metafile, through the document's text and state
/// optimisers. Zero resolutions stand for that of the metafile's reference device. `progress` may be null.
/// With `anisotropicTextScaling`, text in an anisotropic mapping is stretched with the mapping, as metafiles
/// that are scaled as pictures expect.
void ImportMetafile(IPDFDrawable& drawable, HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress,
                    bool anisotropicTextScaling = false);

}  // namespace PDF::Emf
