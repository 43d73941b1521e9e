/*
 * The Linux connection layer: NetworkManager's connections first, then pppd's links, each
 * source in its own order (see docs/probe.md).
 */
#include "listing.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>

/* The connection the last successful probe found. NetworkManager's source keeps its own state
 * (networkmanager.c); nothing else outlives a call. */
static struct
{
    enum dp_source source;
    char *key; /* NetworkManager: active connection object; pppd: pid file name */
    pid_t pid;
} remembered;

struct dp_listing *dp_listing_new(void)
{
    return calloc(1, sizeof(struct dp_listing));
}

void dp_listing_free(struct dp_listing *listing)
{
    if (!listing)
        return;
    for (int i = 0; i < listing->count; i++) {
        struct dp_connection *c = &listing->connections[i];
        free(c->name);
        free(c->object_path);
        free(c->pid_file);
    }
    if (listing->interfaces)
        freeifaddrs(listing->interfaces);
    free(listing);
}

struct dp_connection *dp_listing_append(struct dp_listing *listing)
{
    if (listing->count >= DP_MAX_CONNECTIONS)
        return NULL;
    struct dp_connection *c = &listing->connections[listing->count++];
    memset(c, 0, sizeof *c);
    return c;
}

const struct ifaddrs *dp_interfaces(struct dp_listing *listing)
{
    if (listing->interfaces_read == 0)
        listing->interfaces_read = getifaddrs(&listing->interfaces) == 0 ? 1 : -1;
    return listing->interfaces_read == 1 ? listing->interfaces : NULL;
}

int dp_interface_ipv4(struct dp_listing *listing, const char *ifname, char address[DP_IPV4_TEXT])
{
    int present = 0;
    for (const struct ifaddrs *i = dp_interfaces(listing); i; i = i->ifa_next) {
        if (strcmp(i->ifa_name, ifname) != 0)
            continue;
        present = 1;
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        /* The kernel lists an interface's primary addresses before its secondary ones, so the
         * first is its own primary address; on a point-to-point link the local end, never the
         * peer's. */
        const struct sockaddr_in *sin = (const struct sockaddr_in *)(const void *)i->ifa_addr;
        return inet_ntop(AF_INET, &sin->sin_addr, address, DP_IPV4_TEXT) ? 0 : -1;
    }
    return present ? -1 : -2;
}

int dp_enumerate(struct dp_listing *listing)
{
    if (dp_nm_enumerate(listing) != 0 || dp_pppd_enumerate(listing) != 0)
        return -1;
    return listing->count;
}

enum dp_state dp_connection_state(struct dp_listing *listing, int index)
{
    const struct dp_connection *c = &listing->connections[index];
    return c->source == DP_SOURCE_NETWORKMANAGER ? dp_nm_state(listing, c)
                                                 : dp_pppd_state(listing, c);
}

int dp_connection_ipv4(struct dp_listing *listing, int index, char address[DP_IPV4_TEXT])
{
    const struct dp_connection *c = &listing->connections[index];
    return c->source == DP_SOURCE_NETWORKMANAGER ? dp_nm_ipv4(listing, c, address)
                                                 : dp_pppd_ipv4(listing, c, address);
}

const char *dp_connection_name(const struct dp_listing *listing, int index)
{
    return listing->connections[index].name;
}

int dp_remember(const struct dp_listing *listing, int index)
{
    const struct dp_connection *c = &listing->connections[index];
    char *key = strdup(c->source == DP_SOURCE_NETWORKMANAGER ? c->object_path : c->pid_file);
    dp_forget();
    if (!key)
        return -1;
    remembered.source = c->source;
    remembered.key = key;
    remembered.pid = c->pid;
    return 0;
}

void dp_forget(void)
{
    free(remembered.key);
    remembered.key = NULL;
    remembered.pid = 0;
}

int dp_have_remembered(void)
{
    return remembered.key != NULL;
}

const char *dp_remembered_key(enum dp_source source)
{
    return remembered.key && remembered.source == source ? remembered.key : NULL;
}

int dp_hang_up_remembered(void)
{
    return remembered.source == DP_SOURCE_NETWORKMANAGER
               ? dp_nm_deactivate(remembered.key)
               : dp_pppd_terminate(remembered.key, remembered.pid);
}
