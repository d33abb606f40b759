#pragma once

#include <cstdint>
#include <optional>

// Each of these writes what follows the header, or the source, and leaves the file complete but not flushed.
namespace PDF {

class BodyWriter;

/// Indirect objects and a cross-reference table. Each signature after the earliest gets a section of its own.
void WriteClassic(BodyWriter& body);
/// The same with one object stream and a cross-reference stream.
void WriteCompressed(BodyWriter& body);
/// Indirect objects and a trailer, as a form data file has them.
void WriteFormData(BodyWriter& body);
/// What opening the document needs, then all the rest. The hint stream is empty.
void WriteLinearized(BodyWriter& body, bool useObjectStreams);

/// What an update builds on.
struct UpdateBase {
    /// The source's last cross-reference section. Without one, the update holds every object.
    std::optional<uint64_t> xrefOffset;
    bool isXRefStream = false;
    uint32_t highestObjectNumber = 0;
};

/// The objects that were made or changed since the document was opened, in the form of the source's last section.
void WriteUpdate(BodyWriter& body, const UpdateBase& base);

}  // namespace PDF
