#pragma once

#include <stdint.h>

namespace MV_PDF_LIB {

/// One bit per annotation subtype: the type of one annotation or, combined, the annotations to draw.
enum AnnotationType : uint32_t {
    kNoAnnotations = 0,
    kAnnotationLink = 0x1,
    kAnnotationText = 0x2,
    kAnnotationStamp = 0x4,
    kAnnotationWidget = 0x8,
    kAnnotationWatermark = 0x10,
    kAnnotationFileAttachment = 0x20,
    kAnnotationSound = 0x40,
    kAnnotationMovie = 0x80,
    kAnnotation3D = 0x100,
    kAnnotationFreeText = 0x200,
    kAnnotationLine = 0x400,
    kAnnotationSquare = 0x800,
    kAnnotationCircle = 0x1000,
    kAnnotationPolygon = 0x2000,
    kAnnotationPolyLine = 0x4000,
    kAnnotationHighlight = 0x8000,
    kAnnotationUnderline = 0x10000,
    kAnnotationSquiggly = 0x20000,
    kAnnotationStrikeOut = 0x40000,
    kAnnotationCaret = 0x80000,
    kAnnotationInk = 0x100000,
    kAnnotationPopup = 0x200000,
    kAnnotationScreen = 0x400000,
    kAnnotationPrinterMark = 0x800000,
    kAnnotationTrapNet = 0x1000000,
    kAnnotationRedact = 0x2000000,
    kAnnotationProjection = 0x4000000,
    kAnnotationRichMedia = 0x8000000,
    /// A subtype that the library does not know. It cannot be created.
    kAnnotationGeneric = 0x20000000,
    kAllAnnotations = 0x2FFFFFFF,
};

/// How a page is drawn; the flags combine freely.
enum DrawingFlag : uint32_t {
    kDrawClipToCropBox = 0x1,
    /// Annotations follow their print visibility instead of their screen visibility.
    kDrawForPrint = 0x2,
    /// Only annotations and selections are drawn.
    kDrawWithoutContent = 0x4,
    kDrawSelections = 0x8,
    kDrawSignatureControls = 0x10,
    /// The text rendering that the viewer uses on screen.
    kDrawScreenText = 0x5000,
    /// The page is being recorded into a metafile that is played back later.
    kDrawIntoCache = 0x8000,
    /// Direct2D in place of GDI+; see IPagesConfig::GetUseDirect2D.
    kDrawWithDirect2D = 0x40000,
};

}  // namespace MV_PDF_LIB
