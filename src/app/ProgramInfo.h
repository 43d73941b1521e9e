#pragma once

// The program's name as the desktop knows it: application name "quorvel" (the command), display
// name "Quorvel" (the tray item's title, the session manager's entry), version, desktop entry.
namespace ProgramInfo {

void Apply();

} // namespace ProgramInfo
