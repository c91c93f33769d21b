#pragma once
// The video device: files that FFmpeg reads (AVI, MPEG, MP4, ...). A worker thread decodes
// ahead; pictures are converted with swscale to the size they are shown at, though never larger
// than the video's own size (the video's window stretches them), and handed to the
// user-interface thread, which shows each one when the clock reaches it, in a window of the
// display's window covering the display rectangle. The video's sound is resampled with
// swresample and played through the process's mixer. The clock is the system's steady clock,
// so a video keeps its pace with or without a sound device.
//
// Before its first play the device shows nothing: the display's own painting stays visible.

#include <QSize>
#include <memory>

#include "platform/media/AudioMixer.h"
#include "platform/media/MediaDevice.h"

namespace menu::media {

// Opens `request.path` (UTF-8) for `request.display`. Raises EMCIDeviceError when the file
// cannot be read or holds neither pictures nor sound that can be played.
std::unique_ptr<TMediaDevice> OpenVideoDevice(const MediaOpenRequest& request,
                                              AudioMixer& mixer = AudioMixer::Instance());

// The size of the last picture a video device decoded ahead; empty before the first, or for
// a device that is no video device.
QSize LastQueuedPictureSize(const TMediaDevice& device);

}  // namespace menu::media
