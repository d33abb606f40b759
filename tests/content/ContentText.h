/*
 * Turns operators into text that tests can compare: one helper writes a stream out, handing an
 * optional set of operator types to Accept, and the other parses text first and then writes it.
 */
#pragma once

#include <string>

#include "content/OpContentStream.h"
#include "content/syntax/ContentParser.h"
#include "content/syntax/OpWriter.h"

namespace Testing {

inline std::string WrittenText(PDF::Content::IContentStream& stream, const PDF::Content::OpTypeSet* types = nullptr) {
    PDF::BufferOutput output;
    PDF::Content::OpWriter writer(output);
    stream.Accept(writer, types);
    return std::string(output.GetText());
}

/// The text as it is written after being parsed.
inline std::string Rewritten(std::string_view text) {
    PDF::Content::OpContentStream stream;
    ParseContent(stream, PDF::AsBytes(text));
    return WrittenText(stream);
}

}  // namespace Testing
