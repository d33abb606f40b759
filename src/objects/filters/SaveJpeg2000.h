#pragma once

struct IStream;

namespace Gdiplus {
class Bitmap;
}

namespace PDF::DOM::Tools {

/// Writes `bitmap` as a lossless JP2 file; with `grey`, only its blue channel. False when anything fails.
bool SaveJPEG2000(Gdiplus::Bitmap& bitmap, ::IStream& output, bool grey);

}  // namespace PDF::DOM::Tools
