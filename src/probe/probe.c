#include "probe.h"

#include "connection.h"

int32_t dp_probe(dp_hand_back_fn hand_back, void *caller)
{
    /* Nothing connected at the last probe and no news since: still nothing. */
    if (dp_nothing_new())
        return 0;
    struct dp_listing *listing = dp_listing_new();
    if (!listing)
        return 0; /* nothing was asked: the remembered connection stays */
    dp_watch_begin();

    int found = 0;
    int count = dp_enumerate(listing);
    for (int i = 0; i < count && !found; i++) {
        /* A state that cannot be read does not disqualify: the address decides. */
        if (dp_connection_state(listing, i) == DP_STATE_NOT_CONNECTED)
            continue;
        char address[DP_IPV4_TEXT];
        if (dp_connection_ipv4(listing, i, address) != 0)
            continue;
        /* The first connection that qualifies is the answer, whether or not handing it back
         * works; a later one is never reported in its place. */
        if (dp_remember(listing, i) != 0)
            break;
        if (hand_back(caller, dp_connection_name(listing, i), address) != 0)
            break;
        found = 1;
    }
    if (!found)
        dp_forget();
    dp_listing_free(listing);
    dp_watch_end(found);
    return found;
}

int32_t dp_close(void)
{
    if (!dp_have_remembered())
        return 0;
    return dp_hang_up_remembered() == 0 ? 0 : 1;
}

int32_t dp_byte_counts(uint64_t *received, uint64_t *sent)
{
    if (!received || !sent || !dp_have_remembered())
        return 0;
    uint64_t in = 0, out = 0;
    if (dp_remembered_bytes(&in, &out) != 0)
        return 0;
    *received = in;
    *sent = out;
    return 1;
}
