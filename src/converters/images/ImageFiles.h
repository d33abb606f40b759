#pragma once

#include <memory>

#include "platform/GdiPlus.h"

/// The image files that GDI+ does not read, and the two it cannot write, for the images converter.
namespace PDF::Converters {

/// Each reader takes the stream whole from its start and gives a new bitmap, or null when the data cannot be
/// read. None of them throws to its caller.
/// Whether the stream, read from its start, is a PNG file that does not hold together (DOM::Tools::IsSoundPng).
bool IsDamagedPng(IStream& stream);

std::unique_ptr<Gdiplus::Bitmap> ReadTGA(IStream& stream);
std::unique_ptr<Gdiplus::Bitmap> ReadPCX(IStream& stream);
std::unique_ptr<Gdiplus::Bitmap> ReadPhotoCD(IStream& stream);
/// The first page of a JBIG2 file without global segments, as a 1-bit bitmap whose 1 is black.
std::unique_ptr<Gdiplus::Bitmap> ReadJBIG2(IStream& stream);
/// A JP2 file or code stream as 24-bit RGB: three like components give red, green and blue, else the first
/// one is grey. Samples of every precision are scaled to 0..255.
std::unique_ptr<Gdiplus::Bitmap> ReadJPEG2000(IStream& stream);
/// A JPEG XR file of 24-bit RGB, 32-bit RGB or 32-bit ARGB, premultiplied or not, with its resolution.
std::unique_ptr<Gdiplus::Bitmap> ReadJPEGXR(IStream& stream);

/// A 32-bit uncompressed TGA file of `image`. False when the image cannot be read, does not fit the format's
/// 16-bit sides, or the stream refuses the bytes.
bool WriteTGA(Gdiplus::Image& image, IStream& output);
/// A lossless JPEG XR file of `image`, with alpha when the image has it, and its resolution.
bool WriteJPEGXR(Gdiplus::Image& image, IStream& output);

}  // namespace PDF::Converters
