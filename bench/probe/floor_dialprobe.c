/* The floor of the idle probe: a library whose probe answers "nothing" at once. What the real
 * library's idle call costs beyond it is what the probe itself does. */
#include <stdint.h>

__attribute__((visibility("default"))) int32_t IsConnectedToInternet(char **entry, char **address)
{
    (void)entry;
    (void)address;
    return 0;
}

__attribute__((visibility("default"))) int32_t CloseInternetConnection(void)
{
    return 0;
}
