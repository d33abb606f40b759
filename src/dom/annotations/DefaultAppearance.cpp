/*
 * Reads and rewrites default-appearance strings by parsing them into a list of content operators,
 * changing that list and writing it out again. Every call parses its string anew, so nothing is
 * kept from one call to the next. The font functions also tie the name in the string to a /Font
 * dictionary: SetDAFontFromLogFont first looks for a fitting entry in the form's default
 * resources, and otherwise has EnterFontResource add a font before the string names it.
 */
#include "dom/annotations/DefaultAppearance.h"

#include <algorithm>

#include "content/OpContentStream.h"
#include "content/Operators.h"
#include "content/colour/ColorTypes.h"
#include "content/syntax/ContentParser.h"
#include "content/syntax/OpWriter.h"
#include "document/Document.h"
#include "document/Library.h"
#include "fonts/DocumentFonts.h"
#include "fonts/Font.h"
#include "fonts/system/FontMapper.h"
#include "fonts/system/GdiFont.h"
#include "platform/Text.h"
#include "resources/EngineResources.h"

namespace PDF::DOM::Annotations {
namespace {

using Content::IOperator;
using Content::OpType;
namespace Op = Content::Op;

/// The operators of one /DA string, to be read in order or rewritten.
class DAOperators {
public:
    // A null string leaves the list empty, so readers fall back to their defaults and writers
    // start from nothing.
    explicit DAOperators(const CPDFString* da) {
        if (da) Content::ParseContent(m_list, AsBytes(da->GetValue()));
    }

    const Content::OperatorList& Get() const { return m_list.GetOperators(); }

    /// Removes every operator of the given types.
    void RemoveAll(const Content::OpTypeSet& types) {
        for (IOperator* op = m_list.GetOperators().GetFirst(); op;) {
            // The successor is fetched before the unlink, because a removed operator can't be
            // relied on to lead to it.
            IOperator* next = op->GetNext();
            if (types.Contains(op->GetType())) m_list.Unlink(*op);
            op = next;
        }
    }

    template <class T>
    void Append(const typename T::OperandsType& operands) {
        // With the cursor at null the new operator goes to the end of the list, where it decides
        // for every reader that takes the last of its kind.
        m_list.SetCursor(nullptr);
        m_list.InsertOperator(T::Create(m_list.GetAllocator(), operands));
    }

    /// The operators one after another, a space between each two.
    CPDFString* Write(ObjectStore& store) {
        std::string text;
        for (IOperator& op : m_list.GetOperators()) {
            BufferOutput output;
            Content::OpWriter writer(output);
            op.Accept(writer);
            std::string_view written = output.GetText();
            // Each operator is written into a buffer of its own. Leading spaces and newlines are
            // cut so that the single space added below is the only separator.
            while (!written.empty() && (written.front() == ' ' || written.front() == '\n'))
                written.remove_prefix(1);
            if (!text.empty()) text += ' ';
            text += written;
        }
        return store.New<CPDFString>(std::string_view(text));
    }

private:
    Content::OpContentStream m_list;
};

// The colour space operators belong here as well: rg selects its own colour space, so a cs, sc or
// scn before it has no effect left.
constexpr Content::OpTypeSet kFillColorOperators = {OpType::cs, OpType::g,  OpType::k,
                                                    OpType::rg, OpType::sc, OpType::scn};

// The pointer leads into the list inside `operators`. It must not be used once that object is gone
// or its Tf operators have been removed.
const Op::Tf* LastFont(const DAOperators& operators) {
    const Op::Tf* last = nullptr;
    for (const IOperator& op : operators.Get()) {
        if (const auto* font = op.As<Op::Tf>()) last = font;
    }
    return last;
}

/// A font of the default resources stands for a new one only when its glyphs are those of its encoding's name.
bool HasDifferences(CPDFFont& font) {
    const CPDFDictionary* encoding = font.GetDictionary("Encoding");
    return encoding && encoding->GetArray("Differences");
}

/// The base font name and subtype by which a font of the description is looked for among the default resources;
/// the name is empty when an installed PostScript font of that face is not found.
std::pair<std::string, std::string_view> WantedFont(const LOGFONTW& logFont) {
    CEngineResources& resources = CPDFLibrary::GetEngineResources();
    // Held until the function returns, so that it covers the font mapper's search below.
    const Win::Lock lock = resources.Lock();
    if (IsPostScriptOutlineFont(logFont)) {
        FontDescription description;
        description.faceName = logFont.lfFaceName;
        description.weight = static_cast<uint16_t>(logFont.lfWeight);
        if (logFont.lfItalic) description.flags = description.flags | DescriptorFlag::Italic;
        // An empty result of the search becomes an empty base name, which sends
        // SetDAFontFromLogFont straight to making a new font.
        const bool installed = !resources.GetFontMapper().FindType1FontFile(description).empty();
        return {installed ? Win::ToAnsi(BaseFontNameFromLogFont(logFont)) : std::string(), "Type1"};
    }
    // Other faces are looked for as TrueType without a check that they are installed.
    return {Win::ToAnsi(BaseFontNameFromLogFont(logFont)), "TrueType"};
}

}  // namespace

// Without `create` nothing in the document is added, and the first missing link from catalog to
// form to /DR ends the walk with null.
CPDFDictionary* GetFormDefaultResources(CPDFDocument& document, bool create) {
    CPDFDictionary* catalog = document.GetCatalog(create);
    if (!catalog) return nullptr;
    CPDFDictionary* form = create ? catalog->GetOrCreateDictionary("AcroForm") : catalog->GetDictionary("AcroForm");
    if (!form) return nullptr;
    // A form must list its fields, even when it has none.
    if (create && !form->GetArray("Fields")) form->SetNewArray("Fields");
    return create ? form->GetOrCreateDictionary("DR") : form->GetDictionary("DR");
}

RGB GetDAColor(const CPDFString* da) {
    RGB color;
    const DAOperators operators(da);
    for (const IOperator& op : operators.Get()) {
        if (const auto* gray = op.As<Op::g>()) {
            color = {gray->value, gray->value, gray->value};
        } else if (const auto* rgb = op.As<Op::rg>()) {
            color = {rgb->numbers[0], rgb->numbers[1], rgb->numbers[2]};
        } else if (const auto* cmyk = op.As<Op::k>()) {
            // Black is added to each ink and the sum is capped at 1 before it is taken from 1:
            // "0.2 0 0 0.5 k" gives red 1 - 0.7 = 0.3, and green and blue 1 - 0.5 = 0.5.
            const double k = Tools::ClampToUnit(cmyk->numbers[3]);
            color = {1 - std::min(1.0, Tools::ClampToUnit(cmyk->numbers[0]) + k),
                     1 - std::min(1.0, Tools::ClampToUnit(cmyk->numbers[1]) + k),
                     1 - std::min(1.0, Tools::ClampToUnit(cmyk->numbers[2]) + k)};
        }
    }
    // The operands of g and rg were taken as written, so they are clamped here: "1.5 g" reads as
    // white.
    return {Tools::ClampToUnit(color.red), Tools::ClampToUnit(color.green), Tools::ClampToUnit(color.blue)};
}

CPDFString* SetDAColor(ObjectStore& store, const CPDFString* da, const RGB& color) {
    DAOperators operators(da);
    // This must come before the append, since rg is in the set and the new operator would be
    // removed too.
    operators.RemoveAll(kFillColorOperators);
    operators.Append<Op::rg>({{color.red, color.green, color.blue}});
    return operators.Write(store);
}

double GetDAFontSize(const CPDFString* da) {
    const DAOperators operators(da);
    const Op::Tf* font = LastFont(operators);
    return font ? font->size : 0;
}

CPDFString* SetDAFontSize(ObjectStore& store, const CPDFString* da, double size) {
    DAOperators operators(da);
    for (IOperator& op : operators.Get()) {
        // The size changes in place, so each Tf keeps its font name and its position: "/Helv 12 Tf
        // 0 g" with size 9 becomes "/Helv 9 Tf 0 g".
        if (auto* font = op.As<Op::Tf>()) font->size = size;
    }
    return operators.Write(store);
}

std::string GetDAFontName(const CPDFString* da) {
    const DAOperators operators(da);
    const Op::Tf* font = LastFont(operators);
    // Answered as a string of its own, because the operators it is read from end with this call.
    return font ? std::string(font->name) : std::string();
}

CPDFString* SetDAFontName(ObjectStore& store, const CPDFString* da, std::string_view name) {
    DAOperators operators(da);
    const Op::Tf* last = LastFont(operators);
    // Copied out before RemoveAll, which takes away the operator that `last` points to.
    const double size = last ? last->size : 0;
    operators.RemoveAll({OpType::Tf});
    operators.Append<Op::Tf>({name, size});
    return operators.Write(store);
}

CPDFString* SetDAFont(ObjectStore& store, const CPDFString* da, std::string_view name, double size) {
    DAOperators operators(da);
    operators.RemoveAll({OpType::Tf});
    operators.Append<Op::Tf>({name, size});
    return operators.Write(store);
}

void CopyDAOperators(Content::OpContentStream& sink, const CPDFString* da, std::string_view fontName, double size) {
    const DAOperators operators(da);
    for (const IOperator& op : operators.Get()) {
        // The replacement takes the place of the old Tf, so the order relative to the colour
        // operators is kept.
        if (op.As<Op::Tf>()) {
            sink.InsertOperator(Op::Tf::Create(sink.GetAllocator(), {fontName, size}));
        } else {
            sink.InsertCopy(op);
        }
    }
}

CPDFFont* FindFontResource(const CPDFDictionary* resources, const CPDFString* da) {
    const CPDFDictionary* fonts = resources ? resources->GetDictionary("Font") : nullptr;
    if (!fonts) return nullptr;
    const std::string name = GetDAFontName(da);
    return fonts->GetAs<CPDFFont>(name);
}

std::string FindAcroFormFontKey(CPDFDocument& document, std::string_view baseFont, std::string_view subtype) {
    const CPDFDictionary* resources = GetFormDefaultResources(document, false);
    const CPDFDictionary* fonts = resources ? resources->GetDictionary("Font") : nullptr;
    if (!fonts) return {};
    // The first entry that fits, in the dictionary's order, wins. Entries that aren't fonts are
    // passed over.
    for (const auto& [key, value] : *fonts) {
        auto* font = ResolveAs<CPDFFont>(value);
        if (!font || font->GetSubtypeName() != subtype || font->GetBaseFontName() != baseFont) continue;
        if (!HasDifferences(*font)) return std::string(key);
    }
    return {};
}

CPDFString* SetDAFontFromLogFont(CPDFDictionary* resources, CPDFDocument& document, const CPDFString* da,
                                 const LOGFONTW& logFont) {
    const auto [baseFont, subtype] = WantedFont(logFont);
    if (!baseFont.empty()) {
        const std::string key = FindAcroFormFontKey(document, baseFont, subtype);
        // Only the font name in the string changes here. Its size is kept and `resources` is not
        // touched.
        if (!key.empty()) return SetDAFontName(document, da, key);
    }
    CPDFFont& font = DocumentFonts::Of(document).GetFontForLogFont(logFont);
    return EnterFontResource(resources, &font, document, da);
}

CPDFString* EnterFontResource(CPDFDictionary* resources, CPDFFont* font, CPDFDocument& document, const CPDFString* da) {
    // A null string stays null instead of becoming an empty one.
    if (!font || !resources) return da ? document.New<CPDFString>(std::string_view(da->GetValue())) : nullptr;
    CPDFDictionary* fonts = resources->GetOrCreateDictionary("Font");
    std::string name = font->GetBaseFontName();
    // An empty base font name starts at F0 as well. If the base name, F0 and F1 are all taken, the
    // font gets F2.
    for (unsigned index = 0; name.empty() || fonts->HasKey(name); ++index)
        name = "F" + std::to_string(index);
    fonts->SetReference(name, font);
    // The size is read from the old string, so a string without Tf names the new font at size 0.
    return SetDAFont(document, da, name, GetDAFontSize(da));
}

}  // namespace PDF::DOM::Annotations
