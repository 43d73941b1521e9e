/*
 * Turns an errno value into text, decoded from the locale's encoding.
 */
#include "platform/ErrnoText.h"

#include <cstring>

QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
