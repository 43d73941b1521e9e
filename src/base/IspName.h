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
// A stem longer than IspFileStemMaxBytes is cut and ends with "%-" and 16 hex digits of a hash
// of the whole stem: "%-" is never an escape, so a cut stem is never another name's full one.
QString IspFileStem(const QString &ispName);
// The name a token was made from; text that is not a well-formed token comes back unchanged.
QString IspNameFromToken(const QString &token);
// An entry name as the probe's bytes give it. Well-formed UTF-8 is decoded; every byte that is
// not part of it becomes the lone surrogate U+DC00 + byte, so that names that differ only in
// such bytes stay different names (with their own tokens, sections and files).
QString IspNameFromBytes(const QByteArray &bytes);
// The longest file stem in bytes: the stem and ".log" or ".old" fit a 255-byte file name.
constexpr qsizetype IspFileStemMaxBytes = 251;
