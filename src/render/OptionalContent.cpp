/*
 * Forwards to the function of the same name in PDF, which the qualifier selects.
 */
#include "render/OptionalContent.h"

#include "document/OptionalContent.h"
#include "objects/Dictionary.h"

namespace PDF::Content {

bool IsOptionalContentVisible(const CPDFDictionary& groupOrMembership) {
    return PDF::IsOptionalContentVisible(groupOrMembership);
}

}  // namespace PDF::Content
