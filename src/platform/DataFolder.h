#pragma once

#include <QString>

// $XDG_DATA_HOME/quorvel (by default ~/.local/share/quorvel): settings.sqlite and blackbox/.
QString DefaultDataFolder();
// Creates the folder (and its parents) private to the OS user (0700). True when it exists.
// The folder itself may be a symbolic link (a user's own choice); what lies inside is not
// followed (PrivateFolder).
bool MakePrivateFolder(const QString &path);
