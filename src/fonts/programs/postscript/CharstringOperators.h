/*
 * Numbers the charstring operators the way ReadOperator returns them, so that one 16-bit value
 * covers one-byte and two-byte operators alike.
 */
#pragma once

#include "fonts/programs/postscript/CharstringInterpreter.h"

namespace PDF {

/// The operators of both charstring formats. Two-byte ones hold the escape in their high byte.
enum class CharstringInterpreter::Operator : uint16_t {
    HStem = 1,
    VStem = 3,
    VMoveTo = 4,
    RLineTo = 5,
    HLineTo = 6,
    VLineTo = 7,
    RRCurveTo = 8,
    ClosePath = 9,
    CallSubr = 10,
    Return = 11,
    HSbw = 13,
    EndChar = 14,
    HStemHm = 18,
    HintMask = 19,
    CntrMask = 20,
    RMoveTo = 21,
    HMoveTo = 22,
    VStemHm = 23,
    RCurveLine = 24,
    RLineCurve = 25,
    VVCurveTo = 26,
    HHCurveTo = 27,
    CallGSubr = 29,
    VHCurveTo = 30,
    HVCurveTo = 31,
    // From here on a value is kEscape << 8 | second byte. The bytes 12 and 34 give 0x0C00 | 0x22 =
    // 0x0C22, which is HFlex.
    DotSection = 0x0C00,
    VStem3 = 0x0C01,
    HStem3 = 0x0C02,
    Seac = 0x0C06,
    Sbw = 0x0C07,
    Div = 0x0C0C,
    CallOtherSubr = 0x0C10,
    Pop = 0x0C11,
    SetCurrentPoint = 0x0C21,
    HFlex = 0x0C22,
    Flex = 0x0C23,
    HFlex1 = 0x0C24,
    Flex1 = 0x0C25,
};

}  // namespace PDF
