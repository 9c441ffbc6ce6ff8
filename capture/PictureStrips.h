#pragma once

// The picture Talvoro measures on: 720 x 576, camera A in the upper strip (rows 0..212),
// camera B in the lower one (rows 213..575). One splitter camera delivers it whole; two
// cameras are composed into it.
namespace capture {

inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 576;
inline constexpr int kUpperStripHeight = 213;
inline constexpr int kLowerStripHeight = kPictureHeight - kUpperStripHeight;

} // namespace capture
