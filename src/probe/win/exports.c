/*
 * The library's exports on Windows, standard-call, under the decorated names of
 * dialprobe.def. The caller passes its own BSTRs; the texts go back into them with
 * SysReAllocString, byte for byte, as the program (which reads them as 8-bit text) expects.
 */
#include "../dialprobe.h"
#include "../probe.h"

#include <oleauto.h>
#include <string.h>

/*
 * One text at a time on its way to the caller. SysReAllocString counts 16-bit units up to the
 * first zero unit, so the buffer holds the longest entry name (256 bytes) and two more zero
 * bytes: a text of 256 bytes still ends inside it.
 */
static WCHAR text_buffer[129];

struct caller_texts
{
    BSTR *entry_name;
    BSTR *ip_address;
};

static int hand_one(BSTR *text, const char *source)
{
    size_t len = strlen(source);
    if (len > sizeof text_buffer - 2)
        len = sizeof text_buffer - 2;
    memset(text_buffer, 0, sizeof text_buffer);
    memcpy(text_buffer, source, len);
    return SysReAllocString(text, text_buffer) ? 0 : -1;
}

static int hand_back(void *caller, const char *entry_name, const char *ip_address)
{
    struct caller_texts *texts = caller;
    /* The address first, then the name. A name that cannot be handed back after the address
     * was leaves the new address in place; the probe then reports no connection. */
    if (hand_one(texts->ip_address, ip_address) != 0)
        return -1;
    return hand_one(texts->entry_name, entry_name);
}

int32_t __stdcall IsConnectedToInternet(BSTR *entryName, BSTR *ipAddress)
{
    if (!entryName || !ipAddress)
        return 0;
    struct caller_texts texts = {entryName, ipAddress};
    return dp_probe(hand_back, &texts);
}

int32_t __stdcall CloseInternetConnection(void)
{
    return dp_close();
}

int32_t __stdcall GetConnectionByteCounts(uint64_t *received, uint64_t *sent)
{
    return dp_byte_counts(received, sent);
}
