#pragma once

#include <QString>

// An ISP name is whatever the connection's entry name is: it may hold a backslash (which would
// split the name list or a section path), a slash or a NUL (which would leave the user's folder),
// and letters that differ only in case from another ISP's (which the case-insensitive store would
// merge). Wherever an ISP name is stored or names a file it goes through this token: '%', '\',
// '/', control characters and every character that case folding changes are written as %XX
// escapes of their UTF-8 bytes; everything else stays as it is. The token is a pure function of
// the name, so the same name always reaches the same section and files, and two names never
// share one.
QString IspToken(const QString &ispName);
// The stem of the ISP's Black box file names (stem + ".log", stem + ".old"): readable, with its
// case kept, since the Black box folder lies on the user's own file system, where case tells
// files apart. '%', '/', '\', control characters and a leading '.' are written as %XX escapes,
// so that any name is one visible file inside the user's folder and two names never share one.
QString IspFileStem(const QString &ispName);
// The name a token was made from; text that is not a well-formed token comes back unchanged.
QString IspNameFromToken(const QString &token);
