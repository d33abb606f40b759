/*
 * Keeps the barcode settings of an edit box in the /PMD dictionary of its widget, and the data
 * preparation code in the named field. BarcodeView goes through its CPDFEditBox for both: getters
 * look /PMD up anew and fall back to defaults without creating it, while setters pass a new object
 * to SetPaperMetaDataEntry, which makes the dictionary on the first write. Counts are written
 * unsigned and read signed, so both directions rely on TruncatedInt to keep their 32 bits.
 */
#include <cmath>
#include <limits>

#include "dom/controls/Controls.h"
#include "objects/Objects.h"
#include "objects/PaperMetaData.h"

// Barcode fields: the settings that a widget's /PMD holds, and /DataPrep of the named field.
namespace PDF::DOM::Controls {
namespace {

constexpr double kDefaultResolution = 300;
// Positions are the symbology codes that the getter and setter exchange, so "QRCode" is 1.
constexpr std::string_view kSymbologyNames[] = {"PDF417", "QRCode", "DataMatrix"};

/// A number truncated toward zero to 32 bits; 0 for one that does not fit.
int32_t TruncatedInt(const CPDFNumber* number) {
    if (!number) return 0;
    const double value = std::trunc(number->GetValue());
    // Written as a negated range test so that NaN, which fails every comparison, also enters this
    // branch and ends as 0.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())) {
        // Unsigned settings are stored as their unsigned value and read back as signed.
        if (value >= 0 && value <= std::numeric_limits<uint32_t>::max())
            return static_cast<int32_t>(static_cast<uint32_t>(value));
        return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

CPDFDictionary* CPDFEditBox::GetPaperMetaData() const {
    return m_widget.GetDictionary("PMD");
}

// With `create`, an existing /PMD is kept as it is; without it, the dictionary is removed together
// with the settings in it.
void CPDFEditBox::CreatePaperMetaData(bool create) {
    if (!create) {
        if (m_widget.HasKey("PMD")) m_widget.RemoveKey("PMD");
        return;
    }
    if (!GetPaperMetaData()) {
        auto* metadata = m_widget.New<CPDFPaperMetaData>();
        metadata->SetName("Type", "PaperMetaData");
        metadata->SetNumber("Version", 1);
        m_widget.SetReference("PMD", metadata);
    }
    // Writing back what was read gives the named field an explicit /DataPrep: 0 where it had none,
    // 2 where it held 2.7.
    m_barcode.SetDataPrep(m_barcode.GetDataPrep());
}

void CPDFEditBox::SetPaperMetaDataEntry(CPDFObject* value, std::string_view key) {
    CPDFDictionary* metadata = GetPaperMetaData();
    // The first setting written creates /PMD here; /Type and /Version are written by
    // CreatePaperMetaData and not on this path.
    if (!metadata) {
        metadata = m_widget.New<CPDFPaperMetaData>();
        m_widget.SetKey("PMD", metadata);
    }
    metadata->SetKey(key, value);
}

// The span borrows the bytes of the inherited /V string, so it must not be used after that value
// is replaced. A value that is not a string gives an empty span.
ByteSpan CPDFEditBox::GetValueBytes() const {
    const CPDFString* value = As<CPDFString>(GetInherited("V"));
    if (!value) return {};
    const std::string& bytes = value->GetValue();
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

int32_t BarcodeView::GetDataPrep() {
    // The nearest level with a name of its own holds /DataPrep, so widgets under one named field
    // share it. Without such a level the code reads as 0 and the setter does nothing.
    const CPDFDictionary* field = m_box.GetField(false);
    return field ? TruncatedInt(field->GetNumber("DataPrep")) : 0;
}

void BarcodeView::SetDataPrep(int32_t prep) {
    if (CPDFDictionary* field = m_box.GetField(false))
        field->SetKey("DataPrep", field->New<CPDFNumber>(static_cast<double>(prep)));
}

double BarcodeView::GetResolution() {
    const CPDFDictionary* metadata = m_box.GetPaperMetaData();
    const CPDFNumber* resolution = metadata ? metadata->GetNumber("Resolution") : nullptr;
    return resolution ? resolution->GetValue() : kDefaultResolution;
}

void BarcodeView::SetResolution(double resolution) {
    WriteNumber(resolution, "Resolution");
}

const wchar_t* BarcodeView::GetCaption() {
    const CPDFDictionary* metadata = m_box.GetPaperMetaData();
    // The text is kept in the member so that the returned pointer outlives this call; the next
    // GetCaption replaces it.
    m_caption = metadata && metadata->GetString("Caption") ? metadata->GetText("Caption") : std::wstring();
    return m_caption.c_str();
}

void BarcodeView::SetCaption(const wchar_t* caption) {
    // A null caption is stored as an empty string, which leaves the entry present.
    m_box.SetPaperMetaDataEntry(m_box.GetWidget().New<CPDFString>(std::wstring_view(caption ? caption : L"")),
                                "Caption");
}

int32_t BarcodeView::GetSymbology() {
    const CPDFDictionary* metadata = m_box.GetPaperMetaData();
    const CPDFName* name = metadata ? metadata->GetName("Symbology") : nullptr;
    if (!name) return MV_PDF_LIB::kSymbologyOther;
    for (int32_t code = 0; code < static_cast<int32_t>(std::size(kSymbologyNames)); ++code) {
        if (name->GetValue() == kSymbologyNames[code]) return code;
    }
    return MV_PDF_LIB::kSymbologyOther;
}

void BarcodeView::SetSymbology(int32_t symbology) {
    // Codes without a name in the table leave the stored symbology unchanged.
    if (symbology < 0 || symbology >= static_cast<int32_t>(std::size(kSymbologyNames))) return;
    m_box.SetPaperMetaDataEntry(m_box.GetWidget().New<CPDFName>(kSymbologyNames[symbology]), "Symbology");
}

double BarcodeView::GetWidth() {
    return ReadReal("Width");
}
void BarcodeView::SetWidth(double value) {
    WriteNumber(value, "Width");
}
double BarcodeView::GetHeight() {
    return ReadReal("Height");
}
void BarcodeView::SetHeight(double value) {
    WriteNumber(value, "Height");
}
int32_t BarcodeView::GetXSymWidth() {
    return ReadCount("XSymWidth");
}
// Takes unsigned where the getter answers signed: 4294967295 is stored as that number and read
// back as -1.
void BarcodeView::SetXSymWidth(uint32_t value) {
    WriteNumber(value, "XSymWidth");
}
int32_t BarcodeView::GetXSymHeight() {
    return ReadCount("XSymHeight");
}
void BarcodeView::SetXSymHeight(uint32_t value) {
    WriteNumber(value, "XSymHeight");
}
int32_t BarcodeView::GetECC() {
    return ReadCount("ECC");
}
void BarcodeView::SetECC(uint32_t value) {
    WriteNumber(value, "ECC");
}
int32_t BarcodeView::GetCodeWordRow() {
    return ReadCount("CodeWordRow");
}
void BarcodeView::SetCodeWordRow(uint32_t value) {
    WriteNumber(value, "CodeWordRow");
}
int32_t BarcodeView::GetCodeWordCol() {
    return ReadCount("CodeWordCol");
}
void BarcodeView::SetCodeWordCol(uint32_t value) {
    WriteNumber(value, "CodeWordCol");
}

double BarcodeView::ReadReal(std::string_view key) const {
    const CPDFDictionary* metadata = m_box.GetPaperMetaData();
    const CPDFNumber* number = metadata ? metadata->GetNumber(key) : nullptr;
    return number ? number->GetValue() : 0;
}

int32_t BarcodeView::ReadCount(std::string_view key) const {
    const CPDFDictionary* metadata = m_box.GetPaperMetaData();
    return metadata ? TruncatedInt(metadata->GetNumber(key)) : 0;
}

// Doubles hold each uint32_t exactly, so counts and real sizes can share this one path.
void BarcodeView::WriteNumber(double value, std::string_view key) {
    m_box.SetPaperMetaDataEntry(m_box.GetWidget().New<CPDFNumber>(value), key);
}

}  // namespace PDF::DOM::Controls
