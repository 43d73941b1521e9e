/*
 * The connection layer under the probe: each platform supplies these few operations over its own
 * connection services (connection.c for Linux, win/ras.c for Windows). probe.c walks them; it
 * knows nothing of where connections come from.
 */
#ifndef DIALPROBE_CONNECTION_H
#define DIALPROBE_CONNECTION_H

#include <stddef.h>
#include <stdint.h>

/* An enumeration listing more connections than this fails. */
#define DP_MAX_CONNECTIONS 64

/* Room for "255.255.255.255" and its NUL. */
#define DP_IPV4_TEXT 16

enum dp_state {
    DP_STATE_CONNECTED,
    DP_STATE_NOT_CONNECTED,
    DP_STATE_UNREADABLE,
};

/* One probe's list of active connections, in the order they are reported. */
struct dp_listing;

/* Room for DP_MAX_CONNECTIONS connections; NULL when memory runs out. */
struct dp_listing *dp_listing_new(void);
void dp_listing_free(struct dp_listing *listing);

/* Lists the active connections. Returns how many, or -1 when the enumeration fails, which
 * includes more than DP_MAX_CONNECTIONS being active. */
int dp_enumerate(struct dp_listing *listing);

enum dp_state dp_connection_state(struct dp_listing *listing, int index);

/* Writes the connection's IPv4 address in dotted form. Returns 0, or -1 when it has none or it
 * cannot be read. */
int dp_connection_ipv4(struct dp_listing *listing, int index, char address[DP_IPV4_TEXT]);

/* The connection's entry name; valid until the listing is freed. */
const char *dp_connection_name(const struct dp_listing *listing, int index);

/* The one piece of state kept between calls: the connection to hang up. dp_remember returns 0,
 * or -1 when it could not keep the connection (nothing is remembered then). */
int dp_remember(const struct dp_listing *listing, int index);
void dp_forget(void);
int dp_have_remembered(void);

/* Asks the system to hang up the remembered connection: 0 accepted or already gone, 1 refused. */
int dp_hang_up_remembered(void);

/* The idle probe: dp_watch_begin before a probe lists the connections, dp_watch_end(found)
 * after it; dp_nothing_new is 1 when the last probe found nothing and nothing that could change
 * that has happened since, so that listing again can be left out. */
void dp_watch_begin(void);
void dp_watch_end(int found);
int dp_nothing_new(void);

/* The bytes the remembered connection has moved since it came up. 0, or -1 when nothing is
 * remembered or its counts cannot be read (both untouched then). */
int dp_remembered_bytes(uint64_t *received, uint64_t *sent);

#endif
