/*
 * The Windows connection layer: the Remote Access Service, with the record layouts of its first
 * 32-bit version, which every later version still accepts when the size field asks for them.
 */
#include "../connection.h"

#include <windows.h>

#include <ras.h>
#include <stdlib.h>
#include <string.h>

/* RASCONNA with entry name, device type and device name: 412 bytes. */
typedef struct
{
    DWORD dwSize;
    HRASCONN hrasconn;
    CHAR szEntryName[RAS_MaxEntryName + 1];
    CHAR szDeviceType[RAS_MaxDeviceType + 1];
    CHAR szDeviceName[RAS_MaxDeviceName + 1];
} dp_rasconn;

/* RASCONNSTATUSA: 160 bytes. */
typedef struct
{
    DWORD dwSize;
    RASCONNSTATE rasconnstate;
    DWORD dwError;
    CHAR szDeviceType[RAS_MaxDeviceType + 1];
    CHAR szDeviceName[RAS_MaxDeviceName + 1];
} dp_rasconnstatus;

/* RASPPPIPA with the client and server addresses: 40 bytes. */
typedef struct
{
    DWORD dwSize;
    DWORD dwError;
    CHAR szIpAddress[RAS_MaxIpAddress + 1];
    CHAR szServerIpAddress[RAS_MaxIpAddress + 1];
} dp_rasppip;

_Static_assert(sizeof(dp_rasconn) == 412, "RASCONN is 412 bytes");
_Static_assert(sizeof(dp_rasconnstatus) == 160, "RASCONNSTATUS is 160 bytes");
_Static_assert(sizeof(dp_rasppip) == 40, "RASPPPIP is 40 bytes");
_Static_assert(RASCS_Connected == 0x2000, "RASCS_Connected");
_Static_assert(RASP_PppIp == 0x8021, "RASP_PppIp");

#define ENUM_BYTES (DP_MAX_CONNECTIONS * sizeof(dp_rasconn)) /* 26368 */

struct dp_listing
{
    dp_rasconn *connections;
    DWORD count;
};

/* The connection found by the last successful probe. */
static HRASCONN remembered;

/* RAS_STATS: 60 bytes. Its byte counts are 32-bit and wrap; they are widened by counting the
 * wraps seen between reads of the same connection. */
_Static_assert(sizeof(RAS_STATS) == 60, "RAS_STATS is 60 bytes");
typedef DWORD(WINAPI *dp_statistics_fn)(HRASCONN, RAS_STATS *);
static struct
{
    HRASCONN connection; /* whose counts these are; NULL before the first read */
    DWORD last_received, last_sent;
    uint64_t high_received, high_sent;
} counts;

struct dp_listing *dp_listing_new(void)
{
    struct dp_listing *listing = calloc(1, sizeof *listing);
    if (listing && !(listing->connections = calloc(1, ENUM_BYTES))) {
        free(listing);
        listing = NULL;
    }
    return listing;
}

void dp_listing_free(struct dp_listing *listing)
{
    if (listing)
        free(listing->connections);
    free(listing);
}

int dp_enumerate(struct dp_listing *listing)
{
    /* Only the first record's size is set; it tells the service which layout to fill. */
    listing->connections[0].dwSize = sizeof(dp_rasconn);
    DWORD bytes = ENUM_BYTES;
    DWORD count = 0;
    /* More than 64 connections: ERROR_BUFFER_TOO_SMALL, a failed enumeration. */
    if (RasEnumConnectionsA((LPRASCONNA)(void *)listing->connections, &bytes, &count) != 0 ||
        count > DP_MAX_CONNECTIONS)
        return -1;
    listing->count = count;
    return (int)count;
}

enum dp_state dp_connection_state(struct dp_listing *listing, int index)
{
    dp_rasconnstatus status;
    memset(&status, 0, sizeof status);
    status.dwSize = sizeof status;
    if (RasGetConnectStatusA(listing->connections[index].hrasconn,
                             (LPRASCONNSTATUSA)(void *)&status) != 0)
        return DP_STATE_UNREADABLE;
    return status.rasconnstate == RASCS_Connected ? DP_STATE_CONNECTED : DP_STATE_NOT_CONNECTED;
}

int dp_connection_ipv4(struct dp_listing *listing, int index, char address[DP_IPV4_TEXT])
{
    dp_rasppip ip;
    memset(&ip, 0, sizeof ip);
    ip.dwSize = sizeof ip;
    DWORD bytes = sizeof ip;
    if (RasGetProjectionInfoA(listing->connections[index].hrasconn, RASP_PppIp, &ip, &bytes) != 0 ||
        ip.dwError != 0)
        return -1;
    memcpy(address, ip.szIpAddress, DP_IPV4_TEXT - 1);
    address[DP_IPV4_TEXT - 1] = '\0';
    return 0;
}

const char *dp_connection_name(const struct dp_listing *listing, int index)
{
    return listing->connections[index].szEntryName;
}

int dp_remember(const struct dp_listing *listing, int index)
{
    remembered = listing->connections[index].hrasconn;
    return 0;
}

void dp_forget(void)
{
    remembered = NULL;
}

int dp_have_remembered(void)
{
    return remembered != NULL;
}

/* RasGetConnectionStatistics, where the Remote Access Service has it (Windows 2000 and later);
 * looked up at run time so that the library still loads where it does not. */
static dp_statistics_fn statistics_function(void)
{
    HMODULE ras = GetModuleHandleA("rasapi32.dll");
    FARPROC found = ras ? GetProcAddress(ras, "RasGetConnectionStatistics") : NULL;
    return (dp_statistics_fn)(void (*)(void))found;
}

static uint64_t widened(DWORD now, DWORD *last, uint64_t *high)
{
    if (now < *last)
        *high += (uint64_t)1 << 32; /* the 32-bit counter wrapped */
    *last = now;
    return *high + now;
}

int dp_remembered_bytes(uint64_t *received, uint64_t *sent)
{
    dp_statistics_fn get_statistics = statistics_function();
    if (!remembered || !get_statistics)
        return -1; /* not available */
    RAS_STATS stats;
    memset(&stats, 0, sizeof stats);
    stats.dwSize = sizeof stats;
    if (get_statistics(remembered, &stats) != 0)
        return -1;
    if (counts.connection != remembered) {
        memset(&counts, 0, sizeof counts);
        counts.connection = remembered;
    }
    *received = widened(stats.dwBytesRcved, &counts.last_received, &counts.high_received);
    *sent = widened(stats.dwBytesXmited, &counts.last_sent, &counts.high_sent);
    return 0;
}

/* The Remote Access Service announces nothing this library could wait on without a thread:
 * every probe lists. */
void dp_watch_begin(void) {}
void dp_watch_end(int found)
{
    (void)found;
}
int dp_nothing_new(void)
{
    return 0;
}

int dp_hang_up_remembered(void)
{
    /* Not forgotten here: the next probe replaces or clears it. */
    return RasHangUpA(remembered) == 0 ? 0 : 1;
}
