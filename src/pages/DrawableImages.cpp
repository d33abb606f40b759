#include "pages/Drawable.h"

namespace PDF {

CPDFImage* IPDFDrawable::GetInlineImage(const Content::InlineImageData&) {
    return nullptr;
}

}  // namespace PDF
