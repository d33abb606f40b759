#include <gtest/gtest.h>

#include <mvpdf/Exceptions.h>

#include <exception>
#include <functional>

namespace {

using namespace MV_PDF_LIB;

template <class Exception>
std::function<void()> Thrower() {
    return [] { throw Exception(); };
}

// The codes that hosts have been told, not the enumeration that the header declares.
struct ThrownType {
    const char* name;
    std::function<void()> raise;
    int32_t code;
};
const ThrownType kThrownTypes[] = {
    {"InvalidUse", Thrower<IExceptionInvalidUse>(), 2},   {"DeniedPerm", Thrower<IExceptionDeniedPerm>(), 3},
    {"OutOfMemory", Thrower<IExceptionOutOfMemory>(), 4}, {"OutOfRange", Thrower<IExceptionOutOfRange>(), 5},
    {"BadPath", Thrower<IExceptionBadPath>(), 6},         {"BadPtr", Thrower<IExceptionBadPtr>(), 7},
    {"BadHandle", Thrower<IExceptionBadHandle>(), 8},     {"BadFormat", Thrower<IExceptionBadFormat>(), 9},
    {"BadPass", Thrower<IExceptionBadPass>(), 10},
};

TEST(Exceptions, AnswerTheirCodeWhenCaughtByTheBaseAndAfterACopy) {
    for (const ThrownType& type : kThrownTypes) {
        SCOPED_TRACE(type.name);
        std::exception_ptr caught;
        try {
            type.raise();
        } catch (const IExceptionPDF& exception) {
            EXPECT_EQ(exception.GetCode(), type.code);
            caught = std::current_exception();
        }
        ASSERT_TRUE(caught);
        try {
            std::rethrow_exception(caught);
        } catch (const IExceptionPDF& exception) {
            EXPECT_EQ(exception.GetCode(), type.code);
        }
    }
    EXPECT_EQ(IExceptionPDF().GetCode(), 0);
}

// They hold nothing but their type.
static_assert(sizeof(IExceptionBadPass) == sizeof(IExceptionPDF));

}  // namespace
