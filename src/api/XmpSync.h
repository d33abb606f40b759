#pragma once

namespace PDF {
class CPDFDocument;
}

namespace MV_PDF_LIB {

/// Copies the texts of the Info dictionary into the catalog's XMP packet, which is made when there is none.
/// Gives up quietly, changing nothing, when there is no catalog or Info dictionary, no XML DOM, or a packet
/// that does not parse; an entry that cannot be placed is skipped.
void SyncInfoToXmp(PDF::CPDFDocument& document);

}  // namespace MV_PDF_LIB
