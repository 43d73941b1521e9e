#pragma once

#include <QString>

// Where the program's own files are: relative to the program's own folder, so that an installed
// program finds them under any installation prefix, and in the build tree for a program (or a
// test) run from there.
namespace ProgramFolder {

// relative/file beside the program's own folder, cleaned.
QString Beside(const QString &relative, const QString &file);
// A module of the program's own (a library it loads): the installed one, in the program's module
// folder, else built (the build tree's copy, an absolute path) when the program runs from the
// build tree; "" when neither is there. Only these two places, both fixed when the program is
// built: never a search path, so that nothing in the environment or the current folder picks the
// code run; and an installed program never takes the build tree's, which may lie where others
// can write once the build is gone.
QString OwnModule(const QString &name, const QString &built);

} // namespace ProgramFolder
