// Marks a function that takes a printf format so that the compiler checks
// the arguments against it. With MinGW the program uses the C library's
// standard printf family (__USE_MINGW_ANSI_STDIO), which knows %zu and
// %lld; plain "printf" there would check against the older Microsoft formats.
#pragma once

#if defined(__MINGW32__)
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define KORVO_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
#endif
