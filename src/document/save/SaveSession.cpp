#include "document/save/SaveSession.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "document/Callbacks.h"
#include "document/Document.h"
#include "document/FormatInfo.h"
#include "document/PageList.h"
#include "document/save/BodyWriter.h"
#include "document/save/Compliance.h"
#include "document/save/FontPreparation.h"
#include "document/save/ResourceFilters.h"
#include "document/save/SaveWalk.h"
#include "document/save/Watermarks.h"
#include "dom/controls/Control.h"
#include "fonts/Font.h"
#include "objects/Objects.h"
#include "objects/security/Random.h"
#include "pages/Page.h"
#include "pages/PageTreeNode.h"
#include "pages/StreamDrawable.h"

namespace PDF {

namespace {

/// The drawables in the order found, each once.
struct DrawableSet {
    std::vector<IPDFDrawable*> found;
    std::unordered_set<IPDFDrawable*> seen;

    void Add(IPDFDrawable& drawable) { std::ranges::copy(drawable.CollectDrawables(seen), std::back_inserter(found)); }
};

void CollectAppearance(CPDFObject* appearance, DrawableSet& drawables) {
    if (StreamDrawable* form = StreamDrawable::OfForm(CPDFObject::Resolve(appearance))) drawables.Add(*form);
}

void CollectAppearances(const CPDFDictionary& appearances, DrawableSet& drawables) {
    for (const auto key : {"N", "R", "D"}) {
        CollectAppearance(appearances.GetRaw(key), drawables);
        const CPDFDictionary* states = appearances.GetDictionary(key);
        if (!states) continue;
        for (const auto& state : *states) {
            CollectAppearance(state.value, drawables);
        }
    }
}

/// The pages in their order, each followed by the forms it uses and its annotations' appearances.
std::vector<IPDFDrawable*> CollectDrawables(CPDFDocument& document) {
    DrawableSet drawables;
    for (CPDFPage* page : document.GetPageList()) {
        drawables.Add(*page);
        const CPDFArray* annotations = page->GetArray("Annots");
        for (size_t i = 0; annotations && i < annotations->GetCount(); ++i) {
            const CPDFDictionary* annotation = annotations->GetDictionary(i);
            const CPDFDictionary* appearances = annotation ? annotation->GetDictionary("AP") : nullptr;
            if (appearances) CollectAppearances(*appearances, drawables);
        }
    }
    return std::move(drawables.found);
}

}  // namespace

SaveSession::~SaveSession() {
    try {
        Restore();
    } catch (...) {
        // The failure that ended the save is the one to report.
    }
}

void SaveSession::Keep(CPDFDictionary& dictionary, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        m_keptEntries.push_back({&dictionary, key, dictionary.GetRaw(key)});
    }
}

void SaveSession::Report(double percent) {
    if (m_progress) m_progress->SetProgress(percent);
}

void SaveSession::PrepareCatalog(FileKind kind) {
    CPDFDictionary& catalog = *m_document.GetCatalog(true);
    Keep(catalog, {"OutputIntents", "MarkInfo", "Metadata"});
    if (catalog.GetTypeName() != "Catalog") catalog.SetKey("Type", catalog.New<CPDFName>("Catalog"));
    CFormatInfo& format = m_document.GetFormat();
    format.WriteCatalogVersion();
    // The packet made for PDF/A must go into a stream of its own, or the document's could not be put back.
    if (m_document.IsPdfA() && kind == FileKind::Pdf) {
        catalog.RemoveKey("Metadata");
        // Without the colour profile there is no intent to give, and the document's own one would not fit.
        catalog.SetReference("OutputIntents", GetPdfA1OutputIntent(m_document));
    }
    if (kind == FileKind::Pdf) m_document.SynchronizeMetadata();

    // Before the drawables are collected, so that the fonts of the new appearances are prepared with the others.
    DOM::Controls::BuildDroppedAppearances(m_document);
    m_drawables = CollectDrawables(m_document);
    const std::vector<CPDFFont*> fonts = PrepareFonts(m_document, m_drawables);
    PrepareContent(m_drawables);
    MatchPageCounts();
    if (format.GetVersion() < PDFQUORVEL::kVersion1_6) FlattenWatermarks(m_document);
    m_document.WritePageLabels();
    PrepareFontPrograms(fonts);
    if (m_document.IsPdfA() && kind == FileKind::Pdf) RequireFontPrograms(m_document, fonts);
    Report(BodyWriter::kPreparedPercent);
}

void SaveSession::PrepareContent(const std::vector<IPDFDrawable*>& drawables) {
    // PDF/A rewrites all content from its operators. Otherwise only edited content needs anything done.
    double done = 0;
    for (IPDFDrawable* drawable : drawables) {
        if (m_progress && m_progress->IsCancelled()) break;
        if (m_document.IsPdfA()) drawable->LoadContent();
        Report(done++ * BodyWriter::kPreparedPercent / static_cast<double>(drawables.size()));
    }
    // Every page, even after a cancel: the save goes on, and must not lose the edits of a page.
    for (CPDFPage* page : m_document.GetPageList()) {
        page->BindContentStream();
    }
}

void SaveSession::MatchPageCounts() {
    auto* root = m_document.GetCatalog(true)->GetAs<CPDFPageTreeNode>("Pages");
    if (!root) return;
    struct Level {
        CPDFDictionary* node;
        const CPDFArray* kids;
        size_t next = 0;
        size_t pages = 0;
    };
    std::vector<Level> path{{root, root->GetArray("Kids")}};
    std::unordered_set<const CPDFObject*> seen{root};
    while (!path.empty()) {
        Level& level = path.back();
        if (level.kids && level.next < level.kids->GetCount()) {
            // A kid that cannot be loaded is left out of /Kids when they are written.
            CPDFObject* kid = level.kids->GetRaw(level.next++);
            if (kid->IsNullOrDeleted()) continue;
            if (auto* node = ResolveAs<CPDFPageTreeNode>(kid)) {
                if (seen.insert(node).second) path.push_back({node, node->GetArray("Kids")});
            } else if (ResolveAs<CPDFPage>(kid)) {
                ++level.pages;
            }
            continue;
        }
        const Level done = path.back();
        path.pop_back();
        if (done.node->GetNumberOr("Count", -1) != static_cast<double>(done.pages)) {
            // A new number, since the one kept is given back.
            Keep(*done.node, {"Count"});
            done.node->SetKey("Count", done.node->New<CPDFNumber>(static_cast<double>(done.pages)));
        }
        if (!path.empty()) path.back().pages += done.pages;
    }
}

void SaveSession::ReplaceSecurity(SecurityHandler handler) {
    m_keptSecurity = std::exchange(m_document.GetSecurity(), std::move(handler));
}

void SaveSession::PrepareEncryption(FileKind kind) {
    const SecurityHandler& own = m_document.GetSecurity();
    const bool isSupported =
        own && (own->GetSettings() || m_document.GetFormat().GetVersion() >= PDFQUORVEL::kVersion1_5);
    const bool encrypts = isSupported && kind == FileKind::Pdf && !m_document.IsPdfA();
    // New keys go into a copy: the document's own handler and trailer go on describing its source.
    ReplaceSecurity(encrypts ? own.Clone() : SecurityHandler());
    CPDFDictionary& trailer = m_document.GetTrailer();
    Keep(trailer, {"Encrypt"});
    if (encrypts) {
        Keep(trailer, {"ID"});
        m_document.GetSecurity()->WriteEncryptDictionary(&m_document);
        return;
    }
    trailer.RemoveKey("Encrypt");
    if (m_document.IsPdfA() && !trailer.GetArray("ID")) SetFileId(trailer, CreateFileId());
}

void SaveSession::UseEncryptionOfSource(SecurityHandler source) {
    ReplaceSecurity(std::move(source));
}

void SaveSession::MarkObjects() {
    m_document.BuildObjectNumberTable();
    ApplyComplianceMode(m_document, m_drawables);
    MarkObjectsToSave(m_document);
}

void SaveSession::Finish() {
    Restore();
    Report(100);
}

void SaveSession::Restore() {
    m_document.FreeObjectNumberTable();
    if (m_keptSecurity) m_document.GetSecurity() = *std::exchange(m_keptSecurity, std::nullopt);
    for (const auto& [dictionary, key, value] : std::exchange(m_keptEntries, {})) {
        if (dictionary->GetRaw(key) != value) dictionary->SetKey(key, value);
    }
    for (CPDFPage* page : m_document.GetPageList()) {
        page->RemoveSaveTimeContent();
    }
}

}  // namespace PDF
