#pragma once

#include <QString>

// $XDG_DATA_HOME/quorvel (by default ~/.local/share/quorvel): settings.sqlite and blackbox/.
QString DefaultDataFolder();
// Creates the folder (and its parents) private to the OS user (0700). True when it exists.
bool MakePrivateFolder(const QString &path);
