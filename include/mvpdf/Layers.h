#pragma once

#include <mvpdf/Geometry.h>
#include <stdint.h>

namespace MV_PDF_LIB {

struct ILayerGroup;
struct IPDFCanvas;

/// A form drawn over a page's content, into which the host draws through its canvas. It can be moved, scaled and
/// bound to a layer group, with which it then shows and hides.
struct ILayer {
    /// The rectangle that the layer covers, in the page's coordinates, measured downwards from the top-left corner
    /// of its crop box; all zero for a layer whose content is gone.
    virtual void GetRect(PDF_Rect* rect) = 0;
    /// Moves and scales the layer so that it covers `rect`, given as GetRect gives it. A layer with nothing drawn
    /// yet only moves.
    virtual void SetRect(PDF_Rect rect) = 0;
    /// Null when the layer is bound to no group.
    virtual ILayerGroup* GetLayerGroup() = 0;
    /// Null unbinds it.
    virtual void SetLayerGroup(ILayerGroup* group) = 0;
    /// The same canvas at each call. It fills the layer's content anew at each building operation and changes no
    /// rectangle; it starts opaque and white.
    virtual IPDFCanvas* GetCanvas() = 0;
    virtual ~ILayer() = default;
};

/// The layers that the host adds to one page. Forms that the page held before are not listed.
struct ILayers {
    /// A new, empty layer above the page's content, valid while its page is. Raises IExceptionOutOfMemory.
    virtual ILayer* AddLayer() = 0;
    virtual ~ILayers() = default;
};

}  // namespace MV_PDF_LIB
