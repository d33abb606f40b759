#pragma once

namespace PDF {
class CPDFDictionary;
}

namespace PDF::Content {

/// Whether content bound to an optional-content group or membership dictionary shows under the document's default
/// configuration. Everything shows in a document without optional content, or whose settings ignore it.
bool IsOptionalContentVisible(const CPDFDictionary& groupOrMembership);

}  // namespace PDF::Content
