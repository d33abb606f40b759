#include "objects/PaperMetaData.h"

#include "objects/Objects.h"
#include "objects/SyntaxWriter.h"

namespace PDF {

CPDFObject* CPDFPaperMetaData::NewCopy(ObjectStore& target) {
    return target.New<CPDFPaperMetaData>();
}

void CPDFPaperMetaData::WriteEntry(Output& output, std::string_view key, CPDFObject& value, uint32_t number,
                                   uint32_t generation) {
    const CPDFNumber* const measure = As<CPDFNumber>(&value);
    if (measure && (key == "Resolution" || key == "Width" || key == "Height")) {
        WriteName(output, key);
        WriteNumber(output, measure->GetValue(), TrailingPoint::Keep);
    } else {
        CPDFDictionary::WriteEntry(output, key, value, number, generation);
    }
}

}  // namespace PDF
