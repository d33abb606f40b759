#pragma once

#include <stdint.h>

namespace PDFQUORVEL {

/// A PDF version as the interfaces pass it; later versions compare greater.
/// A PDF version as one word: the major number in the high half, the minor in bits 12 to 15.
constexpr uint32_t PackVersion(uint32_t major, uint32_t minor) {
    return (major << 16) | ((minor & 0xF) << 12);
}

constexpr uint32_t MajorVersion(uint32_t version) {
    return version >> 16;
}

constexpr uint32_t MinorVersion(uint32_t version) {
    return (version >> 12) & 0xF;
}

/// The versions that saving writes.
inline constexpr uint32_t kVersion1_3 = PackVersion(1, 3);
inline constexpr uint32_t kVersion1_4 = PackVersion(1, 4);
inline constexpr uint32_t kVersion1_5 = PackVersion(1, 5);
inline constexpr uint32_t kVersion1_6 = PackVersion(1, 6);
inline constexpr uint32_t kVersion1_7 = PackVersion(1, 7);
inline constexpr uint32_t kVersion2_0 = PackVersion(2, 0);

/// Which rules saving follows.
enum class ComplianceMode : uint32_t {
    Plain = 0,
    /// Dictionaries keep only the keys that the PDF standard defines for them.
    StrictKeys = 1,
    PdfA1a = 2,
    PdfA1b = 3,
};

/// The version and layout of a document: what opening found, and what saving will obey.
struct IFormatInfo {
    /// In the PDF/A-1 modes the answer is at most 1.4.
    virtual uint32_t GetVersion() = 0;
    virtual void SetVersion(uint32_t version) = 0;

    /// The version that the developer extension `prefix` (such as "ADBE") builds on; 0 without it.
    virtual uint32_t GetBaseVersion(const wchar_t* prefix) = 0;

    /// The level of the developer extension `prefix`; 0 without it.
    virtual int32_t GetExtensionLevel(const wchar_t* prefix) = 0;

    /// Whether the file is laid out for page-at-a-time download.
    virtual bool GetLinearize() = 0;
    virtual void SetLinearize(bool linearize) = 0;

    /// Whether object and cross-reference streams are written. They need version 1.5 or later.
    virtual bool GetCompress() = 0;
    virtual void SetCompress(bool compress) = 0;

    /// What the next save conforms to: no more than plain PDF, only the standard keys, or PDF/A-1a or 1b.
    virtual ComplianceMode GetComplianceMode() = 0;
    virtual void SetComplianceMode(ComplianceMode mode) = 0;

    /// Declares the developer extension `prefix` in the catalog, in place of an earlier declaration.
    virtual void SetExtension(const wchar_t* prefix, uint32_t baseVersion, uint32_t level) = 0;

protected:
    ~IFormatInfo() = default;
};

}  // namespace PDFQUORVEL
