#pragma once

#include <mvpdf/Exceptions.h>

#include <utility>

// How a public operation meets the engine. It checks its arguments first, then makes its engine call
// through CallEngine, and only afterwards turns the engine's result into the exception that stands for it,
// so that the catch-all does not swallow that exception.

namespace MV_PDF_LIB {

/// The result of `call()`; whatever leaves it becomes IExceptionOutOfMemory.
template <class Call>
decltype(auto) CallEngine(Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (...) {
        throw IExceptionOutOfMemory();
    }
}

template <class Pointer>
Pointer* RequirePointer(Pointer* pointer) {
    if (!pointer) throw IExceptionBadPtr();
    return pointer;
}

}  // namespace MV_PDF_LIB
