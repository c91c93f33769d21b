/*
 * Turns an FFmpeg error code into the text av_strerror gives for it.
 */
#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace menu::media {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace menu::media
