#include "objects/filters/Jbig2.h"

#if MVPDF_WITH_JBIG2

#include <cstdlib>
#include <memory>

#include "base/Limits.h"
#include "base/ScopeExit.h"
#include "objects/filters/Jbig2Segments.h"

#include <jbig2.h>
// jbig2.h redefines the keyword for compilers that lack it.
#undef inline

namespace PDF::DOM::Tools {

namespace {

void* Reallocate(Jbig2Allocator*, void* block, size_t size) {
    return size <= limits::kDecodedStreamSize ? std::realloc(block, size) : nullptr;
}

/// The library allocates whatever a segment header asks for; this allocator refuses what is too large. It is
/// initialised as the module is mapped: no code runs for it at load.
// NOLINTNEXTLINE(cert-err58-cpp)
constinit Jbig2Allocator g_allocator = {
    [](Jbig2Allocator* allocator, size_t size) { return Reallocate(allocator, nullptr, size); },
    [](Jbig2Allocator*, void* block) { std::free(block); },
    Reallocate,
};

void IgnoreMessage(void*, const char*, Jbig2Severity, uint32_t) {}

struct ContextDeleter {
    void operator()(Jbig2Ctx* context) const { jbig2_ctx_free(context); }
};
using Context = std::unique_ptr<Jbig2Ctx, ContextDeleter>;

/// Errors in the data are not looked at: what came before them may still make a page.
Context Feed(ByteSpan data, Jbig2Options options, Jbig2Ctx* globals = nullptr) {
    Jbig2GlobalCtx* shared = globals ? jbig2_make_global_ctx(globals) : nullptr;
    Context context(jbig2_ctx_new(&g_allocator, options, shared, IgnoreMessage, nullptr));
    if (!context) throw std::bad_alloc();
    jbig2_data_in(context.get(), data.data(), data.size());
    return context;
}

std::optional<Jbig2Page> TakePage(Jbig2Ctx* context) {
    jbig2_complete_page(context);
    Jbig2Image* image = jbig2_page_out(context);
    if (!image) return std::nullopt;
    const ScopeExit release([&] { jbig2_release_page(context, image); });
    const size_t size = size_t{image->stride} * image->height;
    return Jbig2Page{image->width, image->height, image->stride, Bytes(image->data, image->data + size)};
}

}  // namespace

std::optional<Jbig2Page> DecodeEmbeddedJbig2(ByteSpan data, ByteSpan globals) {
    const Context globalContext = globals.empty() ? nullptr : Feed(globals, JBIG2_OPTIONS_EMBEDDED);
    const std::optional<Bytes> resolved = ResolveIntermediateGenericRegions(data);
    return TakePage(Feed(resolved ? ByteSpan(*resolved) : data, JBIG2_OPTIONS_EMBEDDED, globalContext.get()).get());
}

std::optional<Jbig2Page> DecodeJbig2File(ByteSpan file) {
    return TakePage(Feed(file, Jbig2Options{}).get());
}

}  // namespace PDF::DOM::Tools

#else

namespace PDF::DOM::Tools {

std::optional<Jbig2Page> DecodeEmbeddedJbig2(ByteSpan, ByteSpan) {
    return std::nullopt;
}

std::optional<Jbig2Page> DecodeJbig2File(ByteSpan) {
    return std::nullopt;
}

}  // namespace PDF::DOM::Tools

#endif
