#pragma once

#include <string>

#include "support/PdfBuilder.h"

namespace Testing {

/// One page whose form has a text field *name* (value Jane, default Default), a check box *agree* (on, export
/// value Yes), a radio group *color* with widgets A and B (B on), a field *addr* with the text field *city* (Oslo),
/// a multiple-choice list *langs* (en and fr of en, de, fr), and a combo box *size* (M). /CO lists *name*.
inline PdfBuilder FormFixture(std::string_view formEntries = "") {
    const std::string widget = "/Type /Annot /Subtype /Widget /P 3 0 R /Rect [10 10 100 30] ";
    const std::string toggle = "/AP << /N << /Yes 20 0 R /Off 20 0 R >> >> ";
    return PdfBuilder::OnePage("", "", "/Annots [6 0 R 7 0 R 9 0 R 10 0 R 13 0 R 14 0 R 15 0 R]")
        .Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>")
        .Object(5,
                "<< /Fields [6 0 R 7 0 R 8 0 R 12 0 R 14 0 R 15 0 R] /CO [6 0 R] " + std::string(formEntries) + " >>")
        .Object(6, "<< " + widget + "/FT /Tx /T (name) /V (Jane) /DV (Default) >>")
        .Object(7, "<< " + widget + toggle + "/FT /Btn /T (agree) /V /Yes /AS /Yes >>")
        .Object(8, "<< /FT /Btn /Ff 49152 /T (color) /V /B /DV /A /Kids [9 0 R 10 0 R] >>")
        .Object(9, "<< " + widget + "/Parent 8 0 R /AS /Off /AP << /N << /A 20 0 R /Off 20 0 R >> >> >>")
        .Object(10, "<< " + widget + "/Parent 8 0 R /AS /B /AP << /N << /B 20 0 R /Off 20 0 R >> >> >>")
        .Object(12, "<< /T (addr) /Kids [13 0 R] >>")
        .Object(13, "<< " + widget + "/Parent 12 0 R /T (city) /FT /Tx /V (Oslo) >>")
        .Object(14,
                "<< " + widget + "/FT /Ch /Ff 2097152 /T (langs) /Opt [(en) [(de) (German)] (fr)] /V [(en) (fr)] >>")
        .Object(15, "<< " + widget + "/FT /Ch /Ff 131072 /T (size) /Opt [(S) (M) (L)] /V (M) >>")
        .Stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "");
}

}  // namespace Testing
