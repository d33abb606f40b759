#pragma once

#include "objects/Dictionary.h"

namespace PDF {

/// The /PMD dictionary of a barcode field. Its measures are written as reals even when they are whole.
class CPDFPaperMetaData final : public CPDFDictionary {
public:
    static constexpr ClassCode kClassCode = ClassCode::PaperMetaData;

    using CPDFDictionary::CPDFDictionary;

    ClassCode GetClassCode() const override { return kClassCode; }

private:
    CPDFObject* NewCopy(ObjectStore& target) override;
    void WriteEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number,
                    uint32_t generation) override;
};

}  // namespace PDF
