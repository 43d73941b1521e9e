#pragma once

#include <QString>

// The system's words for an errno value, in the user's locale.
QString ErrnoText(int error);
