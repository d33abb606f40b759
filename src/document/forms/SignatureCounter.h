#pragma once

#include <cstdint>

#include "document/forms/FieldTree.h"

namespace PDF {

/// Counts the signed signature widgets of a walk of the field tree: those whose control holds a certificate to sign
/// with, and those whose field's value has /SubFilter, /Contents and /ByteRange. It visits every node.
class CFormSignatureCounter final : public IEnumFormFieldCallback {
public:
    bool Visit(CPDFDictionary& field, const std::wstring& name, CPDFDictionary* parent) override;

    uint32_t GetCount() const { return m_count; }

private:
    uint32_t m_count = 0;
};

}  // namespace PDF
