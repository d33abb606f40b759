#pragma once

#include <cstdint>

namespace MV_PDF_LIB {

/// What IExceptionPDF::GetCode answers: one value for each exception type below.
enum ErrorCode : int32_t {
    kErrorGeneric = 0,
    kErrorInvalidUse = 2,
    kErrorDeniedPerm = 3,
    kErrorOutOfMemory = 4,
    kErrorOutOfRange = 5,
    kErrorBadPath = 6,
    kErrorBadPtr = 7,
    kErrorBadHandle = 8,
    kErrorBadFormat = 9,
    kErrorBadPass = 10,
};

/// The base of everything that the library throws; catch it by reference. No operation returns an error code.
/// An operation that throws leaves its object in the state it had reached, unless it says otherwise.
struct IExceptionPDF {
    /// One of the ErrorCode values.
    virtual int32_t GetCode() const { return kErrorGeneric; }
};

/// The call is not valid in the current state, or an argument has a value that is not allowed.
struct IExceptionInvalidUse : IExceptionPDF {
    int32_t GetCode() const override { return kErrorInvalidUse; }
};

/// The operation needs owner rights, and the document was opened without them.
struct IExceptionDeniedPerm : IExceptionPDF {
    int32_t GetCode() const override { return kErrorDeniedPerm; }
};

/// An allocation failed, or something else inside the engine that has no type of its own here.
struct IExceptionOutOfMemory : IExceptionPDF {
    int32_t GetCode() const override { return kErrorOutOfMemory; }
};

/// An index is not below the count of its collection.
struct IExceptionOutOfRange : IExceptionPDF {
    int32_t GetCode() const override { return kErrorOutOfRange; }
};

/// A file cannot be opened, created or written.
struct IExceptionBadPath : IExceptionPDF {
    int32_t GetCode() const override { return kErrorBadPath; }
};

/// A null pointer, an object that does not belong to the collection, or a stream that cannot be read or written.
struct IExceptionBadPtr : IExceptionPDF {
    int32_t GetCode() const override { return kErrorBadPtr; }
};

/// A null or unusable device context, metafile, bitmap or page handle.
struct IExceptionBadHandle : IExceptionPDF {
    int32_t GetCode() const override { return kErrorBadHandle; }
};

/// The data is not what it should be: not a PDF or damaged beyond reading, not a font, an image or rich text.
struct IExceptionBadFormat : IExceptionPDF {
    int32_t GetCode() const override { return kErrorBadFormat; }
};

/// The password does not open the document.
struct IExceptionBadPass : IExceptionPDF {
    int32_t GetCode() const override { return kErrorBadPass; }
};

}  // namespace MV_PDF_LIB
