/*
 * dialprobe: asks the system whether a dial-up style connection is up and hangs it up on request.
 *
 * The program does not link this library: it loads DIALPROBE_LIBRARY with dlopen at the first
 * probe and looks the functions up by name. A library, or either of the first two functions, that
 * cannot be found reads as "no connection"; GetConnectionByteCounts, which older libraries lack,
 * is looked up on its own, and its absence reads as "no counts".
 *
 * No function is thread-safe; call them from one thread. Keep the library loaded for the
 * life of the process: it holds the remembered connection in a small allocation that unloading
 * would strand.
 */
#ifndef DIALPROBE_H
#define DIALPROBE_H

#include <stdint.h>

#ifdef _WIN32
#include <wtypes.h>
#define DIALPROBE_CALL __stdcall
#else
#define DIALPROBE_CALL
#endif

#if defined(DIALPROBE_BUILDING) && !defined(_WIN32)
#define DIALPROBE_API __attribute__((visibility("default")))
#else
#define DIALPROBE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The file name the program passes to dlopen. */
#define DIALPROBE_LIBRARY "libdialprobe.so.3"

#ifdef _WIN32
/* Windows: exported as _IsConnectedToInternet@8, _CloseInternetConnection@0 and
 * _GetConnectionByteCounts@8; the texts are
 * the caller's BSTRs, reallocated with SysReAllocString. */
DIALPROBE_API int32_t DIALPROBE_CALL IsConnectedToInternet(BSTR *entryName, BSTR *ipAddress);
#else
/*
 * Returns 1 when a connection that is up and has an IPv4 address was found, 0 otherwise.
 *
 * On 1, *entryName receives the connection's name and *ipAddress its IPv4 address in dotted
 * form, both exact UTF-8 texts, NUL-terminated, without padding. The old texts (which may be
 * NULL) are freed and replaced by new ones allocated with malloc; the caller frees them with
 * free. On 0 both pointers and the texts they point to are left exactly as they were.
 *
 * The connection found is remembered for CloseInternetConnection; a probe that finds none
 * forgets it.
 */
DIALPROBE_API int32_t DIALPROBE_CALL IsConnectedToInternet(char **entryName, char **ipAddress);
#endif

/*
 * Asks the system to hang up the connection the last successful probe found.
 * Returns 0 when nothing was remembered, when the request was accepted, or when that connection
 * had already gone; 1 when the system refused the request.
 * The request returns at once; the next probes may still see the connection for a moment.
 */
DIALPROBE_API int32_t DIALPROBE_CALL CloseInternetConnection(void);

/* Returns 1 and sets *received and *sent to the bytes the connection the last successful
 * probe found has moved since it came up; 0 when no connection is remembered or its
 * counts cannot be read (both left as they were).
 *
 * The counts never go down while they are the same connection's: a counter that went
 * backwards, or another interface carrying the remembered connection, starts them again from
 * 0, which the caller takes for a new connection. */
DIALPROBE_API int32_t DIALPROBE_CALL GetConnectionByteCounts(uint64_t *received, uint64_t *sent);

/* Pointer types for the functions as the loader looks them up. */
#ifdef _WIN32
typedef int32_t(DIALPROBE_CALL *dialprobe_probe_fn)(BSTR *, BSTR *);
#else
typedef int32_t(DIALPROBE_CALL *dialprobe_probe_fn)(char **, char **);
#endif
typedef int32_t(DIALPROBE_CALL *dialprobe_close_fn)(void);
typedef int32_t(DIALPROBE_CALL *dialprobe_bytes_fn)(uint64_t *, uint64_t *);

#ifdef __cplusplus
}
#endif

#endif /* DIALPROBE_H */
