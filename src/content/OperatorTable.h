#pragma once

// Every operator of the content language, in the order of the type codes. The columns are the class
// name, the type code, the keyword, the operands (a struct of Op::Operands) and the IGraphics call
// that the operator stands for, written in terms of those operands.
// clang-format off
#define PDF_CONTENT_OPERATORS(X) \
    X(b,    1, "b",   None,       CloseFillStroke(FillRule::NonZero)) \
    X(B,    2, "B",   None,       FillStroke(FillRule::NonZero)) \
    X(b_a,  3, "b*",  None,       CloseFillStroke(FillRule::EvenOdd)) \
    X(B_a,  4, "B*",  None,       FillStroke(FillRule::EvenOdd)) \
    X(BDC,  5, "BDC", Marked,     BeginMarkedContentProps(tag, properties)) \
    X(BI,   6, "BI",  Image,      InlineImage(image)) \
    X(BMC,  7, "BMC", Name,       BeginMarkedContent(name)) \
    X(BT,   8, "BT",  None,       BeginText()) \
    X(BX,   9, "BX",  None,       BeginCompatibility()) \
    X(c,   10, "c",   Numbers<6>, CurveTo(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5])) \
    X(cm,  11, "cm",  Transform,  ConcatMatrix(matrix)) \
    X(CS,  12, "CS",  Name,       SetColorSpace(name, Paint::Stroke)) \
    X(cs,  13, "cs",  Name,       SetColorSpace(name, Paint::Fill)) \
    X(d,   14, "d",   Dash,       SetDash(GetPattern())) \
    X(d0,  15, "d0",  Numbers<2>, SetGlyphWidth(numbers[0], numbers[1])) \
    X(d1,  16, "d1",  Numbers<6>, SetGlyphWidthAndBox(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5])) \
    X(Do,  17, "Do",  Name,       PaintXObject(name)) \
    X(DP,  18, "DP",  Marked,     MarkedContentPointProps(tag, properties)) \
    X(EMC, 19, "EMC", None,       EndMarkedContent()) \
    X(ET,  20, "ET",  None,       EndText()) \
    X(EX,  21, "EX",  None,       EndCompatibility()) \
    X(f,   22, "f",   None,       Fill(FillRule::NonZero)) \
    X(F,   23, "F",   None,       Fill(FillRule::NonZero)) \
    X(f_a, 24, "f*",  None,       Fill(FillRule::EvenOdd)) \
    X(G,   25, "G",   Number,     SetGray(value, Paint::Stroke)) \
    X(g,   26, "g",   Number,     SetGray(value, Paint::Fill)) \
    X(gs,  27, "gs",  Name,       SetExtGState(name)) \
    X(h,   28, "h",   None,       ClosePath()) \
    X(i,   29, "i",   Number,     SetFlatness(value)) \
    X(j,   30, "j",   Integer,    SetLineJoin(value)) \
    X(J,   31, "J",   Integer,    SetLineCap(value)) \
    X(K,   32, "K",   Numbers<4>, SetCMYKColor(numbers[0], numbers[1], numbers[2], numbers[3], Paint::Stroke)) \
    X(k,   33, "k",   Numbers<4>, SetCMYKColor(numbers[0], numbers[1], numbers[2], numbers[3], Paint::Fill)) \
    X(l,   34, "l",   Numbers<2>, LineTo(numbers[0], numbers[1])) \
    X(m,   35, "m",   Numbers<2>, MoveTo(numbers[0], numbers[1])) \
    X(M,   36, "M",   Number,     SetMiterLimit(value)) \
    X(MP,  37, "MP",  Name,       MarkedContentPoint(name)) \
    X(n,   38, "n",   None,       EndPath()) \
    X(q,   39, "q",   None,       SaveState()) \
    X(Q,   40, "Q",   None,       RestoreState()) \
    X(re,  41, "re",  Numbers<4>, Rectangle(numbers[0], numbers[1], numbers[2], numbers[3])) \
    X(RG,  42, "RG",  Numbers<3>, SetRGBColor(numbers[0], numbers[1], numbers[2], Paint::Stroke)) \
    X(rg,  43, "rg",  Numbers<3>, SetRGBColor(numbers[0], numbers[1], numbers[2], Paint::Fill)) \
    X(ri,  44, "ri",  Name,       SetRenderingIntent(name)) \
    X(s,   45, "s",   None,       CloseStroke()) \
    X(S,   46, "S",   None,       Stroke()) \
    X(SC,  47, "SC",  Color,      SetColor(components, Paint::Stroke)) \
    X(sc,  48, "sc",  Color,      SetColor(components, Paint::Fill)) \
    X(SCN, 49, "SCN", ColorN,     SetColorN(pattern, components, Paint::Stroke)) \
    X(scn, 50, "scn", ColorN,     SetColorN(pattern, components, Paint::Fill)) \
    X(sh,  51, "sh",  Name,       PaintShading(name)) \
    X(T_a, 52, "T*",  None,       NextLine()) \
    X(Tc,  53, "Tc",  Number,     SetCharSpacing(value)) \
    X(Td,  54, "Td",  Numbers<2>, MoveText(numbers[0], numbers[1], TextMove::KeepLeading)) \
    X(TD,  55, "TD",  Numbers<2>, MoveText(numbers[0], numbers[1], TextMove::SetLeading)) \
    X(Tf,  56, "Tf",  Font,       SetFont(name, size)) \
    X(Tj,  57, "Tj",  Text,       ShowText(bytes)) \
    X(TJ,  58, "TJ",  TextArray,  ShowTextArray(items)) \
    X(TL,  59, "TL",  Number,     SetLeading(value)) \
    X(Tm,  60, "Tm",  Transform,  SetTextMatrix(matrix)) \
    X(Tr,  61, "Tr",  Integer,    SetTextRenderMode(value)) \
    X(Ts,  62, "Ts",  Number,     SetTextRise(value)) \
    X(Tw,  63, "Tw",  Number,     SetWordSpacing(value)) \
    X(Tz,  64, "Tz",  Number,     SetHorizontalScaling(value)) \
    X(v,   65, "v",   Numbers<4>, CurveToV(numbers[0], numbers[1], numbers[2], numbers[3], CurveForm::V)) \
    X(w,   66, "w",   Number,     SetLineWidth(value)) \
    X(W,   67, "W",   None,       Clip(FillRule::NonZero)) \
    X(W_a, 68, "W*",  None,       Clip(FillRule::EvenOdd)) \
    X(y,   69, "y",   Numbers<4>, CurveToV(numbers[0], numbers[1], numbers[2], numbers[3], CurveForm::Y)) \
    X(q_1, 70, "'",   Text,       NextLineShowText(bytes)) \
    X(q_2, 71, "\"",  SpacedText, NextLineShowTextSpaced(bytes, wordSpacing, charSpacing))
// clang-format on
