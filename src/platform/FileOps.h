#pragma once

#include <QByteArray>

// File operations by path that never follow a symbolic link at the end of the path and never
// replace an existing file. Each gives 0 or the errno of the step that failed.

// Whether anything (a symbolic link included, not followed) has this name.
bool PathExists(const QByteArray &path);

// Creates path as a new private (0600) file, whatever the umask, never through a link. EEXIST
// when something already has the name. *created says whether the file was made, so that a
// failure after it (setting the mode) can be told from one before.
int CreatePrivateFile(const QByteArray &path, bool *created);

// Opens the file without following a link (and without blocking on a FIFO), checks that it is a
// plain file and sets its mode to 0600 through the descriptor. EINVAL for anything but a plain
// file; an absent file is 0 when mayBeAbsent.
int MakeFilePrivate(const QByteArray &path, bool mayBeAbsent);

// Renames without ever replacing an existing file: EEXIST when the target is taken.
int RenameNoReplace(const QByteArray &from, const QByteArray &to);
