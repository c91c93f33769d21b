/* C interface of the MP3 decoder library "mpegdll.dll".
 *
 * The library decodes one MP3 stream at a time and plays it on a thread of its own, either
 * through the sound card or into a raw PCM file. Every entry point except "LastError" records
 * an error code that "LastError" answers until the next call. Positions and lengths are in
 * milliseconds. Each loaded copy of the library has its own state; load one copy per player
 * from its own file path.
 *
 * The entry points are looked up by name; this header gives their types. */
#ifndef MENU_DECODER_MPEGDLL_H
#define MENU_DECODER_MPEGDLL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t MpegBool;

/* Error codes answered by "LastError". */
enum {
  MPEG_ERR_NONE = 0,
  MPEG_ERR_INTERNAL = 1,    /* not initialised, out of memory, decoder failure */
  MPEG_ERR_MODE = 2,        /* the call does not fit the current mode */
  MPEG_ERR_INPUT = 3,       /* missing, unreadable, damaged or non-MP3 input */
  MPEG_ERR_NONSEEKABLE = 4, /* seeking or restarting a stream that cannot */
  MPEG_ERR_OUTPUT = 5       /* unknown device code, output file not writable */
};

/* Device codes of "SetOutputDevice". */
enum {
  MPEG_DEVICE_SOUND = 0,  /* sound card; silent playing at the right pace when there is none */
  MPEG_DEVICE_PCMFILE = 2 /* raw 16-bit little-endian interleaved PCM, as fast as it decodes */
};

/* Modes answered by "GetPlayerMode". */
enum {
  MPEG_MODE_CLOSED = 0,
  MPEG_MODE_OPENED = 1, /* open, not playing (never played, stopped, or reset after the end) */
  MPEG_MODE_PLAYING = 2,
  MPEG_MODE_PAUSED = 3,
  MPEG_MODE_ENDED = 4 /* played to the end; "ResetPlayerMode" returns to MPEG_MODE_OPENED */
};

/* Move methods of the seek callback. */
enum { MPEG_SEEK_BEGIN = 0, MPEG_SEEK_CURRENT = 1, MPEG_SEEK_END = 2 };

/* Stream callbacks, used when "Open" gets the from-stream flag 1. The first argument is the
 * user data given to "Open". They are called on the caller's thread during "Open" and on the
 * playing thread while playing. */
typedef void (*MpegOpenCallback)(void* user, MpegBool* nonseekable, void** context);
typedef void (*MpegCloseCallback)(void* user, void* context);
typedef void (*MpegRestartCallback)(void* user, void* context, MpegBool* res);
typedef void (*MpegReadCallback)(void* user, void* context, void* buffer, int32_t wanted,
                                 int32_t* read, MpegBool* res);
typedef void (*MpegSeekCallback)(void* user, void* context, int32_t offset, int32_t method,
                                 int32_t* res);
typedef void (*MpegGetSizeCallback)(void* user, void* context, int32_t* res);

/* The entry points, by name. */
typedef MpegBool (*MpegInitFn)(void); /* "init" */
typedef void (*MpegDeinitFn)(void);   /* "deinit" */
typedef void (*MpegOpenFn)(const char* file_name, int32_t from_stream, MpegOpenCallback,
                           MpegCloseCallback, MpegRestartCallback, MpegReadCallback,
                           MpegSeekCallback, MpegGetSizeCallback, void* user); /* "Open" */
typedef void (*MpegPauseFn)(MpegBool resume);        /* "Pause": 0 pause, 1 go on */
typedef void (*MpegRestartFn)(void);                 /* "Restart" */
typedef void (*MpegStopFn)(void);                    /* "Stop" */
typedef void (*MpegSetPriorityFn)(int32_t priority); /* "SetPriority" */
typedef void (*MpegSetOutputDeviceFn)(int32_t code, const char* file_name); /* "SetOutputDevice" */
typedef int32_t (*MpegPlayFn)(int32_t start_ms, int32_t end_ms, MpegBool* ended); /* "Play" */
typedef void (*MpegCloseFn)(void);                                                /* "Close" */
typedef int32_t (*MpegGetCurrentPosFn)(void);       /* "GetCurrentPos" */
typedef int32_t (*MpegGetLengthFn)(void);           /* "GetLength" */
typedef MpegBool (*MpegResetPlayerModeFn)(void);    /* "ResetPlayerMode" */
typedef int32_t (*MpegLastErrorFn)(void);           /* "LastError" */
typedef int32_t (*MpegGetFrequencyFn)(void);        /* "GetFrequency": Hz */
typedef int32_t (*MpegGetBitrateFn)(void);          /* "GetBitrate": kbit/s */
typedef int32_t (*MpegGetLayerFn)(void);            /* "GetLayer": 1..3 */
typedef int32_t (*MpegGetPlayerModeFn)(void);       /* "GetPlayerMode" */
typedef int32_t (*MpegSeekFn)(int32_t position_ms); /* "Seek": 0 = done */

#ifdef __cplusplus
}
#endif

#endif
