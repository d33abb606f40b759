#pragma once

#include <string>
#include <vector>

namespace PDF {
class CPDFObject;
}

namespace MV_PDF_LIB::RichEdit {

/// The ExtGState parameters that a content object carries besides its pen and brush. An engine object and
/// its is-default flag stand for one of BG/BG2, UCR/UCR2, TR/TR2 and HT.
struct GraphicsStateRecord {
    bool strokeOverprint = false;  // OP
    bool overprint = false;        // op
    int32_t overprintMode = 0;     // OPM
    double flatness = 1.0;         // i
    double smoothness = 0;         // SM
    std::string renderingIntent = "RelativeColorimetric";
    bool strokeAdjustment = false;  // SA
    PDF::CPDFObject* blackGeneration = nullptr;
    bool blackGenerationIsDefault = true;
    PDF::CPDFObject* undercolorRemoval = nullptr;
    bool undercolorRemovalIsDefault = true;
    PDF::CPDFObject* transfer = nullptr;
    bool transferIsDefault = true;
    PDF::CPDFObject* halftone = nullptr;
    bool halftoneIsDefault = true;
    bool alphaIsShape = false;  // AIS
    std::vector<std::string> blendModes{"Normal"};
    bool textKnockout = true;  // TK

    friend bool operator==(const GraphicsStateRecord&, const GraphicsStateRecord&) = default;
};

}  // namespace MV_PDF_LIB::RichEdit
