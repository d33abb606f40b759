#pragma once

namespace PDF {

class CPDFDictionary;

/// Whether `dictionary` is the value of a signature: /ByteRange, a /Contents string, and no /Type or /Sig or
/// /DocTimeStamp. Its /Contents is never enciphered, neither in the files read nor in those written. Nothing is
/// loaded to answer.
bool IsSignatureValue(const CPDFDictionary& dictionary);

}  // namespace PDF
