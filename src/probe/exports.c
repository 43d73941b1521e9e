/* The library's exported functions on Linux; everything else in it is hidden. */
#include "dialprobe.h"

#include "probe.h"

#include <stdlib.h>
#include <string.h>

struct caller_texts
{
    char **entry_name;
    char **ip_address;
};

/* Both new texts are made before either old one is let go, so a failure leaves the caller's
 * texts exactly as they were. */
static int hand_back(void *caller, const char *entry_name, const char *ip_address)
{
    struct caller_texts *texts = caller;
    char *name = strdup(entry_name);
    char *address = strdup(ip_address);
    if (!name || !address) {
        free(name);
        free(address);
        return -1;
    }
    free(*texts->entry_name);
    *texts->entry_name = name;
    free(*texts->ip_address);
    *texts->ip_address = address;
    return 0;
}

DIALPROBE_API int32_t IsConnectedToInternet(char **entryName, char **ipAddress)
{
    if (!entryName || !ipAddress)
        return 0;
    struct caller_texts texts = {entryName, ipAddress};
    return dp_probe(hand_back, &texts);
}

DIALPROBE_API int32_t CloseInternetConnection(void)
{
    return dp_close();
}

DIALPROBE_API int32_t GetConnectionByteCounts(uint64_t *received, uint64_t *sent)
{
    return dp_byte_counts(received, sent);
}
