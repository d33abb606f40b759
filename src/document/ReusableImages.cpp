#include "document/ReusableImages.h"

#include "document/Document.h"
#include "document/Settings.h"
#include "pages/Image.h"

namespace PDF {

void ReusableImages::Add(CPDFImage& image) {
    const auto pixels = image.GetPixelSource();
    if (!pixels->HasPixels() || m_digests.contains(&image)) return;
    const Digest digest = pixels->GetDigest();
    if (m_images.emplace(digest, &image).second) m_digests.emplace(&image, digest);
}

void ReusableImages::Remove(const CPDFImage& image) {
    if (const auto entry = m_digests.extract(&image)) m_images.erase(entry.mapped());
}

CPDFImage* ReusableImages::Find(const DOM::Tools::CBitmapData& pixels) const {
    if (m_images.empty() || !Has(m_document.GetSettings().options, EngineOption::ReuseImages)) return nullptr;
    const auto found = m_images.find(pixels.GetDigest());
    return found == m_images.end() ? nullptr : found->second;
}

}  // namespace PDF
