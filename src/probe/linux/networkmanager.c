/*
 * NetworkManager's active connections over the system bus. Listed: those of a dial-up kind
 * (gsm, cdma, pppoe, bluetooth) and those on a device NetworkManager marks metered (yes or
 * guess-yes), in the order of NetworkManager's ActiveConnections. Connected: State activated.
 * Address: the first address of the connection's IPv4 configuration.
 *
 * Every call goes without auto-start, so a probe never starts NetworkManager on a system that
 * does not run it, and within a budget for the whole probe, since the program asks every second
 * from its user-interface thread: a NetworkManager that is slow or stuck costs one probe at most
 * PROBE_BUDGET_USEC, and its connections read as absent meanwhile.
 */
#define _GNU_SOURCE
#include "listing.h"

#include <arpa/inet.h>
#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <systemd/sd-bus.h>
#include <time.h>

#define NM_SERVICE "org.freedesktop.NetworkManager"
#define NM_PATH "/org/freedesktop/NetworkManager"
#define NM_IFACE "org.freedesktop.NetworkManager"
#define NM_ACTIVE_IFACE "org.freedesktop.NetworkManager.Connection.Active"
#define NM_DEVICE_IFACE "org.freedesktop.NetworkManager.Device"
#define NM_IP4_IFACE "org.freedesktop.NetworkManager.IP4Config"
#define PROPERTIES_IFACE "org.freedesktop.DBus.Properties"

#define NM_ACTIVE_STATE_ACTIVATED 2
#define NM_METERED_YES 1
#define NM_METERED_GUESS_YES 3

/* All of NetworkManager's answers in one probe; the tick that asks must not hold the window
 * for much more than a quarter of a second. */
#define PROBE_BUDGET_USEC (200 * 1000)
/* The hang-up: NetworkManager answers at once when it works; one that does not answer in time
 * is reported as refusing. */
#define HANG_UP_TIMEOUT_USEC (500 * 1000)

/* An active connection rarely has more than one device; more are not looked at. */
#define MAX_DEVICES 8

static const char *const dialup_types[] = {"gsm", "cdma", "pppoe", "bluetooth"};

static uint64_t now_usec(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000000u + (uint64_t)ts.tv_nsec / 1000u;
}

/* What is left of the probe's budget, starting it at the first call; 0 once it is spent. */
static uint64_t budget_left(struct dp_listing *listing)
{
    uint64_t now = now_usec();
    if (listing->nm_deadline == 0)
        listing->nm_deadline = now + PROBE_BUDGET_USEC;
    return listing->nm_deadline > now ? listing->nm_deadline - now : 0;
}

/* A method call to NetworkManager that waits at most timeout microseconds; error, when given,
 * receives the failure's name. */
static int call(sd_bus *bus, const char *path, const char *iface, const char *member,
                uint64_t timeout, sd_bus_message **reply, sd_bus_error *error,
                const char *types, ...)
{
    if (timeout == 0)
        return -ETIMEDOUT;
    sd_bus_message *m = NULL;
    sd_bus_error own_error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &m, NM_SERVICE, path, iface, member);
    if (r >= 0)
        r = sd_bus_message_set_auto_start(m, 0);
    if (r >= 0) {
        va_list ap;
        va_start(ap, types);
        r = sd_bus_message_appendv(m, types, ap);
        va_end(ap);
    }
    if (r >= 0)
        r = sd_bus_call(bus, m, timeout, error ? error : &own_error, reply);
    sd_bus_error_free(&own_error);
    sd_bus_message_unref(m);
    return r;
}

static int get_property(struct dp_listing *listing, sd_bus *bus, const char *path,
                        const char *iface, const char *name, const char *signature,
                        sd_bus_message **reply)
{
    int r = call(bus, path, PROPERTIES_IFACE, "Get", budget_left(listing), reply, NULL, "ss",
                 iface, name);
    if (r < 0)
        return r;
    r = sd_bus_message_enter_container(*reply, 'v', signature);
    if (r <= 0) {
        *reply = sd_bus_message_unref(*reply);
        return -1;
    }
    return 0;
}

static sd_bus *system_bus(struct dp_listing *listing)
{
    if (!listing->bus && sd_bus_open_system(&listing->bus) < 0)
        listing->bus = NULL;
    return listing->bus;
}

static int device_metered(struct dp_listing *listing, sd_bus *bus, const char *device)
{
    sd_bus_message *reply = NULL;
    uint32_t metered = 0;
    if (get_property(listing, bus, device, NM_DEVICE_IFACE, "Metered", "u", &reply) == 0 &&
        sd_bus_message_read(reply, "u", &metered) < 0)
        metered = 0;
    sd_bus_message_unref(reply);
    return metered == NM_METERED_YES || metered == NM_METERED_GUESS_YES;
}

struct active_props {
    const char *id;
    const char *type;
    const char *ip4_config;
    int state;
    const char *devices[MAX_DEVICES];
    int device_count;
};

/* Reads the entries of an a{sv} of Connection.Active properties. The texts stay owned by the
 * message. */
static int read_active_props(sd_bus_message *reply, struct active_props *p)
{
    memset(p, 0, sizeof *p);
    p->state = -1;
    int r = sd_bus_message_enter_container(reply, 'a', "{sv}");
    if (r <= 0)
        return -1;
    while ((r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
        const char *key = NULL;
        const char *contents = NULL;
        char type = 0;
        if (sd_bus_message_read(reply, "s", &key) < 0 ||
            sd_bus_message_peek_type(reply, &type, &contents) <= 0 || type != 'v')
            return -1;
        if (strcmp(key, "Id") == 0 && strcmp(contents, "s") == 0) {
            r = sd_bus_message_read(reply, "v", "s", &p->id);
        } else if (strcmp(key, "Type") == 0 && strcmp(contents, "s") == 0) {
            r = sd_bus_message_read(reply, "v", "s", &p->type);
        } else if (strcmp(key, "Ip4Config") == 0 && strcmp(contents, "o") == 0) {
            r = sd_bus_message_read(reply, "v", "o", &p->ip4_config);
        } else if (strcmp(key, "State") == 0 && strcmp(contents, "u") == 0) {
            uint32_t state = 0;
            r = sd_bus_message_read(reply, "v", "u", &state);
            p->state = state > 1000 ? 1000 : (int)state;
        } else if (strcmp(key, "Devices") == 0 && strcmp(contents, "ao") == 0) {
            r = sd_bus_message_enter_container(reply, 'v', "ao");
            if (r > 0)
                r = sd_bus_message_enter_container(reply, 'a', "o");
            const char *device = NULL;
            while (r > 0 && (r = sd_bus_message_read(reply, "o", &device)) > 0)
                if (p->device_count < MAX_DEVICES)
                    p->devices[p->device_count++] = device;
            if (r >= 0)
                r = sd_bus_message_exit_container(reply);
            if (r >= 0)
                r = sd_bus_message_exit_container(reply);
        } else {
            r = sd_bus_message_skip(reply, "v");
        }
        if (r < 0 || sd_bus_message_exit_container(reply) < 0)
            return -1;
    }
    if (r < 0)
        return -1;
    return sd_bus_message_exit_container(reply) < 0 ? -1 : 0;
}

static int listed_kind(struct dp_listing *listing, sd_bus *bus, const struct active_props *p)
{
    for (size_t i = 0; p->type && i < sizeof dialup_types / sizeof *dialup_types; i++)
        if (strcmp(p->type, dialup_types[i]) == 0)
            return 1;
    for (int i = 0; i < p->device_count; i++)
        if (device_metered(listing, bus, p->devices[i]))
            return 1;
    return 0;
}

/* Adds one active connection if it is of a listed kind. 0, or -1 when the listing is full. */
static int add_active(struct dp_listing *listing, sd_bus *bus, const char *path)
{
    sd_bus_message *reply = NULL;
    struct active_props p;
    int result = 0;
    if (call(bus, path, PROPERTIES_IFACE, "GetAll", budget_left(listing), &reply, NULL, "s",
             NM_ACTIVE_IFACE) < 0 ||
        read_active_props(reply, &p) != 0 || !p.id || !listed_kind(listing, bus, &p))
        goto done; /* gone meanwhile, or not one of ours */

    struct dp_connection *c = dp_listing_append(listing);
    if (!c) {
        result = -1;
        goto done;
    }
    c->source = DP_SOURCE_NETWORKMANAGER;
    c->nm_state = p.state;
    c->name = strdup(p.id);
    c->object_path = strdup(path);
    c->ip4_config = p.ip4_config ? strdup(p.ip4_config) : NULL;
    if (!c->name || !c->object_path || (p.ip4_config && !c->ip4_config)) {
        /* Out of memory: keep the record, but it can never qualify. */
        free(c->ip4_config);
        c->ip4_config = NULL;
    }
done:
    sd_bus_message_unref(reply);
    return result;
}

int dp_nm_enumerate(struct dp_listing *listing)
{
    sd_bus *bus = system_bus(listing);
    sd_bus_message *reply = NULL;
    if (!bus ||
        get_property(listing, bus, NM_PATH, NM_IFACE, "ActiveConnections", "ao", &reply) != 0)
        return 0; /* no system bus, or no NetworkManager on it */

    int result = 0;
    const char *path = NULL;
    int r = sd_bus_message_enter_container(reply, 'a', "o");
    while (r > 0 && result == 0 && (r = sd_bus_message_read(reply, "o", &path)) > 0)
        result = add_active(listing, bus, path);
    sd_bus_message_unref(reply);
    return result;
}

enum dp_state dp_nm_state(struct dp_listing *listing, const struct dp_connection *c)
{
    (void)listing;
    if (c->nm_state < 0)
        return DP_STATE_UNREADABLE;
    return c->nm_state == NM_ACTIVE_STATE_ACTIVATED ? DP_STATE_CONNECTED
                                                    : DP_STATE_NOT_CONNECTED;
}

int dp_nm_ipv4(struct dp_listing *listing, const struct dp_connection *c,
               char address[DP_IPV4_TEXT])
{
    if (!c->name || !c->ip4_config || strcmp(c->ip4_config, "/") == 0)
        return -1;
    sd_bus *bus = system_bus(listing);
    sd_bus_message *reply = NULL;
    if (!bus || get_property(listing, bus, c->ip4_config, NM_IP4_IFACE, "AddressData", "aa{sv}",
                             &reply) != 0)
        return -1;

    int result = -1;
    /* The first address is the connection's own. */
    if (sd_bus_message_enter_container(reply, 'a', "a{sv}") > 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sv}") > 0) {
        int r;
        while (result != 0 && (r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
            const char *key = NULL;
            const char *text = NULL;
            const char *contents = NULL;
            char type = 0;
            if (sd_bus_message_read(reply, "s", &key) < 0 ||
                sd_bus_message_peek_type(reply, &type, &contents) <= 0)
                break;
            if (strcmp(key, "address") == 0 && strcmp(contents, "s") == 0) {
                struct in_addr in;
                if (sd_bus_message_read(reply, "v", "s", &text) > 0 &&
                    inet_pton(AF_INET, text, &in) == 1 &&
                    inet_ntop(AF_INET, &in, address, DP_IPV4_TEXT))
                    result = 0;
                break;
            }
            if (sd_bus_message_skip(reply, "v") < 0 || sd_bus_message_exit_container(reply) < 0)
                break;
        }
    }
    sd_bus_message_unref(reply);
    return result;
}

int dp_nm_deactivate(const char *active_connection)
{
    sd_bus *bus = NULL;
    if (sd_bus_open_system(&bus) < 0)
        return 1;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = call(bus, NM_PATH, NM_IFACE, "DeactivateConnection", HANG_UP_TIMEOUT_USEC, NULL,
                 &error, "o", active_connection);
    /* Already down (NetworkManager or the user ended it meanwhile): nothing left to refuse. */
    int gone = r < 0 && sd_bus_error_has_name(&error, NM_IFACE ".ConnectionNotActive");
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return r >= 0 || gone ? 0 : 1;
}
