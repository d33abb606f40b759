/*
 * Replaces a drawable's content by converting a metafile through two stacked optimisers. The
 * converter writes to the text optimiser, which writes to the state optimiser, which writes to the
 * page's content stream. The document's engine options decide how text is merged and how the
 * conversion runs.
 */
#include "emf/MetafileImport.h"

#include "content/Page.h"
#include "content/rewrite/OptimizeContentStream.h"
#include "content/rewrite/TextOptimizeContentStream.h"
#include "document/Document.h"
#include "document/Settings.h"
#include "emf/EmfConverter.h"
#include "pages/Drawable.h"

namespace PDF::Emf {

void ImportMetafile(IPDFDrawable& drawable, HENHMETAFILE__* metafile, double dpiX, double dpiY, IProgress* progress,
                    bool anisotropicTextScaling) {
    CPDFDocument* document = drawable.GetDocument();
    // This comes before the clearing, so a missing document or metafile leaves the old content as
    // it was.
    if (!document || !metafile) return;
    const EngineOption settings = document->GetSettings().options;
    Content::Page& content = drawable.GetLoadedContent();
    content.Clear();
    Content::OptimizeContentStream state(content.GetContentStream());
    Content::TextOptimization text;
    text.mergeSameStyle = Has(settings, EngineOption::MergeTextObjects);
    text.shareTextObject = Has(settings, EngineOption::GroupTextObjects);
    Content::TextOptimizeContentStream texts(state, &drawable, text);
    ConvertOptions options;
    options.dpiX = dpiX;
    options.dpiY = dpiY;
    options.progress = progress;
    options.playEmfPlus = Has(settings, EngineOption::UseEmfPlus);
    options.maskFloatExceptions = Has(settings, EngineOption::MaskFloatExceptions);
    options.fontNameStyles = Has(settings, EngineOption::FontNameStyles);
    options.unclippedTextInsideBox = Has(settings, EngineOption::UnclippedTextInsideBox);
    options.dropBlankText = Has(settings, EngineOption::DropBlankText);
    options.anisotropicTextScaling = anisotropicTextScaling;
    ConvertEmfToContent(metafile, drawable, texts, options);
    // The outer layer is flushed first: what it still holds passes into `state`, which must
    // therefore be flushed last.
    texts.Flush();
    state.Flush();
}

}  // namespace PDF::Emf
