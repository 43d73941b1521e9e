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
 * with it what NetworkManager last said: the signals NetworkManager sends when a property read
 * here changes are applied to that state, and only connections new to it are read, so a probe
 * with nothing changed asks NetworkManager nothing. A change that cannot be applied in place
 * makes the next probe read everything again. The interface's address is the kernel's and is
 * read on every probe.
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

/* More active connections than this, listed or not, are read afresh by every probe. */
#define MAX_KNOWN (4 * DP_MAX_CONNECTIONS)

/* One active connection as NetworkManager last described it. */
struct nm_active
{
    char *path;
    /* Its device (the first, when it has several). */
    char *device;
    int devices;
    int dialup; /* of a dial-up kind: listed whatever its device's Metered */
    int listed; /* of a listed kind; the fields below are kept only then */
    char *id;
    int state; /* -1 when it could not be read */
    int has_ip4;
    /* The interface the kernel holds its address on; when none was named or it is not in this
     * network namespace, NetworkManager's own list gave the address. */
    char ifname[IF_NAMESIZE];
    int uses_listed_address;
    char listed_address[DP_IPV4_TEXT];
    unsigned long long seen; /* when this library first saw it: smaller is older */
    /* The serial of NetworkManager's newest message applied to it. NetworkManager numbers its
     * messages in the order it sends them, and a signal that was on its way while this was
     * read is no newer than what was read. */
    uint64_t serial;
};

/* A device as NetworkManager last described it; devices are read once, and kept up to date by
 * their signals. */
#define MAX_KEPT_DEVICES 64
struct nm_device
{
    char *path;
    uint32_t metered;
    char ifname[IF_NAMESIZE]; /* IpInterface */
    uint64_t serial;
};

/* What outlives a probe. */
static struct
{
    sd_bus *bus;
    /* The signal subscriptions NetworkManager's answer confirmed; the kept state is trusted
     * only once all of them are in place, and never after one was refused. */
    int watches_confirmed;
    int watch_refused;
    /* The kept state follows NetworkManager's: read completely, and every change signalled
     * since applied to it, or waiting in new_paths to be read. 0: everything is read again. */
    int fresh;
    /* More than MAX_KNOWN active connections: they cannot all be kept. */
    int untracked;
    int count;
    struct nm_active active[MAX_KNOWN];
    /* The serial of the message the kept ActiveConnections came with. */
    uint64_t list_serial;
    int device_count;
    struct nm_device devices[MAX_KEPT_DEVICES];
    /* Active connections NetworkManager announced that are not read yet. */
    int new_count;
    char *new_paths[MAX_KNOWN];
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

/* An active connection's State as kept: NetworkManager's value, held within an int. */
static int kept_state(uint32_t state)
{
    return state > 1000 ? 1000 : (int)state;
}

/* ---- Signals: NetworkManager's changes, applied to the kept state -------------------- */

static void stale(void)
{
    nm.fresh = 0;
}

static struct nm_active *kept_entry(const char *path)
{
    for (int i = 0; i < nm.count; i++)
        if (strcmp(nm.active[i].path, path) == 0)
            return &nm.active[i];
    return NULL;
}

static void free_entry(struct nm_active *a)
{
    free(a->path);
    free(a->id);
    free(a->device);
    a->path = a->id = a->device = NULL;
}

static void forget_new(void)
{
    for (int i = 0; i < nm.new_count; i++)
        free(nm.new_paths[i]);
    nm.new_count = 0;
}

/* NetworkManager's ActiveConnections as a signal gave them: those gone are dropped, those not
 * kept yet wait to be read. */
static int apply_active_list(sd_bus_message *m)
{
    const char *paths[MAX_KNOWN];
    int n = 0;
    int r = sd_bus_message_enter_container(m, 'a', "o");
    const char *path = NULL;
    while (r > 0 && (r = sd_bus_message_read(m, "o", &path)) > 0) {
        if (n == MAX_KNOWN)
            return -1;
        paths[n++] = path;
    }
    if (r < 0 || sd_bus_message_exit_container(m) < 0)
        return -1;

    int kept = 0;
    for (int i = 0; i < nm.count; i++) {
        int listed = 0;
        for (int j = 0; j < n && !listed; j++)
            listed = strcmp(nm.active[i].path, paths[j]) == 0;
        if (listed)
            nm.active[kept++] = nm.active[i];
        else
            free_entry(&nm.active[i]);
    }
    nm.count = kept;
    forget_new();
    for (int j = 0; j < n; j++) {
        if (kept_entry(paths[j]))
            continue;
        char *copy = strdup(paths[j]);
        if (!copy)
            return -1;
        nm.new_paths[nm.new_count++] = copy;
    }
    return 0;
}

/* Walks an a{sv} of properties, handing each entry to read_entry, which reads or skips its
 * variant and returns 0, or -1 when it cannot take the entry. The texts stay owned by the
 * message. */
typedef int (*entry_reader)(sd_bus_message *m, const char *key, const char *contents, void *target);

static int read_props(sd_bus_message *m, entry_reader read_entry, void *target)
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
        if (read_entry(m, key, contents, target) < 0 || sd_bus_message_exit_container(m) < 0)
            return -1;
    }
    if (r < 0)
        return -1;
    return sd_bus_message_exit_container(m) < 0 ? -1 : 0;
}

/* Walks the changed and invalidated properties of a PropertiesChanged (sa{sv}as), handing each
 * changed one to apply as read_props does; an invalidated one goes to apply with contents NULL
 * (and nothing to read), and -1 from apply says the change cannot be applied. */
static int apply_changes(sd_bus_message *m, entry_reader apply, void *target)
{
    const char *key = NULL;
    if (sd_bus_message_skip(m, "s") < 0 || read_props(m, apply, target) != 0 ||
        sd_bus_message_enter_container(m, 'a', "s") < 0)
        return -1;
    int r;
    while ((r = sd_bus_message_read(m, "s", &key)) > 0)
        if (apply(m, key, NULL, target) < 0)
            return -1;
    return r < 0 ? -1 : 0;
}

static int manager_change(sd_bus_message *m, const char *key, const char *contents, void *target)
{
    (void)target;
    uint64_t serial = 0;
    if (strcmp(key, "ActiveConnections") != 0)
        return contents ? sd_bus_message_skip(m, "v") : 0;
    if (!contents || strcmp(contents, "ao") != 0 || sd_bus_message_get_cookie(m, &serial) < 0)
        return -1;
    if (serial <= nm.list_serial)
        return sd_bus_message_skip(m, "v"); /* the list read is newer */
    if (sd_bus_message_enter_container(m, 'v', "ao") <= 0 || apply_active_list(m) < 0)
        return -1;
    nm.list_serial = serial;
    return sd_bus_message_exit_container(m);
}

static int active_change(sd_bus_message *m, const char *key, const char *contents, void *target)
{
    struct nm_active *a = target;
    int mine = strcmp(key, "State") == 0 || strcmp(key, "Id") == 0 ||
               strcmp(key, "Ip4Config") == 0 || strcmp(key, "Type") == 0 ||
               strcmp(key, "Devices") == 0;
    if (!mine)
        return contents ? sd_bus_message_skip(m, "v") : 0;
    if (!contents || strcmp(key, "Type") == 0)
        return -1; /* what decides whether it is listed, or where its address is: read again */
    if (strcmp(key, "Devices") == 0) {
        /* One not listed that loses its devices (going down) stays not listed; any other
         * change of devices is read again. */
        int r = strcmp(contents, "ao") == 0 ? sd_bus_message_enter_container(m, 'v', "ao") : -1;
        if (r > 0)
            r = sd_bus_message_enter_container(m, 'a', "o");
        if (r > 0)
            r = sd_bus_message_at_end(m, 0);
        if (r <= 0 || a->listed)
            return -1;
        free(a->device);
        a->device = NULL;
        a->devices = 0;
        if (sd_bus_message_exit_container(m) < 0)
            return -1;
        return sd_bus_message_exit_container(m);
    }
    if (!a->listed)
        return sd_bus_message_skip(m, "v");
    if (strcmp(key, "State") == 0) {
        uint32_t state = 0;
        if (strcmp(contents, "u") != 0 || sd_bus_message_read(m, "v", "u", &state) < 0)
            return -1;
        a->state = kept_state(state);
        return 0;
    }
    const char *text = NULL;
    if (strcmp(key, "Id") == 0) {
        if (strcmp(contents, "s") != 0 || sd_bus_message_read(m, "v", "s", &text) < 0)
            return -1;
        char *id = strdup(text);
        if (!id)
            return -1;
        free(a->id);
        a->id = id;
        return 0;
    }
    /* Ip4Config */
    if (strcmp(contents, "o") != 0 || sd_bus_message_read(m, "v", "o", &text) < 0)
        return -1;
    a->has_ip4 = strcmp(text, "/") != 0;
    /* A new configuration whose address only NetworkManager's list gives: read it. */
    return a->has_ip4 && a->uses_listed_address ? -1 : 0;
}

static int metered_value(uint32_t metered)
{
    return metered == NM_METERED_YES || metered == NM_METERED_GUESS_YES;
}

static struct nm_device *kept_device(const char *path)
{
    for (int i = 0; i < nm.device_count; i++)
        if (strcmp(nm.devices[i].path, path) == 0)
            return &nm.devices[i];
    return NULL;
}

static void forget_devices(void)
{
    for (int i = 0; i < nm.device_count; i++)
        free(nm.devices[i].path);
    nm.device_count = 0;
}

struct device_update
{
    struct nm_device *device;
    int changed;
};

/* A change of a kept device. */
static int device_change(sd_bus_message *m, const char *key, const char *contents, void *target)
{
    struct device_update *u = target;
    int metered = strcmp(key, "Metered") == 0;
    if (!metered && strcmp(key, "IpInterface") != 0)
        return contents ? sd_bus_message_skip(m, "v") : 0;
    if (!contents)
        return -1; /* read again */
    u->changed = 1;
    if (metered)
        return strcmp(contents, "u") == 0 &&
                       sd_bus_message_read(m, "v", "u", &u->device->metered) >= 0
                   ? 0
                   : -1;
    const char *ifname = NULL;
    if (strcmp(contents, "s") != 0 || sd_bus_message_read(m, "v", "s", &ifname) < 0 ||
        strlen(ifname) >= IF_NAMESIZE)
        return -1;
    strcpy(u->device->ifname, ifname);
    return 0;
}

/* Carries a device's change to the kept connections on it. */
static void device_changed(const struct nm_device *d)
{
    for (int i = 0; i < nm.count; i++) {
        struct nm_active *a = &nm.active[i];
        if (!a->device || strcmp(a->device, d->path) != 0)
            continue;
        if (a->devices > 1 || (!a->dialup && metered_value(d->metered) != a->listed)) {
            stale(); /* listed now, or no longer: read again */
            continue;
        }
        if (!a->listed)
            continue;
        memcpy(a->ifname, d->ifname, sizeof a->ifname);
        a->uses_listed_address = !a->ifname[0] || if_nametoindex(a->ifname) == 0;
        if (a->has_ip4 && a->uses_listed_address)
            stale();
    }
}

static int ip4_change(sd_bus_message *m, const char *key, const char *contents, void *target)
{
    (void)target;
    if (strcmp(key, "AddressData") == 0)
        for (int i = 0; i < nm.count; i++)
            if (nm.active[i].listed && nm.active[i].uses_listed_address)
                return -1;
    return contents ? sd_bus_message_skip(m, "v") : 0;
}

static int on_owner_changed(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    (void)m;
    (void)userdata;
    (void)error;
    stale(); /* NetworkManager started, ended or restarted */
    return 0;
}

/* 1 when the signal is newer than the message *kept came with (and is now the newest
 * applied), 0 when it is not, -1 when that cannot be told (the state is then stale). */
static int newer_than(sd_bus_message *m, uint64_t *kept)
{
    uint64_t serial = 0;
    if (sd_bus_message_get_cookie(m, &serial) < 0) {
        stale();
        return -1;
    }
    if (serial <= *kept)
        return 0;
    *kept = serial;
    return 1;
}

/* One signal subscription; userdata of its handler. */
struct watch
{
    const char *rule;
    sd_bus_message_handler_t handler;
    entry_reader apply; /* for on_properties_changed */
};

static int on_properties_changed(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    (void)error;
    const struct watch *w = userdata;
    const char *path = sd_bus_message_get_path(m);
    if (w->apply == active_change) {
        struct nm_active *target = kept_entry(path);
        if (!target)
            return 0; /* not read yet: its reading will tell */
        if (newer_than(m, &target->serial) > 0 && apply_changes(m, w->apply, target) < 0)
            stale();
        return 0;
    }
    if (w->apply == device_change) {
        /* A device not kept is read when a connection needs it. */
        struct device_update u = {kept_device(path), 0};
        if (!u.device || newer_than(m, &u.device->serial) <= 0)
            return 0;
        if (apply_changes(m, device_change, &u) < 0)
            stale();
        else if (u.changed)
            device_changed(u.device);
        return 0;
    }
    if (apply_changes(m, w->apply, NULL) < 0)
        stale();
    return 0;
}

static int on_state_changed(sd_bus_message *m, void *userdata, sd_bus_error *error)
{
    (void)userdata;
    (void)error;
    struct nm_active *a = kept_entry(sd_bus_message_get_path(m));
    uint32_t state = 0;
    if (!a || newer_than(m, &a->serial) <= 0)
        return 0;
    if (sd_bus_message_read(m, "u", &state) < 0)
        stale();
    else
        a->state = kept_state(state);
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

#define CHANGED_RULE(path_kind, path, iface)                                                       \
    "type='signal',sender='" NM_SERVICE "',interface='" PROPERTIES_IFACE                           \
    "',member='PropertiesChanged'," path_kind "='" path "',arg0='" iface "'"

static const struct watch watches[] = {
    {"type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
     "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" NM_SERVICE "'",
     on_owner_changed, NULL},
    {CHANGED_RULE("path", NM_PATH, NM_IFACE), on_properties_changed, manager_change},
    {CHANGED_RULE("path_namespace", NM_PATH "/ActiveConnection", NM_ACTIVE_IFACE),
     on_properties_changed, active_change},
    {"type='signal',sender='" NM_SERVICE "',interface='" NM_ACTIVE_IFACE "',member='StateChanged'",
     on_state_changed, NULL},
    {CHANGED_RULE("path_namespace", NM_PATH "/Devices", NM_DEVICE_IFACE), on_properties_changed,
     device_change},
    {CHANGED_RULE("path_namespace", NM_PATH "/IP4Config", NM_IP4_IFACE), on_properties_changed,
     ip4_change},
};
#define WATCH_COUNT ((int)(sizeof watches / sizeof *watches))

/* ---- The kept bus connection ------------------------------------------------------------ */

static void forget_state(void)
{
    for (int i = 0; i < nm.count; i++)
        free_entry(&nm.active[i]);
    nm.count = 0;
    nm.untracked = 0;
    nm.list_serial = 0;
    forget_new();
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
        if (sd_bus_add_match_async(bus, NULL, watches[i].rule, watches[i].handler,
                                   on_watch_installed, (void *)&watches[i]) < 0) {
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
    return nm.fresh && !nm.untracked && !nm.watch_refused && nm.watches_confirmed == WATCH_COUNT;
}

int dp_nm_have_bus(void)
{
    return nm.bus != NULL;
}

int dp_nm_settled(void)
{
    return !nm.bus || state_trusted();
}

int dp_nm_pending(int *fd)
{
    *fd = -1;
    if (!nm.bus)
        return 0;
    uint64_t due = UINT64_MAX;
    /* A message read along with an answer waits in the connection's queue, where polling
     * the socket cannot see it: sd-bus then gives 0 as the time to act. */
    int r = sd_bus_get_timeout(nm.bus, &due);
    if (r < 0 || (r > 0 && due <= now_usec()))
        return 1;
    *fd = sd_bus_get_fd(nm.bus);
    return *fd < 0;
}

/* ---- Reading NetworkManager's state ----------------------------------------------------- */

/* A method call to NetworkManager that waits at most timeout microseconds; error receives the
 * failure's name. */
static int callv(sd_bus *bus, const char *path, const char *iface, const char *member,
                 uint64_t timeout, sd_bus_message **reply, sd_bus_error *error, const char *types,
                 va_list ap)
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
                uint64_t timeout, sd_bus_message **reply, sd_bus_error *error, const char *types,
                ...)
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

static const char *const absent_errors[] = {
    SD_BUS_ERROR_UNKNOWN_OBJECT,   SD_BUS_ERROR_UNKNOWN_METHOD, SD_BUS_ERROR_UNKNOWN_INTERFACE,
    SD_BUS_ERROR_UNKNOWN_PROPERTY, SD_BUS_ERROR_INVALID_ARGS,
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
    enum read_result result = r >= 0 ? READ_OK : READ_FAILED;
    /* sd_bus_call names local failures (a time-out, a lost connection) too: only these
     * answers say that the object or the property is not there. */
    for (size_t i = 0; r < 0 && i < sizeof absent_errors / sizeof *absent_errors; i++)
        if (sd_bus_error_has_name(&error, absent_errors[i]))
            result = READ_ABSENT;
    if (service_missing && (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                            sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER)))
        *service_missing = 1;
    sd_bus_error_free(&error);
    return result;
}

/* What one read of a connection's or a device's properties gave. */
struct active_props
{
    const char *id;
    const char *type;
    const char *ip4_config;
    int state;
    const char *devices[MAX_DEVICES];
    int device_count;
};

struct device_props
{
    uint32_t metered;
    const char *ip_interface;
};

/* Reads a variant's text of the type given into *text when the variant holds that type; skips
 * it otherwise. */
static int read_variant_text(sd_bus_message *m, const char *contents, char type, const char **text)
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
        p->state = kept_state(state);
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

/* The number NetworkManager gives an active connection's object: they are made in the order of
 * activation. Connections first seen together are ordered by it. */
static unsigned long long path_number(const char *path)
{
    const char *slash = strrchr(path, '/');
    char *end = NULL;
    unsigned long long n = slash ? strtoull(slash + 1, &end, 10) : 0;
    return end && *end == '\0' ? n : ~0ULL;
}

/* A device's Metered and IpInterface, from what is kept or else read (and kept while there is
 * room). */
static enum read_result read_device(struct dp_listing *listing, const char *path,
                                    struct nm_device *out)
{
    const struct nm_device *known = kept_device(path);
    if (known) {
        *out = *known;
        return READ_OK;
    }
    sd_bus_message *reply = NULL;
    struct device_props d = {0, NULL};
    memset(out, 0, sizeof *out);
    enum read_result result = get_all(listing, path, NM_DEVICE_IFACE, &reply);
    if (result == READ_OK && (sd_bus_message_get_cookie(reply, &out->serial) < 0 ||
                              read_props(reply, device_entry, &d) != 0))
        result = READ_ABSENT; /* not a device as expected: neither metered nor named */
    if (result == READ_OK) {
        out->metered = d.metered;
        if (d.ip_interface && strlen(d.ip_interface) < IF_NAMESIZE)
            strcpy(out->ifname, d.ip_interface);
        if (nm.device_count < MAX_KEPT_DEVICES) {
            nm.devices[nm.device_count] = *out;
            nm.devices[nm.device_count].path = strdup(path);
            if (nm.devices[nm.device_count].path)
                nm.device_count++;
        }
    }
    sd_bus_message_unref(reply);
    return result;
}

/* Describes one active connection into *out: its object, and when it is of a listed kind, what
 * the probe needs of it. READ_ABSENT when it is gone. */
static enum read_result read_active(struct dp_listing *listing, const char *path,
                                    struct nm_active *out)
{
    sd_bus_message *reply = NULL;
    struct active_props p;
    memset(&p, 0, sizeof p);
    memset(out, 0, sizeof *out);
    p.state = -1;
    enum read_result result = get_all(listing, path, NM_ACTIVE_IFACE, &reply);
    if (result != READ_OK || read_props(reply, active_entry, &p) != 0 ||
        sd_bus_message_get_cookie(reply, &out->serial) < 0) {
        sd_bus_message_unref(reply);
        return result == READ_FAILED ? READ_FAILED : READ_ABSENT; /* gone meanwhile */
    }

    out->dialup = dialup_type(p.type);
    out->devices = p.device_count;
    int metered = out->dialup;
    char ifname[IF_NAMESIZE] = "";
    for (int i = 0; i < p.device_count && result == READ_OK; i++) {
        struct nm_device d;
        result = read_device(listing, p.devices[i], &d);
        if (result == READ_OK) {
            metered = metered || metered_value(d.metered);
            if (!ifname[0])
                memcpy(ifname, d.ifname, sizeof ifname);
        } else if (result == READ_ABSENT) {
            result = READ_OK; /* a device gone: the connection's change follows */
        }
    }
    if (p.device_count > 0)
        out->device = strdup(p.devices[0]);

    if (result == READ_OK && metered && p.id) {
        out->listed = 1;
        out->state = p.state;
        out->has_ip4 = p.ip4_config && strcmp(p.ip4_config, "/") != 0;
        memcpy(out->ifname, ifname, sizeof ifname);
        /* Only when the kernel cannot be asked about the interface (none named, or one
         * outside this network namespace) does NetworkManager's own list give the address. */
        out->uses_listed_address = !ifname[0] || if_nametoindex(ifname) == 0;
        if (out->has_ip4 && out->uses_listed_address)
            result = read_listed_address(listing, p.ip4_config, out->listed_address);
        out->id = strdup(p.id);
    }
    out->path = strdup(path);
    sd_bus_message_unref(reply);
    if (result == READ_OK &&
        (!out->path || (out->listed && !out->id) || (p.device_count > 0 && !out->device)))
        result = READ_FAILED;
    if (result != READ_OK)
        free_entry(out);
    return result;
}

static int by_number(const void *a, const void *b)
{
    const struct nm_active *x = a, *y = b;
    unsigned long long m = path_number(x->path), n = path_number(y->path);
    if (m != n)
        return m < n ? -1 : 1;
    return strcmp(x->path, y->path);
}

static int by_seen(const void *a, const void *b)
{
    const struct nm_active *x = a, *y = b;
    return x->seen < y->seen ? -1 : x->seen > y->seen;
}

/*
 * Reads the active connections named into *readings, in the order NetworkManager made them;
 * those gone meanwhile are left out. Returns how many, or -1 when a read went unanswered.
 */
static int read_actives(struct dp_listing *listing, const char *const *paths, int n,
                        struct nm_active **readings)
{
    *readings = calloc(n > 0 ? (size_t)n : 1, sizeof **readings);
    if (!*readings)
        return -1;
    int count = 0;
    for (int i = 0; i < n; i++) {
        enum read_result r = read_active(listing, paths[i], &(*readings)[count]);
        if (r == READ_FAILED) {
            for (int j = 0; j < count; j++)
                free_entry(&(*readings)[j]);
            free(*readings);
            *readings = NULL;
            return -1;
        }
        if (r == READ_OK)
            count++;
    }
    qsort(*readings, (size_t)count, sizeof **readings, by_number);
    return count;
}

/* Keeps what was read, those first seen now after the others; the readings are emptied. */
static void keep(struct nm_active *readings, int count)
{
    for (int i = 0; i < count; i++) {
        struct nm_active *e = &readings[i];
        if (e->seen == 0)
            e->seen = ++nm.next_seen;
        if (nm.count == MAX_KNOWN) {
            nm.untracked = 1;
            free_entry(e);
            continue;
        }
        nm.active[nm.count++] = *e;
    }
    qsort(nm.active, (size_t)nm.count, sizeof *nm.active, by_seen);
}

/*
 * Reads all of NetworkManager's active connections into the kept state. 0 when the state is
 * now NetworkManager's (which includes "no NetworkManager on the bus"), -1 when a read went
 * unanswered: the kept state is then stale, and read again by the next probe.
 */
static int refresh(struct dp_listing *listing)
{
    forget_devices(); /* read again as the connections need them */
    sd_bus_message *reply = NULL;
    int service_missing = 0;
    enum read_result result = read_call(listing, &service_missing, NM_PATH, "Get", &reply, "ss",
                                        NM_IFACE, "ActiveConnections");
    const char **paths = NULL;
    int n = 0;
    int r = -1;
    uint64_t list_serial = 0;
    if (result == READ_OK && sd_bus_message_get_cookie(reply, &list_serial) >= 0 &&
        sd_bus_message_enter_container(reply, 'v', "ao") > 0 &&
        sd_bus_message_enter_container(reply, 'a', "o") > 0) {
        const char *path = NULL;
        while ((r = sd_bus_message_read(reply, "o", &path)) > 0) {
            const char **more = realloc(paths, (size_t)(n + 1) * sizeof *paths);
            if (!more) {
                r = -1;
                break;
            }
            paths = more;
            paths[n++] = path;
        }
    }
    struct nm_active *readings = NULL;
    int count = r == 0 ? read_actives(listing, paths, n, &readings) : -1;
    /* Those seen before keep their place. */
    for (int i = 0; i < count; i++) {
        const struct nm_active *known = kept_entry(readings[i].path);
        readings[i].seen = known ? known->seen : 0;
    }
    free(paths);
    sd_bus_message_unref(reply);
    if (count < 0 && !service_missing)
        return -1; /* what was kept stays, to keep the order it knows, but is not used */
    forget_state();
    if (count < 0) {
        nm.fresh = 1; /* no NetworkManager: its start is signalled */
        return 0;
    }
    keep(readings, count);
    free(readings);
    nm.list_serial = list_serial;
    nm.fresh = 1;
    return 0;
}

/* Reads the active connections NetworkManager announced since; -1 when a read went
 * unanswered. */
static int read_new(struct dp_listing *listing)
{
    struct nm_active *readings = NULL;
    int count = read_actives(listing, (const char *const *)nm.new_paths, nm.new_count, &readings);
    if (count < 0)
        return -1;
    forget_new();
    keep(readings, count);
    free(readings);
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
    /* A change arriving during the reads is dispatched by the next probe. */
    int r = 0;
    if (!state_trusted())
        r = refresh(listing);
    else if (nm.new_count > 0 && read_new(listing) != 0)
        r = -1;
    if (r != 0) {
        stale();  /* read again, all of it, by the next probe */
        return 0; /* NetworkManager did not answer in time: nothing listed this time */
    }

    const char *remembered = dp_remembered_key(DP_SOURCE_NETWORKMANAGER);
    const struct nm_active *first = remembered ? kept_entry(remembered) : NULL;
    if (first && !first->listed)
        first = NULL;
    if (first && append(listing, first) != 0)
        return -1;
    for (int i = 0; i < nm.count; i++)
        if (nm.active[i].listed && &nm.active[i] != first && append(listing, &nm.active[i]) != 0)
            return -1;
    return 0;
}

enum dp_state dp_nm_state(struct dp_listing *listing, const struct dp_connection *c)
{
    (void)listing;
    if (c->nm_state < 0)
        return DP_STATE_UNREADABLE;
    return c->nm_state == NM_ACTIVE_STATE_ACTIVATED ? DP_STATE_CONNECTED : DP_STATE_NOT_CONNECTED;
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
    int r = call(bus, NM_PATH, NM_IFACE, "DeactivateConnection", HANG_UP_TIMEOUT_USEC, NULL, &error,
                 "o", active_connection);
    /* Already down (NetworkManager or the user ended it meanwhile): nothing left to refuse. */
    int gone = r < 0 && sd_bus_error_has_name(&error, NM_IFACE ".ConnectionNotActive");
    sd_bus_error_free(&error);
    return r >= 0 || gone ? 0 : 1;
}
