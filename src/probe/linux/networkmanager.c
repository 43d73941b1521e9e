/*
 * NetworkManager's active connections over the system bus. Listed: those of a dial-up kind
 * (gsm, cdma, pppoe, bluetooth) and those on a device NetworkManager marks metered (yes or
 * guess-yes). Connected: State activated. Address: the primary IPv4 address the kernel holds
 * for the connection's interface (Device.IpInterface).
 *
 * Order: the connection the last probe found comes first while it is still active, then the
 * others in the order this library first saw them activating, oldest first. NetworkManager
 * lists ActiveConnections newest first and publishes no start time, so its own order would let
 * a second connection coming up displace the one being timed.
 *
 * One bus connection is kept for the life of the library (and opened again when it drops), and
 * with it what NetworkManager last said: the signals NetworkManager sends when any of the
 * properties read here change mark that state stale, so a probe with nothing changed asks
 * NetworkManager nothing. The interface's address is the kernel's and is read on every probe.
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

/* One listed active connection as NetworkManager last described it. */
struct nm_active {
    char *path;
    char *id;
    int state; /* -1 when it could not be read */
    int has_ip4;
    char ifname[IF_NAMESIZE];
    char listed_address[DP_IPV4_TEXT];
    unsigned long long seen; /* when this library first saw it: smaller is older */
};

/* What outlives a probe. */
static struct {
    sd_bus *bus;
    /* The signal subscriptions NetworkManager's answer confirmed; the kept state is trusted
     * only once all of them are in place, and never after one was refused. */
    int watches_confirmed;
    int watch_refused;
    /* The kept state matches NetworkManager's: read completely, no change signalled since. */
    int fresh;
    /* More listed connections than a listing holds: the enumeration fails. */
    int overflow;
    int count;
    struct nm_active active[DP_MAX_CONNECTIONS];
    unsigned long long next_seen;
} nm;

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

/* ---- Signals: which changes make the kept state stale ---------------------------------- */

/* The properties read from each interface; a change of any other leaves the state fresh. */
static const char *const manager_keys[] = {"ActiveConnections", NULL};
static const char *const active_keys[] = {"Id", "Type", "State", "Ip4Config", "Devices", NULL};
static const char *const device_keys[] = {"Metered", "IpInterface", NULL};
static const char *const ip4_keys[] = {"AddressData", NULL};

static int listed_key(const char *key, const char *const *keys)
{
    for (; *keys; keys++)
        if (strcmp(key, *keys) == 0)
            return 1;
    return 0;
}

/* PropertiesChanged (sa{sv}as): 1 when one of keys changed or was invalidated, or when the
 * message cannot be read. */
static int changes_any(sd_bus_message *m, const char *const *keys)
{
    const char *iface = NULL;
    const char *key = NULL;
    if (sd_bus_message_read(m, "s", &iface) < 0 ||
        sd_bus_message_enter_container(m, 'a', "{sv}") < 0)
        return 1;
    int r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        if (sd_bus_message_read(m, "s", &key) < 0)
            return 1;
        if (listed_key(key, keys))
            return 1;
        if (sd_bus_message_skip(m, "v") < 0 || sd_bus_message_exit_container(m) < 0)
            return 1;
    }
    if (r < 0 || sd_bus_message_exit_container(m) < 0 ||
        sd_bus_message_enter_container(m, 'a', "s") < 0)
        return 1;
    while ((r = sd_bus_message_read(m, "s", &key)) > 0)
        if (listed_key(key, keys))
            return 1;
    return r < 0;
}

static int on_change(sd_bus_message *m, void *keys, sd_bus_error *error)
{
    (void)error;
    if (!keys || changes_any(m, keys))
        nm.fresh = 0;
    return 0;
}

static int on_watch_installed(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    (void)userdata;
    (void)error;
    if (sd_bus_message_is_method_error(m, NULL))
        nm.watch_refused = 1;
    else
        nm.watches_confirmed++;
    return 0;
}

#define CHANGED_RULE(path_kind, path, iface)                                                    \
    "type='signal',sender='" NM_SERVICE "',interface='" PROPERTIES_IFACE                        \
    "',member='PropertiesChanged'," path_kind "='" path "',arg0='" iface "'"

static const struct watch {
    const char *rule;
    const char *const *keys; /* NULL: every such signal makes the state stale */
} watches[] = {
    /* NetworkManager started, ended or restarted. */
    {"type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
     "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" NM_SERVICE "'",
     NULL},
    {CHANGED_RULE("path", NM_PATH, NM_IFACE), manager_keys},
    {CHANGED_RULE("path_namespace", NM_PATH "/ActiveConnection", NM_ACTIVE_IFACE), active_keys},
    {"type='signal',sender='" NM_SERVICE "',interface='" NM_ACTIVE_IFACE "',member='StateChanged'",
     NULL},
    {CHANGED_RULE("path_namespace", NM_PATH "/Devices", NM_DEVICE_IFACE), device_keys},
    {CHANGED_RULE("path_namespace", NM_PATH "/IP4Config", NM_IP4_IFACE), ip4_keys},
};
#define WATCH_COUNT ((int)(sizeof watches / sizeof *watches))

/* ---- The kept bus connection ------------------------------------------------------------ */

static void forget_state(void)
{
    for (int i = 0; i < nm.count; i++) {
        free(nm.active[i].path);
        free(nm.active[i].id);
    }
    nm.count = 0;
    nm.overflow = 0;
    nm.fresh = 0;
}

static void drop_bus(void)
{
    if (nm.bus)
        sd_bus_flush_close_unref(nm.bus);
    nm.bus = NULL;
    nm.fresh = 0;
}

/* The subscriptions are asked for without waiting: the bus applies them before it routes the
 * reads that follow on the same connection, so no change after them goes unseen. Their
 * answers arrive with a later probe's dispatch. */
static sd_bus *open_bus(void)
{
    sd_bus *bus = NULL;
    if (sd_bus_open_system(&bus) < 0)
        return NULL;
    nm.watches_confirmed = 0;
    nm.watch_refused = 0;
    for (int i = 0; i < WATCH_COUNT; i++) {
        if (sd_bus_add_match_async(bus, NULL, watches[i].rule, on_change,
                                   on_watch_installed, (void *)watches[i].keys) < 0) {
            nm.watch_refused = 1; /* the state is read afresh on every probe then */
            break;
        }
    }
    return bus;
}

/* The kept connection with every signal that arrived since the last probe dispatched; a
 * connection that dropped is opened again. NULL when there is no system bus. */
static sd_bus *kept_bus(void)
{
    if (nm.bus) {
        int r;
        while ((r = sd_bus_process(nm.bus, NULL)) > 0)
            ;
        if (r < 0 || sd_bus_is_open(nm.bus) <= 0)
            drop_bus();
    }
    if (!nm.bus)
        nm.bus = open_bus();
    return nm.bus;
}

static int state_trusted(void)
{
    return nm.fresh && !nm.watch_refused && nm.watches_confirmed == WATCH_COUNT;
}

/* ---- Reading NetworkManager's state ----------------------------------------------------- */

/* A method call to NetworkManager that waits at most timeout microseconds; error receives the
 * failure's name. */
static int callv(sd_bus *bus, const char *path, const char *iface, const char *member,
                 uint64_t timeout, sd_bus_message **reply, sd_bus_error *error,
                 const char *types, va_list ap)
{
    if (timeout == 0)
        return -ETIMEDOUT;
    sd_bus_message *m = NULL;
    int r = sd_bus_message_new_method_call(bus, &m, NM_SERVICE, path, iface, member);
    if (r >= 0)
        r = sd_bus_message_set_auto_start(m, 0);
    if (r >= 0)
        r = sd_bus_message_appendv(m, types, ap);
    if (r >= 0)
        r = sd_bus_call(bus, m, timeout, error, reply);
    sd_bus_message_unref(m);
    return r;
}

static int call(sd_bus *bus, const char *path, const char *iface, const char *member,
                uint64_t timeout, sd_bus_message **reply, sd_bus_error *error,
                const char *types, ...)
{
    va_list ap;
    va_start(ap, types);
    int r = callv(bus, path, iface, member, timeout, reply, error, types, ap);
    va_end(ap);
    return r;
}

/* How one read ended: read, answered with an error (the object or property is not there), or
 * not answered (time-out, lost connection, no memory). */
enum read_result {
    READ_OK,
    READ_ABSENT,
    READ_FAILED,
};

/* A Properties call on the kept bus within what is left of the probe's budget;
 * *service_missing, when given, is set when nobody owns NetworkManager's name. */
static enum read_result read_call(struct dp_listing *listing, int *service_missing,
                                  const char *path, const char *member, sd_bus_message **reply,
                                  const char *types, ...)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    va_list ap;
    va_start(ap, types);
    int r = callv(nm.bus, path, PROPERTIES_IFACE, member, budget_left(listing), reply, &error,
                  types, ap);
    va_end(ap);
    enum read_result result = r >= 0                       ? READ_OK
                              : sd_bus_error_is_set(&error) ? READ_ABSENT
                                                            : READ_FAILED;
    if (result == READ_ABSENT && service_missing &&
        (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
         sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER)))
        *service_missing = 1;
    sd_bus_error_free(&error);
    return result;
}

/* What one read of a connection's or a device's properties gave. */
struct active_props {
    const char *id;
    const char *type;
    const char *ip4_config;
    int state;
    const char *devices[MAX_DEVICES];
    int device_count;
};

struct device_props {
    uint32_t metered;
    const char *ip_interface;
};

/* Reads a variant's text of the type given into *text when the variant holds that type; skips
 * it otherwise. */
static int read_variant_text(sd_bus_message *m, const char *contents, char type,
                             const char **text)
{
    const char want[2] = {type, '\0'};
    if (strcmp(contents, want) == 0)
        return sd_bus_message_read(m, "v", want, text);
    return sd_bus_message_skip(m, "v");
}

static int read_devices(sd_bus_message *m, const char *contents, struct active_props *p)
{
    if (strcmp(contents, "ao") != 0)
        return sd_bus_message_skip(m, "v");
    int r = sd_bus_message_enter_container(m, 'v', "ao");
    if (r > 0)
        r = sd_bus_message_enter_container(m, 'a', "o");
    const char *device = NULL;
    while (r > 0 && (r = sd_bus_message_read(m, "o", &device)) > 0)
        if (p->device_count < MAX_DEVICES)
            p->devices[p->device_count++] = device;
    if (r >= 0)
        r = sd_bus_message_exit_container(m);
    if (r >= 0)
        r = sd_bus_message_exit_container(m);
    return r;
}

/* Walks an a{sv} of properties, handing each entry to read_entry, which reads or skips its
 * variant. The texts stay owned by the message. */
typedef int (*entry_reader)(sd_bus_message *m, const char *key, const char *contents,
                            void *props);

static int read_props(sd_bus_message *m, entry_reader read_entry, void *props)
{
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r <= 0)
        return -1;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char *key = NULL;
        const char *contents = NULL;
        char type = 0;
        if (sd_bus_message_read(m, "s", &key) < 0 ||
            sd_bus_message_peek_type(m, &type, &contents) <= 0 || type != 'v')
            return -1;
        if (read_entry(m, key, contents, props) < 0 || sd_bus_message_exit_container(m) < 0)
            return -1;
    }
    if (r < 0)
        return -1;
    return sd_bus_message_exit_container(m) < 0 ? -1 : 0;
}

static int active_entry(sd_bus_message *m, const char *key, const char *contents, void *props)
{
    struct active_props *p = props;
    if (strcmp(key, "Id") == 0)
        return read_variant_text(m, contents, 's', &p->id);
    if (strcmp(key, "Type") == 0)
        return read_variant_text(m, contents, 's', &p->type);
    if (strcmp(key, "Ip4Config") == 0)
        return read_variant_text(m, contents, 'o', &p->ip4_config);
    if (strcmp(key, "Devices") == 0)
        return read_devices(m, contents, p);
    if (strcmp(key, "State") == 0 && strcmp(contents, "u") == 0) {
        uint32_t state = 0;
        int r = sd_bus_message_read(m, "v", "u", &state);
        p->state = state > 1000 ? 1000 : (int)state;
        return r;
    }
    return sd_bus_message_skip(m, "v");
}

static int device_entry(sd_bus_message *m, const char *key, const char *contents, void *props)
{
    struct device_props *p = props;
    if (strcmp(key, "IpInterface") == 0)
        return read_variant_text(m, contents, 's', &p->ip_interface);
    if (strcmp(key, "Metered") == 0 && strcmp(contents, "u") == 0)
        return sd_bus_message_read(m, "v", "u", &p->metered);
    return sd_bus_message_skip(m, "v");
}

static enum read_result get_all(struct dp_listing *listing, const char *path, const char *iface,
                                sd_bus_message **reply)
{
    return read_call(listing, NULL, path, "GetAll", reply, "s", iface);
}

/* The first address NetworkManager lists in the IPv4 configuration: not necessarily the
 * connection's primary one (NetworkManager 1.42 lists them in reverse of the profile's order),
 * so it serves only where the kernel's view of the interface is not at hand. */
static enum read_result read_listed_address(struct dp_listing *listing, const char *ip4_config,
                                            char address[DP_IPV4_TEXT])
{
    sd_bus_message *reply = NULL;
    enum read_result result =
        read_call(listing, NULL, ip4_config, "Get", &reply, "ss", NM_IP4_IFACE, "AddressData");
    if (result != READ_OK)
        return result;
    if (sd_bus_message_enter_container(reply, 'v', "aa{sv}") > 0 &&
        sd_bus_message_enter_container(reply, 'a', "a{sv}") > 0 &&
        sd_bus_message_enter_container(reply, 'a', "{sv}") > 0) {
        int r;
        while ((r = sd_bus_message_enter_container(reply, 'e', "sv")) > 0) {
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
                    inet_pton(AF_INET, text, &in) == 1)
                    inet_ntop(AF_INET, &in, address, DP_IPV4_TEXT);
                break;
            }
            if (sd_bus_message_skip(reply, "v") < 0 || sd_bus_message_exit_container(reply) < 0)
                break;
        }
    }
    sd_bus_message_unref(reply);
    return READ_OK;
}

static int dialup_type(const char *type)
{
    for (size_t i = 0; type && i < sizeof dialup_types / sizeof *dialup_types; i++)
        if (strcmp(type, dialup_types[i]) == 0)
            return 1;
    return 0;
}

static const struct nm_active *kept_entry(const char *path)
{
    for (int i = 0; i < nm.count; i++)
        if (strcmp(nm.active[i].path, path) == 0)
            return &nm.active[i];
    return NULL;
}

/* The number NetworkManager gives an active connection's object: they are made in the order of
 * activation. Connections first seen by the same probe are ordered by it. */
static unsigned long long path_number(const char *path)
{
    const char *slash = strrchr(path, '/');
    char *end = NULL;
    unsigned long long n = slash ? strtoull(slash + 1, &end, 10) : 0;
    return end && *end == '\0' ? n : ~0ULL;
}

struct found {
    struct nm_active entry;
    unsigned long long number;
};

/* Describes one active connection into *out when it is of a listed kind. */
static enum read_result read_active(struct dp_listing *listing, const char *path,
                                    struct nm_active *out, int *listed)
{
    sd_bus_message *reply = NULL;
    struct active_props p;
    memset(&p, 0, sizeof p);
    p.state = -1;
    *listed = 0;
    enum read_result result = get_all(listing, path, NM_ACTIVE_IFACE, &reply);
    if (result != READ_OK || read_props(reply, active_entry, &p) != 0 || !p.id) {
        sd_bus_message_unref(reply);
        return result == READ_FAILED ? READ_FAILED : READ_ABSENT; /* gone meanwhile */
    }

    int metered = dialup_type(p.type);
    char ifname[IF_NAMESIZE] = "";
    for (int i = 0; i < p.device_count; i++) {
        sd_bus_message *device = NULL;
        struct device_props d = {0, NULL};
        enum read_result r = get_all(listing, p.devices[i], NM_DEVICE_IFACE, &device);
        if (r == READ_OK && read_props(device, device_entry, &d) == 0) {
            if (d.metered == NM_METERED_YES || d.metered == NM_METERED_GUESS_YES)
                metered = 1;
            if (!ifname[0] && d.ip_interface && strlen(d.ip_interface) < IF_NAMESIZE)
                strcpy(ifname, d.ip_interface);
        }
        sd_bus_message_unref(device);
        if (r == READ_FAILED) {
            sd_bus_message_unref(reply);
            return READ_FAILED;
        }
    }
    if (!metered) {
        sd_bus_message_unref(reply);
        return READ_OK; /* not one of ours */
    }

    memset(out, 0, sizeof *out);
    out->state = p.state;
    out->has_ip4 = p.ip4_config && strcmp(p.ip4_config, "/") != 0;
    memcpy(out->ifname, ifname, sizeof ifname);
    /* Only when the kernel cannot be asked about the interface (none named, or one outside
     * this network namespace) does NetworkManager's own list give the address. */
    result = READ_OK;
    if (out->has_ip4 && (!ifname[0] || if_nametoindex(ifname) == 0))
        result = read_listed_address(listing, p.ip4_config, out->listed_address);
    out->path = strdup(path);
    out->id = strdup(p.id);
    sd_bus_message_unref(reply);
    if (!out->path || !out->id) {
        free(out->path);
        free(out->id);
        return READ_FAILED;
    }
    *listed = 1;
    return result;
}

static int older(const void *a, const void *b)
{
    const struct found *x = a, *y = b;
    if (x->entry.seen != y->entry.seen)
        return x->entry.seen < y->entry.seen ? -1 : 1;
    if (x->number != y->number)
        return x->number < y->number ? -1 : 1;
    return strcmp(x->entry.path, y->entry.path);
}

/*
 * Reads NetworkManager's active connections into the kept state. 0 when the state is now
 * NetworkManager's (which includes "no NetworkManager on the bus"), -1 when a read went
 * unanswered: the kept state is then empty and is read again by the next probe.
 */
static int refresh(struct dp_listing *listing)
{
    sd_bus_message *reply = NULL;
    int service_missing = 0;
    enum read_result result = read_call(listing, &service_missing, NM_PATH, "Get", &reply, "ss",
                                        NM_IFACE, "ActiveConnections");
    if (result != READ_OK || sd_bus_message_enter_container(reply, 'v', "ao") <= 0 ||
        sd_bus_message_enter_container(reply, 'a', "o") <= 0) {
        sd_bus_message_unref(reply);
        forget_state();
        if (service_missing)
            nm.fresh = 1; /* no NetworkManager: its start is signalled */
        return service_missing ? 0 : -1;
    }

    struct found *found = calloc(DP_MAX_CONNECTIONS, sizeof *found);
    int count = 0;
    int overflow = 0;
    int failed = !found;
    const char *path = NULL;
    int r = 0;
    while (!failed && (r = sd_bus_message_read(reply, "o", &path)) > 0) {
        struct nm_active entry;
        int listed = 0;
        if (read_active(listing, path, &entry, &listed) == READ_FAILED)
            failed = 1;
        if (!listed)
            continue;
        if (count == DP_MAX_CONNECTIONS) {
            overflow = 1;
            free(entry.path);
            free(entry.id);
            continue;
        }
        const struct nm_active *known = kept_entry(path);
        entry.seen = known ? known->seen : 0;
        found[count].entry = entry;
        found[count].number = path_number(path);
        count++;
    }
    if (r < 0)
        failed = 1;
    sd_bus_message_unref(reply);

    /* The ones seen for the first time come after those already known, older first. */
    for (int i = 0; found && i < count; i++)
        if (found[i].entry.seen == 0)
            found[i].entry.seen = ~0ULL;
    if (found)
        qsort(found, (size_t)count, sizeof *found, older);
    forget_state();
    for (int i = 0; i < count; i++) {
        nm.active[i] = found[i].entry;
        if (nm.active[i].seen == ~0ULL)
            nm.active[i].seen = ++nm.next_seen;
    }
    nm.count = count;
    nm.overflow = overflow;
    free(found);
    if (failed) {
        forget_state();
        return -1;
    }
    nm.fresh = 1;
    return 0;
}

/* ---- The source's operations ------------------------------------------------------------ */

static int append(struct dp_listing *listing, const struct nm_active *a)
{
    struct dp_connection *c = dp_listing_append(listing);
    if (!c)
        return -1;
    c->source = DP_SOURCE_NETWORKMANAGER;
    c->nm_state = a->state;
    c->nm_has_ip4 = a->has_ip4;
    memcpy(c->ifname, a->ifname, sizeof c->ifname);
    memcpy(c->nm_listed_address, a->listed_address, sizeof c->nm_listed_address);
    c->name = strdup(a->id);
    c->object_path = strdup(a->path);
    if (!c->name || !c->object_path)
        c->nm_has_ip4 = 0; /* out of memory: the record stays, but it can never qualify */
    return 0;
}

int dp_nm_enumerate(struct dp_listing *listing)
{
    if (!kept_bus())
        return 0; /* no system bus */
    /* A change arriving during the reads is dispatched by the next probe, which reads again. */
    if (!state_trusted() && refresh(listing) != 0)
        return 0; /* NetworkManager did not answer in time: nothing listed this time */
    if (nm.overflow)
        return -1;

    const char *remembered = dp_remembered_key(DP_SOURCE_NETWORKMANAGER);
    const struct nm_active *first = remembered ? kept_entry(remembered) : NULL;
    if (first && append(listing, first) != 0)
        return -1;
    for (int i = 0; i < nm.count; i++)
        if (&nm.active[i] != first && append(listing, &nm.active[i]) != 0)
            return -1;
    return 0;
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
    if (!c->nm_has_ip4)
        return -1; /* no IPv4 configuration ("/"), or none yet */
    if (c->ifname[0]) {
        int r = dp_interface_ipv4(listing, c->ifname, address);
        if (r != -2)
            return r;
    }
    if (!c->nm_listed_address[0])
        return -1;
    memcpy(address, c->nm_listed_address, DP_IPV4_TEXT);
    return 0;
}

int dp_nm_deactivate(const char *active_connection)
{
    sd_bus *bus = kept_bus();
    if (!bus)
        return 1;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = call(bus, NM_PATH, NM_IFACE, "DeactivateConnection", HANG_UP_TIMEOUT_USEC, NULL,
                 &error, "o", active_connection);
    /* Already down (NetworkManager or the user ended it meanwhile): nothing left to refuse. */
    int gone = r < 0 && sd_bus_error_has_name(&error, NM_IFACE ".ConnectionNotActive");
    sd_bus_error_free(&error);
    return r >= 0 || gone ? 0 : 1;
}
