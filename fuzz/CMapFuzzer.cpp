#include <cstdlib>

#include "base/Bytes.h"
#include "fonts/encodings/CMap.h"
#include "fonts/encodings/GlyphList.h"

using namespace PDF;
using namespace PDF::DOM::Tools;

// The input is both the source of the maps and the string that they split. Its first half is the parent's source.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = AsText({data, size});
    const std::string_view parentText = text.substr(0, size / 2);
    const CMap cmap(text,
                    [&](std::string_view name) { return name.empty() ? nullptr : std::make_shared<CMap>(parentText); });
    const ToUnicode toUnicode(
        text, [&](std::string_view name) { return name.empty() ? nullptr : std::make_shared<ToUnicode>(parentText); });

    std::string_view rest = text;
    CharCode code = 0;
    for (size_t before = size; cmap.NextCode(rest, code); before = rest.size()) {
        if (rest.size() >= before) std::abort();
        cmap.Lookup(code);
        FoldLigature(toUnicode.Lookup(code, cmap.GetCodeLength(code)));
    }
    GlyphNameToUnicode(text.substr(0, 32));
    return 0;
}
