#pragma once

#include <map>
#include <unordered_map>

#include "render/bitmap/BitmapData.h"

namespace PDF {

class CPDFDocument;
class CPDFImage;

/// The images that may stand in for new ones with the same pixels. Get it with CPDFDocument::GetState.
class ReusableImages {
public:
    explicit ReusableImages(CPDFDocument& document) : m_document(document) {}

    /// Offers an image that has just been given its pixels.
    void Add(CPDFImage& image);
    void Remove(const CPDFImage& image);

    /// Null when there is none, or when the document does not reuse images.
    CPDFImage* Find(const DOM::Tools::CBitmapData& pixels) const;

private:
    using Digest = DOM::Tools::CBitmapData::Digest;

    CPDFDocument& m_document;
    std::map<Digest, CPDFImage*> m_images;
    std::unordered_map<const CPDFImage*, Digest> m_digests;
};

}  // namespace PDF
