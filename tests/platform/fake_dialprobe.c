/* A stand-in probe library for the loader's tests: FAKE_PROBE_ENTRY set in the environment is a
   connection of that name with the address 192.0.2.7; FAKE_PROBE_HANGUP is what a hang-up
   returns; FAKE_PROBE_BYTES ("<received> <sent>") are its byte counts, none when unset. Built
   with FAKE_PROBE_OLD, it is a library from before the byte counts: it lacks their export. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int hand_back(char **text, const char *value)
{
    size_t n = strlen(value) + 1;
    char *p = realloc(*text, n);
    if (!p)
        return 0;
    memcpy(p, value, n);
    *text = p;
    return 1;
}

__attribute__((visibility("default"))) int32_t IsConnectedToInternet(char **entry, char **address)
{
    const char *name = getenv("FAKE_PROBE_ENTRY");
    if (!name)
        return 0;
    return hand_back(address, "192.0.2.7") && hand_back(entry, name);
}

__attribute__((visibility("default"))) int32_t CloseInternetConnection(void)
{
    const char *answer = getenv("FAKE_PROBE_HANGUP");
    return answer ? atoi(answer) : 0;
}

#ifndef FAKE_PROBE_OLD
__attribute__((visibility("default"))) int32_t GetConnectionByteCounts(uint64_t *received,
                                                                       uint64_t *sent)
{
    const char *counts = getenv("FAKE_PROBE_BYTES");
    uint64_t in = 0, out = 0;
    if (!counts || sscanf(counts, "%" SCNu64 " %" SCNu64, &in, &out) != 2)
        return 0;
    *received = in;
    *sent = out;
    return 1;
}
#endif
