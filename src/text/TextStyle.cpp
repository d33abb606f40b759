/*
 * Copies and compares character styles and counts the references to shared ones. The base class
 * deals in plain values, while the derived one adds a borrowed font pointer that takes the place
 * of face name and style bits when styles are compared.
 */
#include "text/TextStyle.h"

namespace MV_Text {

void CStyle::CopyFrom(const CStyle& other) {
    faceName = other.faceName;
    size = other.size;
    styleFlags = other.styleFlags;
    color = other.color;
    characterSpacing = other.characterSpacing;
    wordSpacing = other.wordSpacing;
    lineHeight = other.lineHeight;
    rise = other.rise;
    matrix = other.matrix;
    horizontalScale = other.horizontalScale;
}

// Leaves out face name and style bits, so that the derived comparison can judge the font by its
// pointer instead.
bool CStyle::HasEqualMetrics(const CStyle& other) const {
    return size == other.size && color == other.color && characterSpacing == other.characterSpacing &&
           wordSpacing == other.wordSpacing && lineHeight == other.lineHeight && rise == other.rise &&
           horizontalScale == other.horizontalScale && matrix == other.matrix;
}

bool CStyle::IsEqual(const CStyle& other) const {
    return faceName == other.faceName && styleFlags == other.styleFlags && HasEqualMetrics(other);
}

}  // namespace MV_Text

namespace PDF::Text {

void CTextStyle::CopyFrom(const CStyle& other) {
    CStyle::CopyFrom(other);
    // A plain CStyle carries no font, so copying from one leaves the present m_fontInfo in place.
    if (const auto* textStyle = dynamic_cast<const CTextStyle*>(&other)) m_fontInfo = textStyle->m_fontInfo;
}

bool CTextStyle::IsEqual(const CStyle& other) const {
    const auto* textStyle = dynamic_cast<const CTextStyle*>(&other);
    if (!textStyle || textStyle->m_fontInfo != m_fontInfo) return false;
    // Both pointers are equal by now, so a null here means that neither style has a font and the
    // names must decide.
    if (!m_fontInfo && (faceName != other.faceName || styleFlags != other.styleFlags)) return false;
    return HasEqualMetrics(other);
}

void CTextStyle::SetFontInfo(IFontInfo* fontInfo) {
    // When the font is cleared, the outgoing one is read a last time, so m_fontInfo may change
    // only after the values are taken.
    IFontInfo* source = fontInfo ? fontInfo : m_fontInfo;
    if (source) {
        faceName = source->GetFaceName();
        styleFlags = source->GetStyle();
        color = source->GetColor();
    }
    m_fontInfo = fontInfo;
}

void CTextStyle::Release() {
    if (m_references > 0) --m_references;
    if (m_references == 0) delete this;
}

}  // namespace PDF::Text
