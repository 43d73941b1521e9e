#pragma once

#include <QString>

// The text without its trailing blanks and NUL characters; blanks and NULs inside it stay.
QString TrimTrailing(const QString &text);
